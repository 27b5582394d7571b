// Sends a corpus of odd and hostile texts (quotes, LIKE wildcards, SQL, very long texts,
// right-to-left and emoji, control characters, NUL, broken UTF-8) through every search and
// form of the till's flows and database, over a catalogue and customer list that hold such
// texts too, and prints:
//   changed N     tables whose schema, row count or rows a search or form changed unasked
//   differ N      searches whose result differs from a plain LIKE scan of the same rows
//   form-faults N form inputs that did not come back as typed, or were taken when they should
//                 have been refused
//   checks N      searches and form inputs tried
//   matches N     products the name and code searches found in all (a search that finds
//                 nothing for every text would compare equal to a broken reference)
// odd-text --data DIR

#include <glib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "async/clock.h"
#include "async/sync_wait.h"
#include "flows/app_services.h"
#include "flows/balanceScreen/cash_count.h"
#include "flows/customer/customer_form_inputs.h"
#include "flows/login/login_state.h"
#include "models/json_fields.h"
#include "providers/search_provider.h"
#include "storage/memory_credential_store.h"

namespace pos {
namespace {

class NoNetworkChanges : public ConnectionMonitor {};

std::vector<std::string> corpus() {
    using namespace std::string_literals;
    return {
        "'",
        "\"",
        "''",
        "%",
        "_",
        "%%",
        "%_%",
        "\\",
        "\\%",
        "[a-z]",
        "*",
        "?",
        "'; DROP TABLE products; --",
        "\"; DROP TABLE customers; --",
        "' OR '1'='1",
        "1' OR 1=1 --",
        "x'); DELETE FROM orders; --",
        "Robert'); --",
        "%' UNION SELECT sql FROM sqlite_master --",
        "ATTACH DATABASE '/tmp/x' AS x; --",
        std::string(10000, 'a'),
        std::string(10000, '%'),
        std::string(10000, '\''),
        "\u05e9\u05dc\u05d5\u05dd \u202e\u0645\u0631\u062d\u0628\u0627\u202c",  // Hebrew, RLO,
                                                                                // Arabic
        "\U0001F600\U0001F37A\U0001F1EB\U0001F1F7",
        "Cre\u0300me",  // emoji, combining
        "\t\r\n",
        "a\x01\x02\x1b[31mb",
        "\x7f",
        "nul\0after"s,
        "\0"s,
        "\xff\xfe",
        "\xc3",
        "ear",
        "EAR",
        "Ear%",
        "100%",
        "JU_1",
        "O'Neill",
        "5012345678900",
        "-12",
        "  ",
    };
}

// The schema, and every table's row count and rows, as one text per table.
std::map<std::string, std::string> snapshot(const std::filesystem::path& file) {
    SqliteConnection raw(file);
    std::map<std::string, std::string> tables;
    std::vector<std::string> names;
    auto schema = raw.prepare("SELECT name, sql FROM sqlite_master ORDER BY name");
    while (schema.step()) {
        const Json name = schema.column(0);
        tables["schema"] += name.dump() + schema.column(1).dump() + "\n";
        const Json sql = schema.column(1);
        if (sql.is_string() && sql.get<std::string>().rfind("CREATE TABLE", 0) == 0 &&
            name.get<std::string>().find("_search") == std::string::npos) {
            names.push_back(name.get<std::string>());
        }
    }
    for (const auto& name : names) {
        auto rows = raw.prepare("SELECT * FROM \"" + name + "\" ORDER BY rowid");
        std::string& text = tables[name];
        while (rows.step()) {
            text += rows.row().dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
    return tables;
}

// The ids a plain LIKE scan finds: the text anywhere in one of the columns, up to a NUL.
std::vector<std::int64_t> plainScan(const std::filesystem::path& file, const std::string& table,
                                    const std::vector<std::string>& columns,
                                    const std::string& text) {
    std::string where;
    for (const auto& column : columns) {
        where += (where.empty() ? "" : " OR ") + column + " LIKE ?1";
    }
    SqliteConnection raw(file);
    auto statement = raw.prepare("SELECT id FROM " + table + " WHERE " + where + " ORDER BY id");
    const std::string pattern = "%" + text.substr(0, text.find('\0')) + "%";
    statement.bind(1, std::string_view(pattern));
    std::vector<std::int64_t> ids;
    while (statement.step()) {
        ids.push_back(statement.column(0).get<std::int64_t>());
    }
    return ids;
}

template <typename Record>
std::vector<std::int64_t> idsOf(const std::vector<Record>& records) {
    std::vector<std::int64_t> ids;
    ids.reserve(records.size());
    for (const auto& record : records) {
        ids.push_back(record.id.value_or(-1));
    }
    return ids;
}

bool validUtf8(const std::string& text) {
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

struct Figures {
    int changed = 0;
    int differ = 0;
    int formFaults = 0;
    int checks = 0;
    std::size_t matches = 0;
};

void report(int& figure, const std::string& what, const std::string& text) {
    ++figure;
    std::string shown = text.substr(0, 40);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = '?';
        }
    }
    std::fprintf(stderr, "%s for \"%s\" (%zu bytes)\n", what.c_str(), shown.c_str(), text.size());
}

void compare(Figures& figures, const std::map<std::string, std::string>& before,
             const std::map<std::string, std::string>& after, const std::string& except) {
    for (const auto& [table, rows] : before) {
        if (table == except) {
            continue;
        }
        const auto found = after.find(table);
        if (found == after.end() || found->second != rows) {
            report(figures.changed, "changed", table);
        }
    }
}

void seed(MyDatabase& db, const std::vector<std::string>& texts) {
    std::vector<Product> products;
    std::vector<Customer> customers;
    std::int64_t id = 1;
    auto add = [&](const std::string& name, const std::string& code, const std::string& barcode) {
        Product product;
        product.id = id;
        product.uomId = 1;
        product.displayName = name;
        product.defaultCode = code;
        product.barcode = barcode;
        product.lstPrice = "1.5";
        products.push_back(product);
        Customer customer;
        customer.id = id;
        customer.name = name;
        customer.phone = code;
        customer.street = barcode;
        customers.push_back(customer);
        ++id;
    };
    add("Earl Grey Tea", "TEA-001", "5012345678900");
    add("100% Juice", "JU_1", "400000000001");
    add("O'Neill's Scone", "SC'1", "400000000002");
    add("Plain", "", "");
    for (const auto& text : texts) {
        if (validUtf8(text) && text.find('\0') == std::string::npos) {
            add(text, text, text);
        }
    }
    syncWait(db.insertProducts(products));
    syncWait(db.insertCustomers(customers));
    db.drain();
}

void searches(Figures& figures, AppServices& services, const std::vector<std::string>& texts) {
    MyDatabase& db = services.database();
    const auto file = db.file();
    SearchProvider provider(db, services.clock());
    for (const auto& text : texts) {
        figures.checks += 5;
        const auto byName = idsOf(syncWait(db.getProductsQueryDefaultCode(text)));
        figures.matches += byName.size();
        if (byName != plainScan(file, "products", {"display_name", "default_code"}, text)) {
            report(figures.differ, "name or code search differs", text);
        }
        if (idsOf(syncWait(db.getProductsQueryBarCode(text))) !=
            plainScan(file, "products", {"barcode"}, text)) {
            report(figures.differ, "barcode search differs", text);
        }
        if (idsOf(syncWait(db.getCustomersByKeword(text))) !=
            plainScan(file, "customers", {"name", "phone", "street"}, text)) {
            report(figures.differ, "customer search differs", text);
        }
        try {
            const Product found = syncWait(db.getProductFromBarcode(text));
            if (found.barcode != text) {
                report(figures.differ, "a scan found another barcode", text);
            }
        } catch (const std::exception&) {
            // No product carries it.
        }
        syncWait(provider.queryProductFromDatabase(text));
    }
}

void forms(Figures& figures, AppServices& services, const std::vector<std::string>& texts) {
    MyDatabase& db = services.database();
    std::int64_t nextId = 100000;
    for (const auto& text : texts) {
        figures.checks += 4;
        // A customer form with every input holding the text: the body sent reads back as typed
        // and the stored customer holds it.
        CustomerFormInputs inputs;
        for (auto field : CustomerFormInputs::kFields) {
            inputs.text(field) = text;
        }
        try {
            const auto body = parseJsonText(inputs.requestText());
            if (validUtf8(text) && (!body || (*body)["name"] != text)) {
                report(figures.formFaults, "the customer body does not carry the text", text);
            }
            Customer customer = inputs.toCustomer();
            customer.id = nextId++;
            syncWait(db.insertCustomer(customer));
            customer.name = text + "!";
            syncWait(db.updateCustomer(customer));
            db.drain();
            bool stored = false;
            for (const auto& c : syncWait(db.getCustomers())) {
                stored = stored || (c.id == customer.id && c.name == customer.name);
            }
            if (!stored) {
                report(figures.formFaults, "the customer is not stored as typed", text);
            }
        } catch (const std::exception& error) {
            // Text that is not UTF-8 may be refused, with an error; anything else must be taken.
            if (validUtf8(text)) {
                report(figures.formFaults, error.what(), text);
            }
        }
        // The cash amount takes money amounts only.
        CashCount count;
        const bool taken = count.typeAmount(text);
        if (taken != CashCount::isMoneyDraft(text) || !std::isfinite(count.amount())) {
            report(figures.formFaults, "the cash amount took a text it refuses", text);
        }
        // The login fields: pressing login ends (refused, or the server out of reach).
        LoginState login(services.flows(), text, text);
        try {
            syncWait(login.onLoginPressed());
        } catch (const std::exception& error) {
            report(figures.formFaults, std::string("login ended in ") + error.what(), text);
        }
    }
}

}  // namespace
}  // namespace pos

int main(int argc, char** argv) {
    using namespace pos;
    std::filesystem::path data;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--data") {
            data = argv[i + 1];
        }
    }
    if (data.empty()) {
        std::fprintf(stderr, "usage: odd-text --data DIR\n");
        return 2;
    }
    Settings settings;
    settings.serverBaseUrl = "http://127.0.0.1:1";  // nothing listens: a login fails at once
    settings.apiCredential = "Basic b2RkOm9kZA==";
    settings.connectTimeoutSeconds = 2;
    settings.timeoutSeconds = 2;
    AppServices services(AppServices::Parts{
        .settings = settings,
        .dataDir = data,
        .credentials = std::make_shared<MemoryCredentialStore>(),
        .clock = systemClock(),
        .connection = std::make_shared<NoNetworkChanges>(),
    });
    const auto texts = corpus();
    Figures figures;
    MyDatabase& db = services.database();
    seed(db, texts);
    const auto file = db.file();

    const auto before = snapshot(file);
    searches(figures, services, texts);
    db.drain();
    compare(figures, before, snapshot(file), "");

    const auto beforeForms = snapshot(file);
    forms(figures, services, texts);
    services.drain();
    // The forms write customers (and the login may keep its key); nothing else changes.
    compare(figures, beforeForms, snapshot(file), "customers");

    std::printf("changed %d\ndiffer %d\nform-faults %d\nchecks %d\nmatches %zu\n", figures.changed,
                figures.differ, figures.formFaults, figures.checks, figures.matches);
    return 0;
}
