/*
 * Builds the replies of the back office and turns them into text: refusal() and httpError() both
 * go through make(), and serialized() prefers raw bytes to the JSON body.
 */
#include "api_reply.h"

namespace pos::backoffice {

ApiReply ApiReply::make(bool success, const std::string& message, int responseCode) {
    ApiReply reply;
    // ordered_json keeps insertion order, so these three lines fix the order of the members.
    reply.body["message"] = message;
    reply.body["success"] = success;
    reply.body["responseCode"] = responseCode;
    return reply;
}

ApiReply ApiReply::refusal(const std::string& message, int responseCode) {
    return make(false, message, responseCode);
}

ApiReply ApiReply::httpError(unsigned status, const std::string& message) {
    ApiReply reply = make(false, message, static_cast<int>(status));
    reply.status = status;
    return reply;
}

std::string ApiReply::serialized() const {
    if (!bytes.empty()) {
        return bytes;
    }
    // Replace invalid UTF-8 rather than failing on a stored text.
    return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace pos::backoffice
