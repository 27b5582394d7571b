#pragma once

#include <array>

#include "models/product/product.h"
#include "storage/database/sqlite_connection.h"

namespace pos {

// Reads product rows straight from the statement's columns into records, without a JSON object
// per row: the whole catalogue is read this way. A row with a value of an unexpected type goes
// through Product::fromJson instead, so it reads (or fails) exactly as that reader has it.
class ProductRowReader {
  public:
    // Finds the product columns among the statement's by name; the others are left alone.
    explicit ProductRowReader(const SqliteStatement& statement);

    Product read(const SqliteStatement& statement) const;

    enum Field {
        Id,
        UomId,
        UnitCount,
        Discount,
        UomName,
        ToWeight,
        Barcode,
        PosCategId,
        ImageUrl,
        PriceTaxInclusive,
        PriceTaxExclusive,
        UnitTax,
        UnitPrice,
        LstPrice,
        DisplayName,
        DefaultCode,
        FieldCount
    };

  private:
    // The statement's column of each field; -1 when it has none.
    std::array<int, FieldCount> columns_{};
};

}  // namespace pos
