#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "async/task.h"
#include "models/category/category.h"
#include "models/customer/customer.h"
#include "models/holdCart/hold_cart_model.h"
#include "models/holdCart/stored_hold_cart.h"
#include "models/order/order_data.h"
#include "models/order/order_model.h"
#include "models/payment/payment.h"
#include "models/pricelist/price_list_item.h"
#include "models/product/product.h"
#include "models/splash/country.h"
#include "models/splash/user.h"
#include "storage/database/cart_shop.h"
#include "storage/database/database_health.h"
#include "storage/database/file_identity.h"
#include "storage/database/statement_queue.h"

namespace pos {

class PinDigestWorker;
struct PinDigestTracker;
struct ProductWriteFence;

// The one gateway to the till's local tables. Statements run on one worker thread in the order
// they were issued, so a read issued after a write that nobody waited for sees that write.
// Operations marked "issued" complete at once and only log a failure; the others complete
// (with the statement's failure, if any) once their statement has run and, for a write, is on
// disk.
class MyDatabase {
  public:
    static constexpr const char* kFileName = "ralmo_pos_database.db";

    // Opens `file` lazily, on the first statement. `setupSql` runs on every new connection
    // (tests use it to cap the file's size).
    explicit MyDatabase(std::filesystem::path file, std::string setupSql = {});
    MyDatabase(const MyDatabase&) = delete;
    MyDatabase& operator=(const MyDatabase&) = delete;
    // Runs and commits everything still queued.
    ~MyDatabase();

    // Completes once the file is open (created with its tables when new).
    Task<void> database();
    // Blocks until every statement issued so far has run and been committed (shutdown).
    void drain();

    const std::filesystem::path& file() const { return file_; }
    // Whether writes reach the file, as the writes so far found (main loop only).
    DatabaseHealth& health() { return *health_; }
    // Opens the file and proves it can be written; fails with the reason, path included.
    Task<void> checkHealth();
    // Tells the health state when the file at the path is no longer the file the till has open
    // (removed, or another renamed over it). Writes are refused from then on, before and after
    // their commit, so nothing confirmed is kept only in the lost file and nothing is written to
    // a new file at the path.
    Task<void> checkFile();
    static constexpr const char* kFileReplaced = "the database file was removed or replaced";
    // Test hook: SQLite's own read-only switch on the till's connection, a write failure that
    // works even where the tests run as root.
    Task<void> refuseWritesForTesting(bool refuse);

    // Set from the main loop when nobody wants a read's result any more (a newer keystroke, a
    // closed screen): a read not yet run is skipped and one running stops early.
    using SearchCancel = std::shared_ptr<std::atomic<bool>>;
    using SharedProducts = std::vector<std::shared_ptr<Product>>;

    // Reads of the products table run on connections of their own beside the ordered worker:
    // short lookups (a scan, a keystroke's first matches) on one, reads of the whole catalogue
    // or of every match on another, so neither a long read nor the till's other statements hold
    // up a scan. Each still waits for the product writes issued before it, so it sees them.

    Task<std::vector<Product>> getProducts();
    // The whole catalogue, each record made once and shared. Fails with SearchCancelled once
    // `cancel` is set.
    Task<SharedProducts> getProductRecords(SearchCancel cancel = {});
    // Fails with NotFoundError when no product carries the barcode.
    Task<Product> getProductFromBarcode(std::string barcode);
    // Products whose display_name or default_code contains the text (LIKE: `%` and `_` are
    // wildcards, ASCII letters match either case), by id. With a limit, only the first matches.
    Task<std::vector<Product>> getProductsQueryDefaultCode(
        std::string text, std::optional<std::size_t> limit = std::nullopt);
    Task<std::vector<Product>> getProductsQueryBarCode(
        std::string text, std::optional<std::size_t> limit = std::nullopt);
    // The same searches as shared records; a cancelled one completes with no records.
    enum class ProductSearch { NameOrCode, Barcode };
    Task<SharedProducts> searchProductRecords(ProductSearch by, std::string text,
                                              std::optional<std::size_t> limit,
                                              SearchCancel cancel = {});
    // The catalogue's records in memory, in id order as read or downloaded, for as long as
    // their owner keeps them: a search's every match is then these records, not copies.
    using Catalogue = std::vector<std::shared_ptr<Product>>;
    void shareCatalogue(std::weak_ptr<const Catalogue> catalogue) {
        catalogue_ = std::move(catalogue);
    }
    // Test hook: called on the long-read connection's thread each time a long read checks
    // whether it is still wanted (before its first row, then every few hundred rows).
    void setLongReadCheckForTesting(std::function<void()> check);
    Task<std::vector<Product>> getCartProducts();
    // The shop the cart is being sold at; absent before the first session start.
    Task<std::optional<CartShop>> getCartShop();
    Task<std::vector<Customer>> getCustomers();
    // Customers whose name, phone or street contains the text (LIKE, as for products), by id.
    // A cancelled search completes with an empty list.
    Task<std::vector<Customer>> getCustomersByKeword(std::string text, SearchCancel cancel = {});
    Task<std::vector<Category>> getCategories();
    Task<std::vector<PriceListItem>> getPriceList();
    Task<std::vector<Payment>> getPaymentMethods();
    Task<std::vector<User>> getUsers();
    Task<std::vector<Country>> getCountries();
    Task<std::vector<OrderModel>> getOrders();
    // Orders stamped from `from` to `to`, both included (microseconds since 1970).
    Task<std::vector<OrderModel>> getOrdersByDate(std::int64_t from, std::int64_t to);
    // The order rows as the history lists them: id, name, creation_date and status, without the
    // content, in stored order; by date, those stamped from `from` to `to`, both included.
    Task<std::vector<OrderData>> getOrderRows();
    Task<std::vector<OrderData>> getOrderRowsByDate(std::int64_t from, std::int64_t to);
    // The content of the order of that name; nothing when none is stored.
    Task<std::optional<OrderModel>> getOrder(std::string name);
    // What sending a stored order again needs: its status, content, and the request text it was
    // first sent with (absent for an order stored before these were kept).
    struct OrderToResend {
        std::string status;
        std::string content;
        std::optional<std::string> request;
    };
    Task<std::optional<OrderToResend>> getOrderToResend(std::string name);
    // The names of the "unsync" orders, oldest first.
    Task<std::vector<std::string>> getUnsyncOrderNames();
    Task<std::int64_t> countUnsyncOrders();
    // At least one product is stored.
    Task<bool> hasProducts();
    // In row order, each with its row id.
    Task<std::vector<StoredHoldCart>> getHoldCarts();
    // The order stamps stored from `from` up to but not including `to`, ascending.
    Task<std::vector<std::int64_t>> getOrderStamps(std::int64_t from, std::int64_t to);

    // Writes. Boolean-or-value fields of the records passed by non-const reference are turned
    // into "1" or "0" on the caller's record when the write is issued.
    Task<void> insertProducts(std::vector<Product>& products);  // issued
    // Issued. A page of a catalogue download, stored in one step while the search index is
    // suspended (searches scan the table meanwhile, with the same results); with replaceStored
    // the stored catalogue is deleted first, in the same step.
    Task<void> insertProductPage(std::vector<Product>& products, bool replaceStored = false);
    // Issued. A download's pages are all stored (or it stopped): the search index is built once
    // from the table. Nothing when no page suspended it.
    Task<void> finishProductBulkLoad();
    // The offset of the next product page while a catalogue download is unfinished; nothing
    // once it finished (or none ran). Written in turn with the pages, so it never runs ahead of
    // the products stored.
    Task<std::optional<std::int64_t>> getCatalogueDownloadOffset();
    Task<void> setCatalogueDownloadOffset(std::optional<std::int64_t> nextOffset);  // issued
    Task<void> deleteProduct();
    Task<void> insertCartProduct(Product& product);  // issued
    Task<void> updateCartProduct(const Product& product);
    Task<void> deleteCartProduct(std::int64_t id);
    Task<void> deleteCartTable();
    Task<void> setCartShop(CartShop shop);                                // issued
    Task<void> insertCustomers(std::vector<Customer>& customers);         // issued
    Task<void> insertCustomer(Customer& customer);                        // issued
    Task<void> updateCustomer(const Customer& customer);                  // issued
    Task<void> insertCategories(std::vector<Category>& categories);       // issued
    Task<void> insertPriceList(const std::vector<PriceListItem>& items);  // issued
    // Completes with the row id.
    Task<std::int64_t> insertPriceListItem(const PriceListItem& item);
    Task<void> insertPayments(const std::vector<Payment>& payments);  // issued
    // Issued. The cashiers not in `users` are removed. The rows are written at once, a PIN as a
    // marker that matches no PIN (NULL when the cashier has none); the digests are made afterwards
    // on a thread of their own, one at a time, and each replaces its marker when ready, so no
    // statement waits for them.
    Task<void> insertUsers(const std::vector<User>& users);
    // Complete once the digests of the PINs given so far (for that user, or for everyone) are
    // stored. A digest that could not be made leaves its marker, which matches no PIN.
    Task<void> pinDigestReady(std::int64_t userId);
    Task<void> pinDigestsReady();
    // Test hook: called on the digest thread with each digest made, before its write is queued.
    void setPinDigestMadeForTesting(std::function<void()> made);
    // The user's stored PIN once its digest is ready: the digest, or null for no PIN (or no
    // such user).
    Task<Json> getUserPin(std::int64_t userId);
    Task<void> insertCounty(std::vector<Country>& countries);  // issued
    // Fails before writing anything when creationDate is not a decimal integer.
    Task<void> insertOrder(std::string name, std::string creationDate, std::string status,
                           std::string content);
    // Stores a placed order, with the request text it is sent with, and empties the cart in one
    // transaction: after a crash either the sale is still in the cart or the order is stored,
    // never both.
    Task<void> insertOrderAndEmptyCart(std::string name, std::int64_t creationDate,
                                       std::string status, std::string content,
                                       std::optional<std::string> request = std::nullopt);
    Task<void> updateOrderStatus(std::string name, std::string status, std::string content);
    Task<void> insertHoldCartData(std::string date, std::string holdJson);
    // A cart parked as a held cart: the date it is kept under and the held cart's JSON text.
    struct ParkedCart {
        std::string date;
        std::string holdJson;
    };
    // Replaces the stored cart by `lines` in one transaction, first parking the cart as it was
    // (when `parked` is given) and deleting the held cart being put back (when `resumedRowId` is
    // given): after a crash every product is in the cart or in one held cart, never in both.
    // Boolean-or-value fields of the lines are turned into text as for insertCartProduct.
    Task<void> swapCart(std::optional<ParkedCart> parked, std::optional<std::int64_t> resumedRowId,
                        const SharedProducts& lines);
    // Deletes the held cart of that row only.
    Task<void> removeCartHold(std::int64_t rowId);

  private:
    using Work = StatementQueue::Work;

    // A write to the products table is counted, so that product reads issued after it wait
    // for it.
    enum class Table { Other, Products };
    template <typename T, typename Run>
    Task<T> awaited(const char* operation, StatementQueue::Kind kind, Run run,
                    Table table = Table::Other);
    void issued(const char* operation, Work work, Table table = Table::Other);
    // A read of the products table on one of their connections.
    template <typename T, typename Run>
    Task<T> productRead(const char* operation, StatementQueue& lane, Run run);
    std::unique_ptr<SqliteConnection> openProductReader();
    // On the worker, for every finished write: tells the health state about a failure, and
    // about the first success after failures.
    void reportWrite(std::exception_ptr error);
    // Worker: why a write must not land now (kFileReplaced); nothing while the file is the one
    // opened.
    std::exception_ptr fileReplaced() const;
    template <typename Record>
    Task<std::vector<Record>> readAll(const char* operation, std::string sql);
    // A product search through the index where it helps, else through a scan of the table.
    Task<SharedProducts> searchProducts(const char* operation, ProductSearch by, std::string text,
                                        std::optional<std::size_t> limit, SearchCancel cancel);
    // Every match: the ids read, then the records taken from the shared catalogue, or read when
    // it does not hold them all.
    Task<SharedProducts> searchEveryMatch(const char* operation, ProductSearch by, std::string text,
                                          SearchCancel cancel);

    std::filesystem::path file_;
    std::string setupSql_;
    bool customerSearchIndex_ = false;  // worker only
    // The file the worker opened; set before prepared_ and fixed from then on.
    std::optional<FileIdentity> openedFile_;
    std::shared_ptr<DatabaseHealth> health_ = std::make_shared<DatabaseHealth>();
    // Worker side: the last write reported failed.
    bool writesFailing_ = false;
    std::unique_ptr<StatementQueue> queue_;
    // Set by the worker once the file is open and its tables made: the product connections
    // open only then.
    std::atomic<bool> prepared_ = false;
    std::shared_ptr<ProductWriteFence> fence_;
    std::weak_ptr<const Catalogue> catalogue_;  // main loop only
    std::function<void()> longReadCheck_;       // main loop only; each long read takes a copy
    // Declared after the queue so that they stop first: a product read may still wait for it.
    std::unique_ptr<StatementQueue> lookups_;
    std::unique_ptr<StatementQueue> longReads_;
    // Main loop only: the digests still to be stored and who waits for them.
    std::shared_ptr<PinDigestTracker> pinTracker_;
    std::function<void()> pinDigestMade_;  // main loop only; each digest takes a copy
    // Declared after the queue so that it stops first: a digest in hand still reaches the queue.
    std::unique_ptr<PinDigestWorker> pinWorker_;
};

}  // namespace pos
