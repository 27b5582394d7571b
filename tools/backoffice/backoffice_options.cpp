/*
 * Turns the command line into a BackofficeOptions value, or throws std::invalid_argument with a
 * message for the user. GLib parses into plain C variables, whose strings are then copied into the
 * options and freed. Only after that are errors raised and the numbers range-checked, so that no
 * throw in those checks leaves a GLib string behind.
 */
#include "backoffice_options.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "fault.h"

namespace pos::backoffice {

BackofficeOptions BackofficeOptions::parse(int argc, char** argv) {
    BackofficeOptions options;
    gchar* host = nullptr;
    // The numbers start from the defaults in options, because GLib leaves a variable untouched
    // when its option is not given.
    gint port = static_cast<gint>(options.port);
    gchar* data = nullptr;
    gboolean seed = FALSE;
    gint categories = options.counts.categories;
    gint products = options.counts.products;
    gint customers = options.counts.customers;
    gboolean omitTotals = FALSE;
    gchar* credential = nullptr;
    gchar* record = nullptr;
    gchar** faults = nullptr;

    // GLib finds the end of the table by the entry with a null name, so that one must stay last.
    const GOptionEntry entries[] = {
        {"host", 0, 0, G_OPTION_ARG_STRING, &host, "Address to listen on (127.0.0.1)", "IP"},
        {"port", 0, 0, G_OPTION_ARG_INT, &port, "Port; 0 picks a free one (8765)", "PORT"},
        {"data", 0, 0, G_OPTION_ARG_FILENAME, &data, "SQLite file (in memory when not given)",
         "FILE"},
        {"seed", 0, 0, G_OPTION_ARG_NONE, &seed, "Fill an empty data file with the demo data",
         nullptr},
        {"categories", 0, 0, G_OPTION_ARG_INT, &categories, "Categories to seed (25)", "N"},
        {"products", 0, 0, G_OPTION_ARG_INT, &products, "Products to seed, 0 to 100000 (1000)",
         "N"},
        {"customers", 0, 0, G_OPTION_ARG_INT, &customers, "Customers to seed (300)", "N"},
        {"omit-totals", 0, 0, G_OPTION_ARG_NONE, &omitTotals,
         "Leave the totals out of paged replies", nullptr},
        {"api-credential", 0, 0, G_OPTION_ARG_STRING, &credential,
         "The whole Authorization header value the till must send", "VALUE"},
        {"record", 0, 0, G_OPTION_ARG_FILENAME, &record,
         "Append every request to FILE, one JSON object per line", "FILE"},
        {"fault", 0, 0, G_OPTION_ARG_STRING_ARRAY, &faults,
         "Inject a fault, ENDPOINT:ITEM[,ITEM...] (repeatable)", "FAULT"},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
    };
    std::unique_ptr<GOptionContext, decltype(&g_option_context_free)> context(
        g_option_context_new("- demo back office of the till"), &g_option_context_free);
    g_option_context_add_main_entries(context.get(), entries, nullptr);
    GError* error = nullptr;
    // Parsing removes the options it recognises from argc and argv, leaving the program name and
    // whatever was not an option.
    const bool parsed = g_option_context_parse(context.get(), &argc, &argv, &error);
    // A null text means the option was not given and keeps the default; g_free() accepts null.
    auto take = [](gchar*& text, std::string& into) {
        if (text) {
            into = text;
        }
        g_free(text);
        text = nullptr;
    };
    take(host, options.host);
    take(data, options.dataPath);
    take(credential, options.apiCredential);
    if (record) {
        options.recordPath = std::string(record);
    }
    g_free(record);
    // The array ends with a null pointer and is itself null when no fault was given.
    for (gchar** fault = faults; fault && *fault; ++fault) {
        options.faults.emplace_back(*fault);
    }
    g_strfreev(faults);
    if (!parsed) {
        // The message is copied first because it belongs to the error freed on the next line.
        std::string message = error->message;
        g_error_free(error);
        throw std::invalid_argument(message);
    }
    // With "--seed extra", for example, "extra" is left as argv[1] and is refused.
    if (argc > 1) {
        throw std::invalid_argument(std::string("unexpected argument ") + argv[1]);
    }
    // Checked while still signed: cast to unsigned, -1 would become a huge port number.
    if (port < 0 || port > 65535) {
        throw std::invalid_argument("--port must be 0 to 65535");
    }
    if (products < 0 || products > Seeder::kMaxProducts) {
        throw std::invalid_argument("--products must be 0 to 100000");
    }
    if (categories < 0 || categories > 1000) {
        throw std::invalid_argument("--categories must be 0 to 1000");
    }
    if (customers < 0 || customers > 100000) {
        throw std::invalid_argument("--customers must be 0 to 100000");
    }
    for (const auto& fault : options.faults) {
        // The result is dropped and the text kept; an exception from here stops the start instead
        // of surfacing later.
        Fault::parse(fault);
    }
    options.port = static_cast<unsigned>(port);
    options.seed = seed;
    options.counts = {categories, products, customers};
    options.omitTotals = omitTotals;
    return options;
}

}  // namespace pos::backoffice
