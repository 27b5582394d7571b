#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace pos::backoffice {

// What a handler answers: an HTTP status and a JSON object (or raw bytes for images).
struct ApiReply {
    unsigned status = 200;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    std::string contentType = "application/json";
    std::string bytes;  // used instead of body when not empty

    // A reply object that starts with "message", "success" and "responseCode".
    static ApiReply make(bool success, const std::string& message, int responseCode = 200);
    // success false with a message; HTTP 200, as the back office refuses in the reply itself.
    static ApiReply refusal(const std::string& message, int responseCode);
    // An HTTP error status whose body says the same.
    static ApiReply httpError(unsigned status, const std::string& message);

    std::string serialized() const;
};

}  // namespace pos::backoffice
