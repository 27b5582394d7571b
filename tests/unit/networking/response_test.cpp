/*
 * Checks the text form of a status and of a response, where a missing message or missing data
 * shows as null.
 */
#include "networking/response.h"

#include <gtest/gtest.h>

namespace pos {
namespace {

// Has no text form of its own, which forces the fallback checked last.
struct Shop {
    int id = 0;
};

TEST(ResponseTest, TextFormsShowEachPartOrNull) {
    EXPECT_EQ(toString(Status::LOADING), "Status.LOADING");
    EXPECT_EQ(toString(Status::COMPLETED), "Status.COMPLETED");
    EXPECT_EQ(toString(Status::ERROR), "Status.ERROR");

    EXPECT_EQ(Response<std::string>::loading("loading").toString(),
              "Status : Status.LOADING \n Message : loading \n Data : null");
    // An empty message is present, not null, so its place stays blank between two spaces.
    EXPECT_EQ(Response<std::string>::error("").toString(),
              "Status : Status.ERROR \n Message :  \n Data : null");
    // The whole number 12 becomes a double and keeps one decimal, "12.0".
    EXPECT_EQ(Response<double>::completed(12).toString(),
              "Status : Status.COMPLETED \n Message : null \n Data : 12.0");
    EXPECT_EQ(Response<bool>::completed(false).toString(),
              "Status : Status.COMPLETED \n Message : null \n Data : false");
    // A record shows as its type, never its fields.
    EXPECT_EQ(Response<Shop>::completed(Shop{7}).toString(),
              "Status : Status.COMPLETED \n Message : null \n Data : Instance of "
              "'pos::(anonymous namespace)::Shop'");
}

}  // namespace
}  // namespace pos
