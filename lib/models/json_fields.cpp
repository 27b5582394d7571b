/*
 * Implements the typed field readers, the error that carries a field's path, and the JSON text
 * writer shared by the records. The typed readers go through one lookup that treats a missing key
 * and a null alike, then check the JSON type before converting. An error starts with the innermost
 * key and gains its outer path as it passes up through nested records. Writing walks the value
 * recursively so that floating-point numbers and broken text get their own treatment.
 */
#include "models/json_fields.h"

#include <cmath>
#include <limits>

#include "helper/number_format.h"

namespace pos {
namespace {

// The returned pointer refers into `object`, so it is valid only while that value lives unchanged.
const Json* present(const Json& object, std::string_view key) {
    requireObject(object);
    const auto found = object.find(key);
    return (found == object.end() || found->is_null()) ? nullptr : &*found;
}

RecordError wrongType(std::string_view key, std::string_view expected, const Json& value) {
    return RecordError(std::string(key),
                       "expected " + std::string(expected) + ", got " + value.type_name());
}

// An empty key, as requireObject passes, gives the bare problem without a quoted path.
std::string describe(const std::string& key, const std::string& problem) {
    return key.empty() ? problem : "\"" + key + "\": " + problem;
}

void write(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                // Going through a JSON string gives the key the same quoting, escaping and UTF-8
                // repair as any other text.
                write(Json(key), out);
                out += ':';
                write(member, out);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i > 0) {
                    out += ',';
                }
                write(value[i], out);
            }
            out += ']';
            break;
        }
        // Only floating-point values come here: a double 100 is written as "100.0", while an
        // integer 100 takes the default branch and stays "100".
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            out += std::isfinite(number) ? numberToText(number) : "null";
            break;
        }
        default:
            // Text from a row or a cashier may hold broken UTF-8: replace it, never throw.
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

}  // namespace

// The base class is initialised before the members, so describe reads both strings before they are
// moved from.
RecordError::RecordError(std::string key, std::string problem)
    : std::runtime_error(describe(key, problem)),
      key_(std::move(key)),
      problem_(std::move(problem)) {}

// "id" under "currency[0]" becomes "currency[0].id", and that under "pos_config[2]" becomes
// "pos_config[2].currency[0].id". An empty key leaves just the parent, and a key starting with '['
// is joined without a dot.
RecordError RecordError::under(std::string_view parentKey) const {
    std::string path(parentKey);
    if (!key_.empty()) {
        path += (key_.front() == '[' ? "" : ".") + key_;
    }
    return RecordError(std::move(path), problem_);
}

void requireObject(const Json& value) {
    if (!value.is_object()) {
        throw RecordError("", std::string("expected a JSON object, got ") + value.type_name());
    }
}

std::optional<std::string> optionalText(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw wrongType(key, "text", *value);
    }
    return value->get<std::string>();
}

std::optional<std::int64_t> optionalWhole(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    // is_number_integer is also true for unsigned values, so this test must come first; otherwise
    // 9223372036854775808 would turn negative instead of being rejected.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw RecordError(std::string(key), "whole number out of range");
        }
        return static_cast<std::int64_t>(number);
    }
    if (value->is_number_integer()) {
        return value->get<std::int64_t>();
    }
    if (!value->is_number_float()) {
        throw wrongType(key, "a number", *value);
    }
    // 12.9 becomes 12 and -12.9 becomes -12.
    const double cut = std::trunc(value->get<double>());
    // 2^63 is exact as a double; everything in [-2^63, 2^63) converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    // NaN compares false with both bounds, so isfinite has to catch it. The upper bound is
    // excluded because 2^63 is one more than the largest int64.
    if (!std::isfinite(cut) || cut < -limit || cut >= limit) {
        throw RecordError(std::string(key), "whole number out of range");
    }
    return static_cast<std::int64_t>(cut);
}

std::optional<double> optionalFloating(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        throw wrongType(key, "a number", *value);
    }
    return value->get<double>();
}

std::optional<bool> optionalTruth(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        throw wrongType(key, "true or false", *value);
    }
    return value->get<bool>();
}

// Missing and null look the same to the caller, but false, "" and an empty list are kept as they
// are.
Json anyValue(const Json& object, std::string_view key) {
    requireObject(object);
    const auto found = object.find(key);
    return found == object.end() ? Json() : *found;
}

std::string dumpJson(const Json& value) {
    std::string out;
    write(value, out);
    return out;
}

// Throws a plain runtime_error, so a handler for RecordError alone does not catch it.
Json parseStoredJson(std::string_view text, const std::string& what) {
    std::optional<Json> value = parseJsonText(text);
    if (!value) {
        throw std::runtime_error("the stored " + what + " is not readable JSON");
    }
    return std::move(*value);
}

std::optional<Json> parseJsonText(std::string_view text) {
    return parseBoundedJson<Json>(text);
}

}  // namespace pos
