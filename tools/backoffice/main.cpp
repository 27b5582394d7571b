// ralmopos-backoffice: the demo back office the till talks to (see README.md).
#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

#include "backoffice_api.h"
#include "backoffice_options.h"
#include "backoffice_server.h"
#include "database.h"
#include "fault_set.h"
#include "picture_service.h"
#include "request_recorder.h"
#include "schema.h"
#include "seeder.h"

using namespace pos::backoffice;

namespace {

// Runs from the main loop rather than inside the signal handler, so it may call GLib functions.
// Quitting the loop makes g_main_loop_run in main return, and G_SOURCE_REMOVE drops this signal's
// source.
gboolean quit(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

// Exit codes: 2 when the options cannot be parsed, 1 when a std::exception ends the start-up, 0
// after a signal has stopped the loop.
int main(int argc, char** argv) {
    BackofficeOptions options;
    try {
        options = BackofficeOptions::parse(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "ralmopos-backoffice: " << error.what() << "\n";
        return 2;
    }
    try {
        Database db(options.dataPath);
        createSchema(db);
        // The seeder inserts fixed ids, so a second run over the same file would clash with the
        // rows already there.
        if (options.seed && !isSeeded(db)) {
            Seeder(db, options.counts).seed();
        }

        FaultSet faults;
        for (const auto& fault : options.faults) {
            faults.add(Fault::parse(fault));
        }
        // Stays null without a record path. It is declared before the server, which gets the raw
        // pointer, so it is destroyed after it.
        std::unique_ptr<RequestRecorder> recorder;
        if (options.recordPath) {
            recorder = std::make_unique<RequestRecorder>(*options.recordPath);
        }

        BackofficeApi api(db, options.apiCredential, options.omitTotals);
        PictureService pictures(db);
        BackofficeServer server(api, pictures, faults, recorder.get());
        const std::string url = server.listen(options.host, options.port);

        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        g_unix_signal_add(SIGTERM, quit, loop);
        g_unix_signal_add(SIGINT, quit, loop);
        // Printed before the loop blocks, and flushed because stdout is buffered when it goes to a
        // pipe.
        std::printf("%s\n", url.c_str());
        std::fflush(stdout);
        g_main_loop_run(loop);
        g_main_loop_unref(loop);
    } catch (const std::exception& error) {
        std::cerr << "ralmopos-backoffice: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
