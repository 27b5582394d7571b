/*
 * Plays a cashier's day through the till's own flows and reports in one table row whether it
 * reached the end. The password digest and the PINs are written straight into the back office
 * database first, because the login and the PIN switch depend on them. From then on each stage
 * must succeed before the next one starts: step() throws on the first failure, and the text of
 * that exception becomes the measured value of the row.
 */
#include <sodium.h>

#include <cstdio>
#include <stdexcept>

#include "async/sync_wait.h"
#include "commands.h"
#include "flows/balanceScreen/cash_control_bloc.h"
#include "flows/customer/add_customer_bloc.h"
#include "storage/database/sqlite_connection.h"
#include "till_rig.h"

namespace pos::reliability {

namespace {

// Gives the demo cashier a password, and cashiers PINs, that occur nowhere else, so that every
// copy of them found in the till's files is a leak and not a coincidence.
void setSecrets(const std::filesystem::path& office, const std::string& password,
                const std::vector<std::string>& pins) {
    // sodium_init returns 1 when the library was already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot start");
    }
    char digest[crypto_pwhash_STRBYTES];
    // The resulting string is NUL-terminated and carries its own salt and cost settings, so
    // checking a password needs nothing but this string. The memory cost is a quarter of
    // libsodium's interactive limit.
    if (crypto_pwhash_str(digest, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE / 4) != 0) {
        throw std::runtime_error("out of memory while digesting the password");
    }
    SqliteConnection db(office);
    auto agent = db.prepare("UPDATE agents SET password_digest = ? WHERE login = 'cashier'");
    agent.bind(1, std::string_view(digest));
    agent.run();
    for (const auto& entry : pins) {
        // Splits at the first '=': for "Ann=1234" equals is 3, so the name is the first three
        // characters and the PIN starts at index 4. An entry must contain a '='.
        const auto equals = entry.find('=');
        auto employee = db.prepare("UPDATE employees SET pin = ? WHERE name = ?");
        employee.bind(1, std::string_view(entry).substr(equals + 1));
        employee.bind(2, std::string_view(entry).substr(0, equals));
        // An UPDATE that matches no employee is not an error in SQL, so a misspelt name passes
        // here unnoticed.
        employee.run();
    }
}

// The work is already done when this is called; it only judges the outcome. On failure the stage's
// name is the exception text, so the table shows where the day stopped.
void step(const char* what, bool done) {
    if (!done) {
        throw std::runtime_error(what);
    }
    std::fprintf(stderr, "day: %s\n", what);
}

}  // namespace

// A cashier's day at Main Street Store: login, session start with the opening count, a sale, a
// new customer, a switch to a cashier with a PIN and a sale by her, the closing count.
int runDay(const Options& given) {
    const std::string password = option(given, "password");
    const auto pins = options(given, "pin");
    // Every PIN given is stored, but the switch below uses the first one, so the list must not be
    // empty.
    if (pins.empty()) {
        throw std::invalid_argument("--pin NAME=PIN is needed");
    }
    // Runs outside the try block, so a failure here leaves runDay as an exception instead of
    // becoming a "no:" row.
    setSecrets(option(given, "backoffice-db"), password, pins);

    std::string reached = "yes";
    try {
        auto app = AppServices::standard();
        TillRig till(*app, {});
        const std::int64_t shop = 1;
        till.openShop("cashier", password, shop);
        // Reached only when openShop returned without throwing, hence the constant condition.
        step("login and session start", true);

        CashOpenBody opening;
        opening.openingCash = 100;
        opening.notes = "float";
        const auto opened = syncWait(CashControlBloc::submitOpening(app->flows(), shop, opening));
        // An empty result and an answer without success both count as failure.
        step("opening count", opened && opened->success);

        step("a sale", till.sell(1001, "4.2").orders.has_value());

        CustomerFormInputs inputs;
        inputs.name = "Reliability Customer";
        inputs.email = "reliability@example-shop.test";
        inputs.phone = "+1 555 0199";
        AddCustomerBloc customers(app->flows());
        auto created = syncWait(customers.createCustomer(inputs));
        // Also guards the dereference of created.data in the insert that follows.
        step("a customer created", created.status == Status::COMPLETED && created.data);
        syncWait(app->database().insertCustomer(*created.data));

        const std::string& pinned = pins.front();
        const std::string name = pinned.substr(0, pinned.find('='));
        std::optional<User> cashier;
        // A missing cashier list is treated as empty, so it fails at the next step instead of
        // here. If several users share the name, the last one is taken.
        for (const auto& user : till.users.cashiers().value_or(std::vector<User>{})) {
            if (user.name == name) {
                cashier = user;
            }
        }
        // Has to come before the switch, which dereferences cashier.
        step("the PIN cashier listed", cashier.has_value());
        const auto switched =
            syncWait(till.users.switchCashier(*cashier, pinned.substr(pinned.find('=') + 1)));
        step("a PIN switch", switched == UserProvider::PinCheck::Switched);
        step("a sale by her", till.sell(1002, "7.1").orders.has_value());

        const CashClose closing = syncWait(CashControlBloc::getCashCloseData(app->flows(), shop));
        step("the closing data", closing.succeeded());
        CashCloseBody counted;
        // The opening 100 plus the 4.2 and 7.1 passed to the two sales.
        counted.amount = 111.3;
        const auto closed = syncWait(CashControlBloc::submitClosing(app->flows(), shop, counted));
        step("the closing count", closed && closed->success);
        // Kept inside the try block, so an exception while draining also counts as a day that was
        // not completed.
        app->drain();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "day: stopped: %s\n", error.what());
        reached = std::string("no: ") + error.what();
    }
    row("7. scripted day (login, opening, sales, customer, PIN switch, close) completed", reached,
        "yes");
    // Zero is returned even when the day stopped early; the outcome is in the row, not in the exit
    // code.
    return 0;
}

}  // namespace pos::reliability
