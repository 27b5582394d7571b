/*
 * Checks encoding and decoding against the same pairs in both directions, then the texts that
 * decoding must refuse. One byte gives two characters and "==", two give three and "=", and three
 * need no padding.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "helper/base64.h"

namespace pos {
namespace {

TEST(Base64, EncodesWithStandardAlphabetAndPadding) {
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"{\"login\":\"anna\",\"pwd\":\"s3cr\xc3\xa9t\"}",
         "eyJsb2dpbiI6ImFubmEiLCJwd2QiOiJzM2Nyw6l0In0="},
        {std::string("\xfb\xff\x00\x3e", 4), "+/8APg=="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(base64Encode(bytes), text);
        EXPECT_EQ(base64Decode(text), bytes) << text;
    }
}

TEST(Base64, RefusesMalformedText) {
    // Refused are missing or misplaced padding, characters outside the alphabet, spaces, and the
    // "-" and "_" of the URL variant.
    for (const char* text : {"Zg", "Zg=", "Z===", "Zm9v!A==", "Zm 9v", "=Zm9", "Zm9v-_=="}) {
        EXPECT_EQ(base64Decode(text), std::nullopt) << text;
    }
}

}  // namespace
}  // namespace pos
