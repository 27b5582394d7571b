/*
 * Checks a login header, Base64 text around a JSON object with "login" and "pwd", against the
 * agents table. verify looks up the header's keyed hash in verified_ and goes through decoding and
 * the password check only when it is not there. Both ways end in loadAgent, which reads the row
 * anew, so a changed name or manager flag shows at the next request.
 */
#include "login_verifier.h"

#include <glib.h>
#include <sodium.h>

#include "database.h"
#include "password_digest.h"

namespace pos::backoffice {

namespace {

std::optional<std::string> decodeBase64(const std::string& text) {
    // g_base64_decode skips invalid characters; insist on the standard alphabet with padding.
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') {
            return std::nullopt;
        }
    }
    gsize length = 0;
    guchar* data = g_base64_decode(text.c_str(), &length);
    // The length is passed because the decoded bytes may contain zeros, and the copy is made
    // before GLib's buffer is freed.
    std::string decoded(reinterpret_cast<const char*>(data), length);
    g_free(data);
    return decoded;
}

}  // namespace

LoginVerifier::LoginVerifier(Database& db) : db_(db) {
    // Has to come before the other libsodium calls. It returns 1 when the library is already
    // running, so only negative values are failures.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
    // The key is random for each LoginVerifier, so its hashes cannot be matched with those of
    // another instance or run.
    hashKey_.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(hashKey_.data(), hashKey_.size());
}

// Returns raw hash bytes, not printable text. As they serve as the map's key, verified_ does not
// hold the header with its password.
std::string LoginVerifier::cacheKey(const std::string& loginHeader) const {
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash,
                       reinterpret_cast<const unsigned char*>(loginHeader.data()),
                       loginHeader.size(), reinterpret_cast<const unsigned char*>(hashKey_.data()),
                       hashKey_.size());
    return std::string(reinterpret_cast<const char*>(hash), sizeof hash);
}

// A malformed header, an unknown login and a wrong password all give an empty result, so the
// caller cannot tell them apart.
std::optional<Agent> LoginVerifier::verify(const std::string& loginHeader) {
    const std::string key = cacheKey(loginHeader);
    if (auto found = verified_.find(key); found != verified_.end()) {
        // An agent whose row has been deleted gives nothing here, even though the header is still
        // remembered.
        return loadAgent(found->second);
    }

    auto decoded = decodeBase64(loginHeader);
    if (!decoded) {
        return std::nullopt;
    }
    auto credentials = nlohmann::json::parse(*decoded, nullptr, false);
    // The order matters: the object and its keys are checked before operator[] reads them, since
    // that would throw on an array and insert a null for a missing key.
    if (!credentials.is_object() || !credentials.contains("login") ||
        !credentials.contains("pwd") || !credentials["login"].is_string() ||
        !credentials["pwd"].is_string()) {
        return std::nullopt;
    }
    auto query = db_.prepare("SELECT id, password_digest FROM agents WHERE login = ?");
    query.bindAll(credentials["login"].get<std::string>());
    if (!query.step()) {
        return std::nullopt;
    }
    const std::int64_t id = query.integer(0);
    if (!passwordMatches(query.text(1), credentials["pwd"].get<std::string>())) {
        return std::nullopt;
    }
    // Reached only after the password matched, so failed attempts are not remembered and are
    // checked in full each time.
    verified_[key] = id;
    return loadAgent(id);
}

std::optional<Agent> LoginVerifier::loadAgent(std::int64_t id) {
    auto query = db_.prepare(
        "SELECT id, user_id, name, email, lang, timezone, is_manager FROM agents WHERE id = ?");
    if (!query.bindAll(id).step()) {
        return std::nullopt;
    }
    Agent agent;
    agent.id = query.integer(0);
    agent.userId = query.integer(1);
    agent.name = query.text(2);
    agent.email = query.text(3);
    agent.lang = query.text(4);
    agent.timezone = query.text(5);
    agent.isManager = query.integer(6) != 0;
    return agent;
}

}  // namespace pos::backoffice
