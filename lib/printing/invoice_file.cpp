/*
 * Chooses where a receipt goes and writes it on a worker thread, so the coroutine that asked waits
 * without doing the disk work itself.
 */
#include "printing/invoice_file.h"

#include <glib.h>

#include <stdexcept>

#include "async/worker_thread.h"

namespace pos {

std::filesystem::path documentsFolder() {
    if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
        return documents;
    }
    return g_get_home_dir();
}

std::filesystem::path invoiceFilePath(const std::filesystem::path& folder) {
    return folder / kInvoiceFileName;
}

Task<std::filesystem::path> saveInvoiceFile(std::string bytes, std::filesystem::path folder) {
    std::filesystem::path path = invoiceFilePath(folder);
    g_debug("Save as file %s ...", path.c_str());
    // The closure owns the bytes and its own copies of the paths, so the write depends on none of
    // the caller's variables.
    auto writing = runOnWorkerThread([bytes = std::move(bytes), folder, path] {
        std::error_code made;
        // The result in made is not checked: if the folder cannot be made, the write below fails
        // and reports it.
        std::filesystem::create_directories(folder, made);
        GError* error = nullptr;
        if (!g_file_set_contents_full(
                path.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                   G_FILE_SET_CONTENTS_DURABLE),
                0644, &error)) {
            // The text is copied out first because freeing the error frees its message too.
            std::string message = error->message;
            g_error_free(error);
            throw std::runtime_error("The receipt could not be saved: " + message);
        }
        return path;
    });
    co_return co_await writing;
}

}  // namespace pos
