#include "storage/database/database_health.h"

#include <utility>

#include "storage/database/database_error.h"

namespace pos {

void DatabaseHealth::writeFailed(std::string reason) {
    if (writesFail_ && reason == reason_) {
        return;
    }
    writesFail_ = true;
    reason_ = std::move(reason);
    changed_.emit();
}

void DatabaseHealth::writeSucceeded() {
    if (!writesFail_) {
        return;
    }
    writesFail_ = false;
    reason_.clear();
    changed_.emit();
}

std::string failureReason(const std::filesystem::path& file, const std::exception& error) {
    // The failure's own words: which of our operations met it is for the debug log only.
    const auto* failure = dynamic_cast<const DatabaseError*>(&error);
    std::string text = failure ? failure->words() : error.what();
    // An opening failure names the file already.
    if (text.find(file.string()) != std::string::npos) {
        return text;
    }
    return text + " (" + file.string() + ")";
}

std::string failureReason(const std::filesystem::path& file, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failureReason(file, failure);
    } catch (...) {
        return "unknown failure (" + file.string() + ")";
    }
}

}  // namespace pos
