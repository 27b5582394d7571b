#include "storage/database/database_health.h"

#include <utility>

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
    std::string text = error.what();
    // An opening failure names the file already.
    if (text.find(file.string()) != std::string::npos) {
        return text;
    }
    return file.string() + ": " + text;
}

std::string failureReason(const std::filesystem::path& file, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return failureReason(file, failure);
    } catch (...) {
        return file.string() + ": unknown failure";
    }
}

}  // namespace pos
