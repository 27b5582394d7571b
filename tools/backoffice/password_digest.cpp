/*
 * Hashes and checks passwords with libsodium's password hashing, which picks a new salt per call,
 * so equal passwords give different digests and have to be compared through passwordMatches.
 */
#include "password_digest.h"

#include <sodium.h>

#include <stdexcept>

namespace pos::backoffice {

namespace {

// Interactive cost with a smaller memory bound: the test suite seeds many short-lived servers.
constexpr std::size_t kMemoryLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE / 4;

// Called before each use: sodium_init returns 1 when the library is already running, and a
// negative result alone means failure.
void initSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
}

}  // namespace

std::string digestPassword(const std::string& password) {
    initSodium();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, kMemoryLimit) != 0) {
        throw std::runtime_error("out of memory while digesting a password");
    }
    // libsodium ends the text with a zero byte, so the buffer converts straight to a string.
    return digest;
}

bool passwordMatches(const std::string& digest, const std::string& password) {
    initSodium();
    return crypto_pwhash_str_verify(digest.c_str(), password.data(), password.size()) == 0;
}

}  // namespace pos::backoffice
