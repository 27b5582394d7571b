/*
 * Checks the helpers that records use to take fields out of a JSON object, and the two functions
 * between JSON values and text, dumpJson and parseJsonText. The field readers give an empty
 * optional for a missing or null key and throw RecordError for a wrong type; require turns the
 * empty optional into an error as well. The list and record readers put their own key in front of
 * an inner failure, so the final key is a path from the outermost object. parseJsonText reports
 * bad text by an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "models/json_fields.h"

namespace pos {
namespace {

// A minimal record for the nested readers. Its id is required, so {} fails, and requireObject
// turns away elements that are not objects, such as a bare 7.
struct Inner {
    std::optional<std::int64_t> id;
    static Inner fromJson(const Json& json) {
        requireObject(json);
        return Inner{require(optionalWhole(json, "id"), "id")};
    }
};

TEST(JsonFields, WholeNumbersAreCutTowardZeroAndMustFit) {
    // The limits are those of a signed 64-bit integer. "e" is the largest value that fits and "f"
    // is one more. "j" is the largest double below 2^63, that is 2^63 - 1024 =
    // 9223372036854774784, so it must still pass, while 1e19 and -9.3e18 lie outside.
    const auto object = Json::parse(R"({"a": 200.7, "b": -200.7, "c": 12, "d": -9.99e-1,
        "e": 9223372036854775807, "f": 9223372036854775808, "g": 1e19, "h": -9.3e18,
        "i": -9223372036854775808, "j": 9.2233720368547748e18})");
    EXPECT_EQ(optionalWhole(object, "a"), 200);
    EXPECT_EQ(optionalWhole(object, "b"), -200);
    EXPECT_EQ(optionalWhole(object, "c"), 12);
    EXPECT_EQ(optionalWhole(object, "d"), 0);
    EXPECT_EQ(optionalWhole(object, "e"), INT64_MAX);
    EXPECT_EQ(optionalWhole(object, "i"), INT64_MIN);
    EXPECT_EQ(optionalWhole(object, "j"), 9223372036854774784);
    for (const char* key : {"f", "g", "h"}) {
        EXPECT_THROW(optionalWhole(object, key), RecordError) << key;
    }
    // JSON text has no way to write NaN or infinity, so these are set on the value directly.
    Json built = Json::object();
    built["nan"] = std::numeric_limits<double>::quiet_NaN();
    built["inf"] = -std::numeric_limits<double>::infinity();
    EXPECT_THROW(optionalWhole(built, "nan"), RecordError);
    EXPECT_THROW(optionalWhole(built, "inf"), RecordError);
}

TEST(JsonFields, MissingAndNullAreAbsentAndWrongTypesFailNamingTheKey) {
    const auto object =
        Json::parse(R"({"text": "x", "number": 12, "flag": false, "nothing": null})");
    EXPECT_EQ(optionalText(object, "text"), "x");
    // A whole number is accepted where floating point is wanted; the reverse case is cut toward
    // zero.
    EXPECT_EQ(optionalFloating(object, "number"), 12.0);
    EXPECT_EQ(optionalTruth(object, "flag"), false);
    EXPECT_EQ(optionalText(object, "nothing"), std::nullopt);
    EXPECT_EQ(optionalWhole(object, "missing"), std::nullopt);
    EXPECT_EQ(anyValue(object, "flag"), Json(false));
    // anyValue has no empty optional to return: a missing key gives a null Json, just like a key
    // holding null.
    EXPECT_TRUE(anyValue(object, "missing").is_null());

    // Each row pairs a key with a reader that must refuse it. A boolean does not count as a
    // number, nor a number as a truth value. The last two rows show that require fails both for a
    // missing key and for null.
    const struct {
        const char* key;
        void (*read)(const Json&, const char*);
    } wrong[] = {
        {"number", [](const Json& o, const char* k) { optionalText(o, k); }},
        {"text", [](const Json& o, const char* k) { optionalWhole(o, k); }},
        {"flag", [](const Json& o, const char* k) { optionalFloating(o, k); }},
        {"number", [](const Json& o, const char* k) { optionalTruth(o, k); }},
        {"missing", [](const Json& o, const char* k) { require(optionalTruth(o, k), k); }},
        {"nothing", [](const Json& o, const char* k) { require(optionalText(o, k), k); }},
    };
    for (const auto& [key, read] : wrong) {
        try {
            read(object, key);
            ADD_FAILURE() << key << " read without error";
        } catch (const RecordError& error) {
            EXPECT_EQ(error.key(), key);
            // The message must hold the key as well, so that whoever sees only what() can find the
            // field.
            EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
        }
    }
    // The container itself has to be an object, otherwise the lookup fails instead of reporting an
    // absent field.
    EXPECT_THROW(optionalText(Json::array(), "text"), RecordError);
}

TEST(JsonFields, NestedFailuresNameThePathToTheField) {
    const auto object = Json::parse(R"({"items": [{"id": 1}, {"id": "2"}], "one": {}})");
    try {
        optionalList<Inner>(object, "items");
        FAIL();
    } catch (const RecordError& error) {
        // Inner only knows its field as "id". The list reader adds "items[1]." in front, counting
        // from 0, so the second element is named.
        EXPECT_EQ(error.key(), "items[1].id");
    }
    try {
        optionalRecord<Inner>(object, "one");
        FAIL();
    } catch (const RecordError& error) {
        EXPECT_EQ(error.key(), "one.id");
    }
    // Two different faults: an element that is not an object, and an object where the array should
    // be. A missing list is neither and reads as absent.
    const auto notObjects = Json::parse(R"({"items": [{"id": 1}, 7], "list": {"id": 1}})");
    EXPECT_THROW(optionalList<Inner>(notObjects, "items"), RecordError);
    EXPECT_THROW(optionalList<Inner>(notObjects, "list"), RecordError);
    EXPECT_EQ(optionalList<Inner>(notObjects, "missing"), std::nullopt);
}

TEST(DumpJson, WritesFloatsInTheNumberTextFormAndKeepsKeyOrder) {
    // "z" is set before "a" so that sorted keys would show up as a failure.
    Json value = Json::object();
    value["z"] = 100.0;
    value["a"] = 12.5;
    value["small"] = 1e-7;
    value["big"] = 1e21;
    value["whole"] = 7;
    value["negative"] = -3;
    value["nan"] = std::numeric_limits<double>::quiet_NaN();
    // 0.1 + 0.2 is not the double nearest to 0.3, so all 17 digits are needed for the text to read
    // back as the same number.
    value["list"] = Json::array({0.1 + 0.2, false, nullptr, "t\"x\n"});
    value["nested"] = Json::object({{"b", 2.0}, {"a", "é"}});
    EXPECT_EQ(dumpJson(value),
              R"({"z":100.0,"a":12.5,"small":1e-7,"big":1e+21,"whole":7,"negative":-3,)"
              R"("nan":null,"list":[0.30000000000000004,false,null,"t\"x\n"],)"
              R"("nested":{"b":2.0,"a":"é"}})");
    EXPECT_EQ(Json::parse(dumpJson(value))["big"].get<double>(), 1e21);
    // The byte 0xff is never valid in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, and the
    // rest of the text is kept.
    EXPECT_EQ(dumpJson(Json(std::string("bad \xff byte"))), "\"bad \xef\xbf\xbd byte\"");
}

TEST(ParseJsonText, ReadsRepliesAndRefusesMalformedOrDeeplyNestedText) {
    // Builds arrays inside arrays: nested(3) is [[[]]].
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_EQ(parseJsonText(R"({"a":[1,{"b":null}]})")->dump(), R"({"a":[1,{"b":null}]})");
    EXPECT_TRUE(parseJsonText(nested(kMaxJsonDepth)).has_value());
    EXPECT_FALSE(parseJsonText(nested(kMaxJsonDepth + 1)).has_value());
    EXPECT_FALSE(parseJsonText(nested(1000000)).has_value()) << "never exhausts the stack";
    // Brackets inside texts, escaped quotes included, are no nesting.
    const std::string brackets(kMaxJsonDepth + 1, '[');
    EXPECT_EQ(parseJsonText("[\"" + brackets + "\"]")->at(0), brackets);
    EXPECT_EQ(parseJsonText("[\"\\\"" + brackets + "\"]")->at(0), "\"" + brackets);
    // Here the first element is a text holding one escaped quote, which ends before the brackets.
    // They are therefore real nesting, and with the outer array they reach kMaxJsonDepth + 1
    // levels.
    EXPECT_FALSE(parseJsonText("[\"\\\"\"," + nested(kMaxJsonDepth) + "]").has_value());
    EXPECT_FALSE(parseJsonText("{\"a\":").has_value());
    EXPECT_FALSE(parseJsonText("").has_value());
    // No JSON text holds a NUL byte; the parser alone would take what comes before it and drop
    // the rest unseen.
    using namespace std::string_literals;
    // The s suffix matters: it makes a std::string of the literal's full length, where a plain
    // character pointer would end at the NUL.
    EXPECT_FALSE(parseJsonText("{\"a\":1}\0{\"b\":2}"s).has_value());
    EXPECT_FALSE(parseJsonText("[\"a\0b\"]"s).has_value());
    EXPECT_EQ(parseJsonText(R"(["a\u0000b"])")->at(0), "a\0b"s) << "an escaped NUL is text";
}

}  // namespace
}  // namespace pos
