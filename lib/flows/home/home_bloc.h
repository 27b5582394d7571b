#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "async/lifetime_guard.h"
#include "async/stream.h"
#include "async/task.h"
#include "flows/flow_services.h"
#include "models/customer/customer_response.h"
#include "models/product/product.h"
#include "models/product/product_response.h"
#include "models/product/uom_model.h"
#include "networking/response.h"

namespace pos {

// The products of a load so far: the flow's list only ever grows, so each value shares it and
// covers its first `count` entries instead of copying them.
struct ProductList {
    std::shared_ptr<const std::vector<std::shared_ptr<Product>>> items;
    std::size_t count = 0;

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const std::shared_ptr<Product>& operator[](std::size_t i) const { return (*items)[i]; }
    std::span<const std::shared_ptr<Product>> view() const {
        return items ? std::span(items->data(), count)
                     : std::span<const std::shared_ptr<Product>>();
    }
};

// The catalogue behind the product grid: units, products from the database or downloaded page
// by page into it, and the shop's customers downloaded into the database.
class HomeBloc {
  public:
    using Units = std::optional<std::vector<UOMModel>>;

    static constexpr std::int64_t kPageSize = 20;
    // A product page that keeps failing is tried this often in all, with doubling pauses.
    static constexpr int kPageAttempts = 5;
    static constexpr std::chrono::milliseconds kFirstRetryPause{1000};
    // Page requests kept running at once in each download, the page being stored included, so
    // the server answers the next pages while one is stored.
    static constexpr std::size_t kPagesInFlight = 3;

    // Emits the loading value, then starts the product flow and the customer download.
    explicit HomeBloc(FlowServices services);
    ~HomeBloc() {
        if (catalogueRead_) {
            catalogueRead_->store(true);
        }
        stream_.close();
    }
    HomeBloc(const HomeBloc&) = delete;
    HomeBloc& operator=(const HomeBloc&) = delete;

    Stream<Response<ProductList>>& stream() { return stream_; }

    // The product flow; refresh is the grid's sync button.
    Task<void> getUOMList(bool refresh);
    Task<void> getProductsFromDatabase(Units units, bool refresh);
    // Downloads from the product offset on. With replaceStored the stored catalogue is deleted
    // once the first page has arrived, just before that page is stored.
    Task<void> callTheAPI(Units units, bool replaceStored = false);
    Task<void> getCustomerFromServer();
    // Reads the stored catalogue again when that failed, else goes on with a download that gave
    // up after its failing page (the error bar's retry); nothing while a download runs or when
    // neither happened.
    Task<void> retryDownload();
    bool downloading() const { return downloading_; }
    // The customer download has not ended yet.
    bool downloadingCustomers() const { return downloadingCustomers_; }
    // Why the last error came, for support (the database's path and the system's words); ""
    // when it has no reason to give.
    const std::string& failureReason() const { return failureReason_; }

    // Each product takes the name of the first unit whose id is the product's own id.
    static void addUOMList(const std::vector<UOMModel>& units, std::vector<Product>& products);
    static void addUOM(const std::vector<UOMModel>& units, Product& product);
    // (tax-inclusive - unit price) / unit price, as number text; throws on a price that is not
    // a number.
    static std::string unitTax(const Product& product);

    std::int64_t productOffset() const { return productOffset_; }
    std::int64_t customerOffset() const { return customerOffset_; }

  private:
    enum class PageOutcome { Failed, Stop, Last, More };

    PageOutcome handleProductResponse(ProductResponse reply, const Units& units,
                                      bool& replaceStored);
    // True when another customer page follows.
    bool handleCustomerResponse(CustomerResponse reply);
    void emitLoading();
    void emitProducts(bool last);

    FlowServices services_;
    Stream<Response<ProductList>> stream_;
    std::int64_t productOffset_ = 0;
    // -1 until a page said; empty when the page did not say.
    std::optional<std::int64_t> productTotal_ = -1;
    std::int64_t customerOffset_ = 0;
    std::optional<std::int64_t> customerTotal_ = -1;
    std::shared_ptr<std::vector<std::shared_ptr<Product>>> products_ =
        std::make_shared<std::vector<std::shared_ptr<Product>>>();
    // Set to stop the read of the stored catalogue nobody waits for any more.
    MyDatabase::SearchCancel catalogueRead_;
    // A new product load makes the one still running stop.
    int generation_ = 0;
    bool downloading_ = false;
    bool downloadingCustomers_ = false;
    // What a download that gave up needs to go on from its failing page.
    struct GaveUp {
        Units units;
        bool replaceStored = false;
    };
    std::optional<GaveUp> gaveUp_;
    // The stored catalogue could not be read: retry reads it again.
    bool readFailed_ = false;
    std::string failureReason_;
    LifetimeGuard guard_;
};

}  // namespace pos
