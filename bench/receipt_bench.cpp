// The receipt of a 200-line order: its PDF built (values read, laid out, drawn) and the first
// page of those bytes drawn for the preview, apart and together as the receipt page does it.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "async/fake_clock.h"
#include "async/sync_wait.h"
#include "helper/date_format.h"
#include "helper/session_currency.h"
#include "printing/invoice.h"
#include "printing/pdf_preview.h"
#include "storage/memory_credential_store.h"
#include "storage/shared_pref_store.h"

namespace {

constexpr int kLines = 200;

// Holds everything an invoice needs, prepared once so that the benchmarks time only building and
// drawing. The clock is fixed, so the time it gives does not vary between runs.
struct Till {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("ralmopos-receipt-bench-" + std::to_string(getpid()));
    pos::FakeClock clock{pos::fromLocal({2024, 3, 5, 15, 4, 5})};
    pos::Settings settings;
    pos::AssetBundle assets{std::filesystem::path(POS_SOURCE_DIR) / "assets"};
    pos::AppLocalizations texts{pos::Locale("en"), assets};
    std::unique_ptr<pos::MyDatabase> db;
    std::unique_ptr<pos::MySharedPref> prefs;
    pos::Order order;
    pos::Customer customer;

    Till() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The database and preferences are held by pointer because they may be opened only after
        // the folder has been emptied and created, which happens in this constructor body.
        db = std::make_unique<pos::MyDatabase>(folder / "pos.db");
        prefs = std::make_unique<pos::MySharedPref>(std::make_shared<pos::SharedPrefStore>(
            folder, std::make_shared<pos::MemoryCredentialStore>()));
        pos::SessionCurrency::set("€", "before");
        settings.shopPhone = "+1 555 0100";
        settings.shopWeb = "shop.test";
        pos::syncWait(texts.load());
        pos::Payment cash;
        cash.id = 1;
        cash.name = "Cash";
        const std::vector<pos::Payment> methods{cash};
        pos::syncWait(db->insertPayments(methods));
        std::vector<pos::Line> lines;
        for (int i = 0; i < kLines; ++i) {
            pos::Line line;
            line.displayName = "Product number " + std::to_string(i) + " with a longer name";
            line.priceUnit = "12.5";
            // Every third line, starting with the first, carries a discount, 67 of the 200. The
            // amount agrees with the rate: 10 percent of 12.5 is 1.25.
            line.discount = i % 3 == 0 ? 10.0 : 0.0;
            line.discountAmount = i % 3 == 0 ? 1.25 : 0.0;
            lines.push_back(line);
        }
        order.id = "ORD-1";
        order.lines = lines;
        order.amountTotal = "2416.75";
        pos::PaymentIds payment;
        payment.amount = 2500;
        // This id matches the Cash method stored above. The change below follows from the amounts:
        // 2500 paid less 2416.75 due leaves 83.25.
        payment.paymentId = 1;
        order.paymentMethodId = std::vector<pos::PaymentIds>{payment};
        order.amountReturn = 83.25;
        customer.name = "Ann Lee";
        customer.phone = "555-0101";
    }
    ~Till() {
        db->drain();
        std::filesystem::remove_all(folder);
    }

    std::string pdf() {
        return pos::syncWait(pos::generateInvoice(pos::PageFormat::A4, order, customer,
                                                  {*db, *prefs, clock, settings, assets, texts}));
    }
};

// Built on the first call and then shared, so benchmarks must not alter it. It is destroyed at
// process exit, which also removes the folder.
Till& till() {
    static Till shared;
    return shared;
}

void receiptPdf(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        size = till().pdf().size();
    }
    state.counters["kB"] = static_cast<double>(size) / 1024;
    // The counters are set after the loop, so the extra PDF built here to count pages is not
    // timed.
    state.counters["pages"] = pos::PdfPreview(till().pdf()).pageCount();
}

void previewFirstPage(benchmark::State& state) {
    // Built ahead of the loop, so that only opening the bytes and drawing the page are measured.
    const std::string pdf = till().pdf();
    for (auto _ : state) {
        pos::PdfPreview preview(pdf);
        benchmark::DoNotOptimize(preview.renderPage(0, pos::PdfPreview::kMaxWidth));
    }
}

void receiptPdfAndPreview(benchmark::State& state) {
    for (auto _ : state) {
        pos::PdfPreview preview(till().pdf());
        benchmark::DoNotOptimize(preview.renderPage(0, pos::PdfPreview::kMaxWidth));
    }
}

}  // namespace

// Wall-clock time is used where a PDF is built, because CPU time of the benchmark thread would
// miss waiting and work done on other threads.
BENCHMARK(receiptPdf)->Name("receipt PDF, 200 lines")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(previewFirstPage)->Name("preview, first page at 700")->Unit(benchmark::kMillisecond);
BENCHMARK(receiptPdfAndPreview)
    ->Name("PDF built and first page drawn")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
