#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "helper/bounded_json.h"

namespace pos {

// Records keep the key order of their writers, so every record speaks ordered JSON.
using Json = nlohmann::ordered_json;

// The one failure of every record reader: a missing required key, a value of the wrong JSON
// type or a whole number out of range. `key()` is the path to the field ("pos_config[0].id").
class RecordError : public std::runtime_error {
  public:
    RecordError(std::string key, std::string problem);
    const std::string& key() const { return key_; }
    const std::string& problem() const { return problem_; }
    // The same failure seen from the record that holds this one under `parentKey`.
    RecordError under(std::string_view parentKey) const;

  private:
    std::string key_;
    std::string problem_;
};

// Parses JSON text from outside (a server reply); nothing when it is malformed or nested deeper
// than kMaxJsonDepth.
std::optional<Json> parseJsonText(std::string_view text);

// Parses JSON text the till stored itself, with the same bound as a server's reply; throws
// std::runtime_error naming `what` when the stored text cannot be read.
Json parseStoredJson(std::string_view text, const std::string& what);

// Throws RecordError unless `value` is a JSON object (every record is read from one).
void requireObject(const Json& value);

// Optional fields: nothing when the key is missing or null; RecordError on a wrong JSON type.
// A JSON string.
std::optional<std::string> optionalText(const Json& object, std::string_view key);
// A JSON number cut toward zero; RecordError when not finite or beyond 64 bits.
std::optional<std::int64_t> optionalWhole(const Json& object, std::string_view key);
// A JSON number as a double (an integer 12 reads as 12.0).
std::optional<double> optionalFloating(const Json& object, std::string_view key);
// A JSON true or false.
std::optional<bool> optionalTruth(const Json& object, std::string_view key);
// Any value kept as received, without a type check; null when the key is missing.
Json anyValue(const Json& object, std::string_view key);

// A required field: the optional reading, failing with RecordError when it is absent.
template <class T>
T require(std::optional<T> value, std::string_view key) {
    if (!value) {
        throw RecordError(std::string(key), "missing required key");
    }
    return std::move(*value);
}

// A nested record read with `Record::fromJson`; nothing when the key is missing or null.
template <class Record>
std::optional<Record> optionalRecord(const Json& object, std::string_view key) {
    requireObject(object);
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    try {
        return Record::fromJson(*found);
    } catch (const RecordError& error) {
        throw error.under(key);
    }
}

// A list of records, each element read with `Record::fromJson`, in list order; nothing when
// the key is missing or null.
template <class Record>
std::optional<std::vector<Record>> optionalList(const Json& object, std::string_view key) {
    requireObject(object);
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_array()) {
        throw RecordError(std::string(key),
                          std::string("expected a list, got ") + found->type_name());
    }
    std::vector<Record> records;
    records.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        try {
            records.push_back(Record::fromJson((*found)[i]));
        } catch (const RecordError& error) {
            throw error.under(std::string(key) + "[" + std::to_string(i) + "]");
        }
    }
    return records;
}

// Writers: an absent field is written as null.
template <class T>
Json orNull(const std::optional<T>& value) {
    return value ? Json(*value) : Json();
}

// A nested record through its own writer, or null.
template <class Record>
Json recordOrNull(const std::optional<Record>& record) {
    return record ? record->toJson() : Json();
}

// A list of records through their own writers, in order.
template <class Record>
Json listToJson(const std::vector<Record>& records) {
    Json list = Json::array();
    for (const auto& record : records) {
        list.push_back(record.toJson());
    }
    return list;
}

// A list of records through their own writers, in order, or null.
template <class Record>
Json listOrNull(const std::optional<std::vector<Record>>& records) {
    return records ? listToJson(*records) : Json();
}

// Compact JSON text with floating-point numbers in numberToText form ("100.0", "1e-7"); a NaN
// or infinity, which JSON cannot carry, is written as null.
std::string dumpJson(const Json& value);

}  // namespace pos
