/*
 * Hashes PINs with libsodium's password functions and compares typed PINs with the stored text.
 * Whatever needs the library starts it through initSodium first, so callers have no set-up step to
 * remember. The comparison for a typed PIN runs on a detached thread, and its outcome is posted
 * back so that the task completes on the main loop.
 */
#include "storage/database/pin_digest.h"

#include <sodium.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "async/completion_source.h"
#include "async/main_loop.h"

namespace pos {
namespace {
void initSodium() {
    // A repeated start returns 1, not an error, so calling this before every use is fine.
    if (sodium_init() < 0) {
        throw std::runtime_error("the PIN digest library could not start");
    }
}
}  // namespace

std::string pinDigest(std::string_view pin) {
    initSodium();
    char digest[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(digest, pin.data(), pin.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("not enough memory to make the PIN digest");
    }
    return digest;
}

bool pinMatchesDigest(std::string_view pin, std::string_view digest) {
    initSodium();
    // The stored text must be NUL-terminated and shorter than the library's buffer.
    if (digest.empty() || digest.size() >= crypto_pwhash_STRBYTES) {
        return false;
    }
    // A view need not end in NUL, hence the copy. A pending marker gets this far too and fails
    // verification, being no valid hash text.
    std::string stored(digest);
    return crypto_pwhash_str_verify(stored.c_str(), pin.data(), pin.size()) == 0;
}

namespace {
constexpr std::string_view kPendingPrefix = "pending-digest:";
}

std::string pendingPinMarker() {
    initSodium();
    static std::atomic<unsigned long long> count{0};
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    std::string marker(kPendingPrefix);
    // Two digits and the closing NUL: byte 10 becomes "0a", so 16 bytes give 32 characters.
    char hex[3];
    for (unsigned char byte : random) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        marker += hex;
    }
    return marker + ":" + std::to_string(++count);
}

bool isPendingPinMarker(std::string_view stored) {
    return stored.starts_with(kPendingPrefix);
}

Task<bool> checkPin(std::string pin, std::string digest) {
    CompletionSource<bool> result;
    std::thread([result, pin = std::move(pin), digest = std::move(digest)] {
        bool matches = false;
        std::exception_ptr error;
        try {
            matches = pinMatchesDigest(pin, digest);
        } catch (...) {
            // An exception leaving the thread would end the process, so it travels to the task
            // instead.
            error = std::current_exception();
        }
        postToMainLoop([result, matches, error] {
            if (error) {
                result.setError(error);
            } else {
                result.setValue(matches);
            }
        });
    }).detach();
    return result.task();
}

}  // namespace pos
