/*
 * Maps a statement's columns to product fields once, then uses that map for every row read. A row
 * is first checked for column types: if they are as expected the record is filled directly,
 * otherwise the whole row goes through the JSON reader. The reader keeps column positions only, so
 * read must be given a statement with the same column layout as the one it was constructed from.
 */
#include "storage/database/product_rows.h"

#include <string_view>

namespace pos {
namespace {

// Indexed by Field, so the order must follow the enum: UnitTax is 11 and so is "unitTax". A name
// out of place would fill the wrong field without any error.
constexpr std::array<std::string_view, ProductRowReader::FieldCount> kNames = {
    "id",
    "uom_id",
    "unit_count",
    "discount",
    "uom_name",
    "to_weight",
    "barcode",
    "pos_categ_id",
    "image_url",
    "price_tax_inclusive",
    "price_tax_exclusive",
    "unitTax",
    "unit_price",
    "lst_price",
    "display_name",
    "default_code",
};

bool isWhole(ProductRowReader::Field field) {
    return field == ProductRowReader::Id || field == ProductRowReader::UomId ||
           field == ProductRowReader::UnitCount;
}

// These two are kept as JSON values in the record, so whatever type is stored is accepted and the
// type check skips them.
bool isAnyValue(ProductRowReader::Field field) {
    return field == ProductRowReader::ToWeight || field == ProductRowReader::PosCategId;
}

}  // namespace

ProductRowReader::ProductRowReader(const SqliteStatement& statement) {
    // Zero is a real column position, so a missing column needs a negative mark.
    columns_.fill(-1);
    const int count = statement.columnCount();
    for (int column = 0; column < count; ++column) {
        const std::string_view name = statement.columnName(column);
        for (int field = 0; field < FieldCount; ++field) {
            // When two columns share a name, as a join can produce, the first one is kept.
            if (kNames[field] == name && columns_[field] < 0) {
                columns_[field] = column;
            }
        }
    }
}

Product ProductRowReader::read(const SqliteStatement& statement) const {
    // Text fields hold text and whole fields integers in every row this till writes; anything
    // else takes the record's own reader.
    for (int field = 0; field < FieldCount; ++field) {
        const int column = columns_[field];
        if (column < 0 || isAnyValue(Field(field))) {
            continue;
        }
        const int type = statement.columnType(column);
        const bool plain = type == SQLITE_NULL ||
                           (isWhole(Field(field)) ? type == SQLITE_INTEGER : type == SQLITE_TEXT);
        // One odd value sends the whole row to the other reader: a barcode stored as the integer
        // 12345 is not TEXT, so no field of that row is read directly.
        if (!plain) {
            return Product::fromJson(statement.row());
        }
    }
    auto whole = [&](Field field) -> std::optional<std::int64_t> {
        const int column = columns_[field];
        if (column < 0 || statement.columnType(column) == SQLITE_NULL) {
            return std::nullopt;
        }
        return statement.columnInteger(column);
    };
    auto text = [&](Field field) -> std::optional<std::string> {
        const int column = columns_[field];
        if (column < 0 || statement.columnType(column) == SQLITE_NULL) {
            return std::nullopt;
        }
        return std::string(statement.columnText(column));
    };
    auto any = [&](Field field) -> Json {
        const int column = columns_[field];
        return column < 0 ? Json() : statement.column(column);
    };
    Product product;
    product.id = whole(Id);
    product.uomId = whole(UomId);
    // A NULL or missing count becomes 1, while a stored 0 stays 0.
    product.unitCount = whole(UnitCount).value_or(1);
    product.discount = text(Discount);
    product.uomName = text(UomName);
    product.toWeight = any(ToWeight);
    product.barcode = text(Barcode);
    product.posCategId = any(PosCategId);
    product.imageUrl = text(ImageUrl);
    product.priceTaxInclusive = text(PriceTaxInclusive);
    product.priceTaxExclusive = text(PriceTaxExclusive);
    product.unitTax = text(UnitTax);
    product.unitPrice = text(UnitPrice);
    product.lstPrice = text(LstPrice);
    product.displayName = text(DisplayName);
    product.defaultCode = text(DefaultCode);
    return product;
}

}  // namespace pos
