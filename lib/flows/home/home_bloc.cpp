#include "flows/home/home_bloc.h"

#include <glib.h>

#include <exception>
#include <utility>

#include "async/delay.h"
#include "flows/home/pages_ahead.h"
#include "flows/request_messages.h"
#include "helper/number_format.h"
#include "helper/stored_decimal.h"
#include "models/records_without_id.h"
#include "storage/database/database_error.h"

namespace pos {

namespace {

// The offset of the page just handled has reached the total (an absent total counts as 0).
bool reachedTotal(const std::optional<std::int64_t>& total, std::int64_t offset) {
    return total != -1 && offset >= total.value_or(0);
}

// A page after the next one to store is asked only once a reply told the count, and only when
// the page before it would not end the download on that count.
bool mayAskAhead(const std::optional<std::int64_t>& total, std::int64_t offset) {
    return total != -1 && !reachedTotal(total, offset - HomeBloc::kPageSize);
}

// One page of products or customers, asked through `get`; empty when the request failed. Holds
// nothing of the bloc: a page asked ahead may be answered after the bloc is gone.
template <typename Reply>
Task<std::optional<Reply>> fetchPage(FlowServices services, std::int64_t offset,
                                     Task<Reply> (APIClient::*get)(std::string, std::string),
                                     const char* what) {
    try {
        const std::int64_t shopId = co_await services.prefs.getShopId();
        auto client = co_await services.dio.getClient();
        co_return co_await ((*client).*get)(std::to_string(shopId), std::to_string(offset));
    } catch (const std::exception& error) {
        g_debug("%s failed at offset %lld: %s", what, static_cast<long long>(offset), error.what());
    }
    co_return std::nullopt;
}

}  // namespace

HomeBloc::HomeBloc(FlowServices services) : services_(std::move(services)) {
    services_.db.shareCatalogue(products_);
    emitLoading();
    issue(getUOMList(false));
    issue(getCustomerFromServer());
}

Task<void> HomeBloc::getUOMList(bool refresh) {
    auto alive = guard_.token();
    ++generation_;
    FlowServices services = services_;
    Units units;
    bool unitsFailed = false;
    try {
        const std::int64_t shopId = co_await services.prefs.getShopId();
        auto client = co_await services.dio.getClient();
        units = (co_await client->getUOM(std::to_string(shopId))).uom;
    } catch (const std::exception& error) {
        g_debug("---> getUOMLISTError %s", error.what());
        unitsFailed = true;
    }
    if (!alive) {
        co_return;
    }
    if (unitsFailed) {
        co_await getProductsFromDatabase(std::nullopt, false);
    } else {
        co_await getProductsFromDatabase(std::move(units), refresh);
    }
}

Task<void> HomeBloc::getProductsFromDatabase(Units units, bool refresh) {
    // A newer load, or the bloc's end, stops the read of the whole catalogue still running.
    if (catalogueRead_) {
        catalogueRead_->store(true);
        catalogueRead_.reset();
    }
    if (refresh) {
        productOffset_ = 0;
        products_ = std::make_shared<std::vector<std::shared_ptr<Product>>>();
        services_.db.shareCatalogue(products_);
        emitLoading();
        co_await callTheAPI(std::move(units), true);
        co_return;
    }
    auto alive = guard_.token();
    MyDatabase& db = services_.db;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    catalogueRead_ = cancel;
    MyDatabase::SharedProducts stored;
    std::optional<std::int64_t> resumeAt;
    std::string unreadable;
    bool superseded = false;
    try {
        auto reading = db.getProductRecords(cancel);
        stored = co_await reading;
        auto unfinished = db.getCatalogueDownloadOffset();
        resumeAt = co_await unfinished;
    } catch (const SearchCancelled&) {
        superseded = true;
    } catch (const std::exception& error) {
        unreadable = pos::failureReason(db.file(), error);
    }
    if (!alive || superseded || cancel->load()) {
        co_return;
    }
    if (!unreadable.empty()) {
        // Never a download over a catalogue that cannot be read: the error says why, retry
        // reads again.
        g_message("products not read: %s", unreadable.c_str());
        readFailed_ = true;
        failureReason_ = std::move(unreadable);
        stream_.add(Response<ProductList>::error(kSomethingWentWrong));
        co_return;
    }
    readFailed_ = false;
    failureReason_.clear();
    if (stored.empty()) {
        co_await callTheAPI(std::move(units));
        co_return;
    }
    if (units) {
        for (auto& product : stored) {
            addUOM(*units, *product);
        }
    }
    products_ = std::make_shared<std::vector<std::shared_ptr<Product>>>(std::move(stored));
    services_.db.shareCatalogue(products_);
    if (!resumeAt) {
        emitProducts(true);
        co_return;
    }
    // A download that was cut off (closed, crashed, network lost) goes on where it stopped:
    // what was stored shows at once, the rest follows.
    productOffset_ = *resumeAt;
    emitProducts(false);
    co_await callTheAPI(std::move(units));
}

Task<void> HomeBloc::retryDownload() {
    if (readFailed_ && !downloading_) {
        readFailed_ = false;
        emitLoading();
        co_await getUOMList(false);
        co_return;
    }
    if (downloading_ || !gaveUp_) {
        co_return;
    }
    GaveUp resume = std::move(*gaveUp_);
    gaveUp_.reset();
    co_await callTheAPI(std::move(resume.units), resume.replaceStored);
}

Task<void> HomeBloc::callTheAPI(Units units, bool replaceStored) {
    auto alive = guard_.token();
    const int generation = generation_;
    FlowServices services = services_;
    int failures = 0;
    downloading_ = true;
    gaveUp_.reset();
    // Until this download's first reply tells the count, only its first page is asked.
    productTotal_ = -1;
    // Cleared on every way out while this download is the bloc's current one.
    struct Running {
        HomeBloc* bloc = nullptr;
        LifetimeGuard::Token alive;
        int generation = 0;
        ~Running() {
            if (alive && generation == bloc->generation_) {
                bloc->downloading_ = false;
            }
        }
    } running{this, alive, generation};
    PagesAhead<ProductResponse> pages(kPagesInFlight, kPageSize, [services](std::int64_t offset) {
        return fetchPage(services, offset, &APIClient::getProducts, "getProducts");
    });
    for (;;) {
        const std::int64_t offset = productOffset_;
        pages.fill(offset, [this](std::int64_t next) { return mayAskAhead(productTotal_, next); });
        std::optional<ProductResponse> reply = co_await pages.take();
        if (!alive || generation != generation_) {
            co_return;
        }
        PageOutcome outcome = PageOutcome::Failed;
        if (reply) {
            try {
                outcome = handleProductResponse(std::move(*reply), units, replaceStored);
            } catch (const std::exception& error) {
                g_debug("product page at offset %lld unusable: %s", static_cast<long long>(offset),
                        error.what());
            }
        }
        if (outcome == PageOutcome::Stop || outcome == PageOutcome::Last) {
            co_return;
        }
        if (outcome == PageOutcome::More) {
            failures = 0;
            continue;
        }
        if (++failures >= kPageAttempts) {
            // Searches find what was stored while the cashier decides whether to retry.
            issue(services.db.finishProductBulkLoad());
            gaveUp_ = GaveUp{units, replaceStored};
            downloading_ = false;
            stream_.add(Response<ProductList>::error(kSomethingWentWrong));
            co_return;
        }
        stream_.add(Response<ProductList>::error(kSomethingWentWrong));
        co_await delay(services.clock, kFirstRetryPause * (1 << (failures - 1)));
        if (!alive || generation != generation_) {
            co_return;
        }
        // Whatever cut this page off likely cut off pages asked beside it: one pause for all.
        pages.askAgainFailed();
    }
}

HomeBloc::PageOutcome HomeBloc::handleProductResponse(ProductResponse reply, const Units& units,
                                                      bool& replaceStored) {
    if (!reply.succeeded()) {
        issue(services_.db.finishProductBulkLoad());
        return PageOutcome::Stop;
    }
    std::vector<Product> page = std::move(reply.products).value_or(std::vector<Product>{});
    const bool emptyPage = page.empty();
    dropRecordsWithoutId(page, "products");
    for (auto& product : page) {
        product.unitTax = unitTax(product);
    }
    if (units) {
        addUOMList(*units, page);
    }
    productTotal_ = reply.productCount;
    issue(services_.db.insertProductPage(page, replaceStored));
    replaceStored = false;
    // No reserve to the exact size here: that would move the whole list at every page.
    for (auto& product : page) {
        products_->push_back(std::make_shared<Product>(std::move(product)));
    }
    // A server whose count runs ahead of its rows would otherwise be asked for ever.
    if (emptyPage || reachedTotal(productTotal_, productOffset_)) {
        issue(services_.db.setCatalogueDownloadOffset(std::nullopt));
        issue(services_.db.finishProductBulkLoad());
        emitProducts(true);
        return PageOutcome::Last;
    }
    productOffset_ += kPageSize;
    // Behind the page's rows in the database's order: the mark never runs ahead of them.
    issue(services_.db.setCatalogueDownloadOffset(productOffset_));
    emitProducts(false);
    return PageOutcome::More;
}

Task<void> HomeBloc::getCustomerFromServer() {
    auto alive = guard_.token();
    FlowServices services = services_;
    downloadingCustomers_ = true;
    struct Running {
        HomeBloc* bloc = nullptr;
        LifetimeGuard::Token alive;
        ~Running() {
            if (alive) {
                bloc->downloadingCustomers_ = false;
            }
        }
    } running{this, alive};
    PagesAhead<CustomerResponse> pages(kPagesInFlight, kPageSize, [services](std::int64_t offset) {
        return fetchPage(services, offset, &APIClient::getCustomers, "getCustomers");
    });
    for (;;) {
        pages.fill(customerOffset_,
                   [this](std::int64_t next) { return mayAskAhead(customerTotal_, next); });
        std::optional<CustomerResponse> reply = co_await pages.take();
        if (!alive || !reply || !handleCustomerResponse(std::move(*reply))) {
            co_return;
        }
    }
}

bool HomeBloc::handleCustomerResponse(CustomerResponse reply) {
    if (!reply.succeeded()) {
        return false;
    }
    customerTotal_ = reply.customerCount;
    std::vector<Customer> customers = std::move(reply.customers).value_or(std::vector<Customer>{});
    if (customers.empty()) {
        return false;
    }
    dropRecordsWithoutId(customers, "customers");
    issue(services_.db.insertCustomers(customers));
    if (reachedTotal(customerTotal_, customerOffset_)) {
        return false;
    }
    customerOffset_ += kPageSize;
    return true;
}

void HomeBloc::addUOMList(const std::vector<UOMModel>& units, std::vector<Product>& products) {
    for (auto& product : products) {
        addUOM(units, product);
    }
}

void HomeBloc::addUOM(const std::vector<UOMModel>& units, Product& product) {
    for (const auto& unit : units) {
        if (unit.id == product.id) {
            product.uomId = unit.id;
            product.uomName = unit.name;
            return;
        }
    }
}

std::string HomeBloc::unitTax(const Product& product) {
    const double inclusive = storedDecimal(product.priceTaxInclusive);
    const double unit = storedDecimal(product.unitPrice);
    return numberToText((inclusive - unit) / unit);
}

void HomeBloc::emitLoading() {
    stream_.add(Response<ProductList>::loading(kLoadingMessage));
}

void HomeBloc::emitProducts(bool last) {
    auto value = Response<ProductList>::completed(ProductList{products_, products_->size()});
    value.isLoading = last;
    stream_.add(std::move(value));
}

}  // namespace pos
