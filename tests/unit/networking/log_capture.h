#pragma once

#include <glib.h>

#include <string>

namespace pos::test {

// Collects every log message of the process while it lives, debug lines included. GLib takes
// one writer per process, so the writer is installed once and passes through when no capture
// is active.
class LogCapture {
  public:
    LogCapture() {
        static const bool installed = [] {
            g_log_set_writer_func(&LogCapture::write, nullptr, nullptr);
            return true;
        }();
        (void)installed;
        active() = this;
        g_log_set_debug_enabled(TRUE);
    }
    ~LogCapture() {
        g_log_set_debug_enabled(FALSE);
        active() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return text_; }

  private:
    static LogCapture*& active() {
        static LogCapture* capture = nullptr;
        return capture;
    }

    static GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count,
                                  gpointer) {
        LogCapture* capture = active();
        if (!capture) {
            return g_log_writer_default(level, fields, count, nullptr);
        }
        for (gsize i = 0; i < count; ++i) {
            if (g_strcmp0(fields[i].key, "MESSAGE") == 0) {
                capture->text_ += static_cast<const char*>(fields[i].value);
                capture->text_ += "\n";
            }
        }
        return G_LOG_WRITER_HANDLED;
    }

    std::string text_;
};

}  // namespace pos::test
