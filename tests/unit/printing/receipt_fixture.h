/*
 * Tests derive from the fixture, build an order with the free helpers, pass `services()` to the
 * code under test and read the PDF that comes back as plain text. `SetUp` fills in what a receipt
 * takes from stored state, and `TearDown` clears the currency, which outlives a test because it is
 * set through a static call. Every PDF reader writes the bytes to one file in the temporary folder
 * and runs an external tool on it. A tool that fails marks the test as failed but does not stop
 * it.
 */
#pragma once

// Receipts of fixed orders: a fresh database and preferences per test, the bundled assets and
// English texts, a clock standing at 2024-03-05 15:04:05 local time, and the PDF tools to read
// what was drawn.

#include <gtest/gtest.h>

#include <glib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "helper/date_format.h"
#include "helper/session_currency.h"
#include "models/loginModel/login_response.h"
#include "printing/receipt_services.h"
#include "storage/memory_credential_store.h"
#include "storage/shared_pref_store.h"
#include "support/shop_session.h"
#include "support/temp_dir.h"

namespace pos::test {

// The two discount values are independent: nothing here derives the amount from the rate, so a
// caller passes both in agreement. Every line gets quantity 1 and the same id "0".
inline Line makeLine(std::string name, std::string price, double discount = 0,
                     double discountAmount = 0) {
    Line line;
    line.displayName = std::move(name);
    line.priceUnit = std::move(price);
    line.qty = 1;
    line.discount = discount;
    line.discountAmount = discountAmount;
    line.id = "0";
    return line;
}

inline PaymentIds makePayment(double amount, std::int64_t method) {
    PaymentIds payment;
    payment.amount = amount;
    payment.paymentId = method;
    return payment;
}

class ReceiptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionCurrency::set("$", "before");
        settings.shopPhone = "+1 555 0100";
        settings.shopWeb = "shop.test";
        syncWait(texts.load());
        LoginResponse agent;
        agent.agentName = "Alice";
        syncWait(prefs.saveAgentData(agent));
        syncWait(db.insertPayments(cashAndCard()));
        customer.name = "Ann Lee";
        customer.phone = "555-0101";
    }
    // Callbacks still ready on the main context run here, while the members they may use are
    // alive. FALSE keeps the iteration from blocking, so the loop ends as soon as nothing is
    // ready.
    void TearDown() override {
        db.drain();
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        SessionCurrency::set("", "");
    }

    ReceiptServices services() { return {db, prefs, clock, settings, assets, texts}; }

    // An order of two lines paid with 20 in cash.
    static Order smallOrder() {
        Order order;
        order.id = "ORD-7";
        // The second line's 1.28 is 10 percent of 12.75, which is 1.275, rounded to the cent.
        order.lines = std::vector<Line>{makeLine("Espresso", "2.5"),
                                        makeLine("Chocolate chip cookie large", "12.75", 10, 1.28)};
        order.amountTotal = "14.97";
        order.paymentMethodId = std::vector<PaymentIds>{makePayment(20, 1)};
        order.paymentIds = order.paymentMethodId;
        // The change matches the payment and the total: 20 - 14.97 = 5.03. A test that alters
        // either must alter this too.
        order.amountReturn = 5.03;
        return order;
    }

    // The text of the PDF as laid out on its pages (one page, or all when page is 0).
    std::string pdfText(const std::string& pdf, int page = 0) {
        const auto file = writePdf(pdf);
        std::vector<std::string> args{"pdftotext", "-layout"};
        if (page > 0) {
            // The same number as first and last page limits the output to that page: page 2 gives
            // "-f 2 -l 2".
            args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
        }
        // The closing "-" sends the text to standard output, where `run` collects it.
        args.insert(args.end(), {file, "-"});
        return run(args);
    }

    int pdfPages(const std::string& pdf) {
        std::istringstream info(run({"pdfinfo", writePdf(pdf)}));
        for (std::string line; std::getline(info, line);) {
            if (line.starts_with("Pages:")) {
                // Six characters is the length of "Pages:"; `stoi` skips the blanks before the
                // number.
                return std::stoi(line.substr(6));
            }
        }
        ADD_FAILURE() << "pdfinfo gave no page count";
        return 0;
    }

    std::string pdfFonts(const std::string& pdf) { return run({"pdffonts", writePdf(pdf)}); }

    // The first line of the text holding every one of the parts, or "" when none does.
    static std::string lineWith(const std::string& text, std::vector<std::string> parts) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            bool all = true;
            // The parts may stand in any order on the line, but all on the same one, which ties a
            // label to its amount.
            for (const auto& part : parts) {
                all = all && line.find(part) != std::string::npos;
            }
            if (all) {
                return line;
            }
        }
        return "";
    }

    // Overlapping matches count, since the search resumes one character after the last hit: "aa"
    // is found twice in "aaa".
    static int count(const std::string& text, const std::string& part) {
        int found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }

    // Declared first so that it exists before the preferences and the database that live in it,
    // and is removed after both are destroyed.
    TempDir dir;
    FakeClock clock{fromLocal({2024, 3, 5, 15, 4, 5})};
    Settings settings;
    AssetBundle assets{std::filesystem::path(POS_SOURCE_DIR) / "assets"};
    AppLocalizations texts{Locale("en"), assets};
    MySharedPref prefs{
        std::make_shared<SharedPrefStore>(dir.path(), std::make_shared<MemoryCredentialStore>())};
    MyDatabase db{dir / "pos.db"};
    Customer customer;

  private:
    std::string writePdf(const std::string& pdf) {
        const auto file = (dir / "receipt.pdf").string();
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // tool opens it. Each call overwrites the previous PDF.
        std::ofstream(file, std::ios::binary) << pdf;
        return file;
    }

    static std::string run(const std::vector<std::string>& args) {
        // The pointers refer to the strings in `args`, which must stay unchanged until the program
        // has run. No shell is involved, so paths need no quoting.
        std::vector<char*> argv;
        for (const auto& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        gchar* out = nullptr;
        gchar* err = nullptr;
        gint status = 0;
        GError* error = nullptr;
        // The return value says only whether the program could be started; its exit status is
        // checked separately below.
        const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                      nullptr, &out, &err, &status, &error);
        std::string result = ran ? out : "";
        if (!ran) {
            ADD_FAILURE() << args[0] << ": " << error->message;
            g_error_free(error);
        } else if (!g_spawn_check_wait_status(status, nullptr)) {
            ADD_FAILURE() << args[0] << " failed: " << err;
        }
        g_free(out);
        g_free(err);
        return result;
    }
};

}  // namespace pos::test
