/*
 * Answers the read-only catalogue requests: categories, products, units, price lists and payment
 * methods. Each method reads the shop id and runs its query, then collects the rows in an array
 * that is moved into the reply under the key for that list. Categories and products come in pages
 * and can leave out their totals, while the other three send everything at once. Only price lists
 * and payment methods are narrowed to the shop.
 */
#include "catalogue_service.h"

#include "database.h"
#include "decimal_text.h"

namespace pos::backoffice {

using nlohmann::ordered_json;

namespace {

// For count(*) queries, which always yield exactly one row; that is why the result of step is not
// tested.
std::int64_t count(Database& db, const char* sql) {
    auto query = db.prepare(sql);
    query.step();
    return query.integer(0);
}

// An absent reference travels as false, as the server's other optional ids do.
ordered_json idOrFalse(const Statement& row, int column) {
    if (row.isNull(column)) {
        return false;
    }
    return row.integer(column);
}

}  // namespace

// productIds_ serves both the product total and the lookup of where a page starts.
CatalogueService::CatalogueService(Database& db, bool omitTotals)
    : db_(db), omitTotals_(omitTotals), productIds_(db, "products") {}

// The shop id is read but does not filter the list. Rows are ordered by id so that successive
// pages neither overlap nor skip as long as the table is unchanged.
ApiReply CatalogueService::categories(const ApiRequest& request) {
    readShopId(request);
    const Page page = readPage(request);
    auto reply = ApiReply::make(true, "Categories");
    // With totals omitted the key is missing altogether rather than zero, so a client has to find
    // the end of the list from the pages.
    if (!omitTotals_) {
        reply.body["category_count"] = count(db_, "SELECT count(*) FROM categories");
    }
    auto list = ordered_json::array();
    // Counting in a subquery keeps categories without products in the list, with a count of 0.
    auto query = db_.prepare(
        "SELECT c.id, c.name, c.parent_id, "
        "(SELECT count(*) FROM products p WHERE p.categ_id = c.id) "
        "FROM categories c ORDER BY c.id LIMIT ? OFFSET ?");
    query.bindAll(page.limit, page.offset);
    while (query.step()) {
        ordered_json category;
        category["id"] = query.integer(0);
        category["name"] = query.text(1);
        category["parent_id"] = idOrFalse(query, 2);
        category["product_count"] = query.integer(3);
        list.push_back(std::move(category));
    }
    reply.body["pos_categories"] = std::move(list);
    return reply;
}

// Pages by id instead of by SQL OFFSET. With ids 3, 7 and 9, an offset of 1 finds 7, and a limit
// of 2 then returns 7 and 9.
ApiReply CatalogueService::products(const ApiRequest& request) {
    readShopId(request);
    const Page page = readPage(request);
    auto reply = ApiReply::make(true, "Products");
    if (!omitTotals_) {
        reply.body["product_count"] = productIds_.size();
    }
    auto list = ordered_json::array();
    // A page starts at the id found at its offset, so a far page costs what the first does.
    const auto first = productIds_.at(page.offset);
    // The left join keeps a product whose unit is missing or unknown.
    auto query = db_.prepare(
        "SELECT p.id, p.uom_id, u.name, p.discount, p.to_weight, p.barcode, p.categ_id, "
        "p.has_image, p.list_price, p.tax_rate, p.name, p.default_code "
        "FROM products p LEFT JOIN uoms u ON u.id = p.uom_id WHERE p.id >= ? ORDER BY p.id "
        "LIMIT ?");
    // An offset past the last product finds no id; the limit of 0 then gives an empty page with a
    // normal success reply.
    query.bindAll(first.value_or(0), first ? page.limit : 0);
    while (query.step()) {
        const std::int64_t id = query.integer(0);
        const double price = query.real(8);
        const double rate = query.real(9);
        // The price is turned into text once and reused below, so the fields that carry it cannot
        // differ in formatting.
        const std::string priceText = decimalText(price);
        ordered_json product;
        product["id"] = id;
        product["uom_id"] = query.integer(1);
        product["unit_count"] = 1;
        // A product without a discount sends no such key at all, unlike the category, which is
        // sent as false.
        if (!query.isNull(3)) {
            product["discount"] = query.text(3);
        }
        product["uom_name"] = query.text(2);
        product["to_weight"] = query.integer(4) != 0;
        product["barcode"] = query.text(5);
        product["pos_categ_id"] = idOrFalse(query, 6);
        // The path begins with the prefix under which the server hands out pictures, and the base
        // URL comes from the request. Without an image the field is empty text.
        product["image_url"] =
            query.integer(7) ? request.baseUrl + "/images/products/" + std::to_string(id) + ".png"
                             : "";
        // A tax-free product sends the very same text for both prices.
        product["price_tax_inclusive"] =
            rate == 0.0 ? priceText : decimalText(roundCents(price * (1.0 + rate)));
        product["price_tax_exclusive"] = priceText;
        product["unitTax"] = decimalText(rate);
        product["unit_price"] = priceText;
        product["lst_price"] = priceText;
        product["display_name"] = query.text(10);
        product["default_code"] = query.text(11);
        list.push_back(std::move(product));
    }
    reply.body["products"] = std::move(list);
    return reply;
}

// Units are the same for every shop and are sent in one piece, without paging or a total.
ApiReply CatalogueService::units(const ApiRequest& request) {
    readShopId(request);
    auto reply = ApiReply::make(true, "Units of measure");
    auto list = ordered_json::array();
    auto query = db_.prepare("SELECT id, name FROM uoms ORDER BY id");
    while (query.step()) {
        list.push_back({{"id", query.integer(0)}, {"name", query.text(1)}});
    }
    reply.body["uom"] = std::move(list);
    return reply;
}

// Nests the items of each list under "data". Lists are matched through the link table, so one list
// can serve several shops, and a list without items is still sent with an empty array.
ApiReply CatalogueService::priceLists(const ApiRequest& request) {
    const std::int64_t shopId = readShopId(request);
    auto reply = ApiReply::make(true, "Price lists");
    auto lists = ordered_json::array();
    auto query = db_.prepare(
        "SELECT p.id, p.name FROM pricelists p JOIN shop_pricelists s ON s.pricelist_id = p.id "
        "WHERE s.shop_id = ? ORDER BY p.id");
    // Prepared once outside the loop and bound anew for each list, which saves compiling the same
    // SQL per list.
    auto items = db_.prepare(
        "SELECT product_id, price FROM pricelist_items WHERE pricelist_id = ? ORDER BY product_id");
    query.bindAll(shopId);
    while (query.step()) {
        auto data = ordered_json::array();
        items.bindAll(query.integer(0));
        while (items.step()) {
            data.push_back({{"productId", items.integer(0)}, {"price", items.real(1)}});
        }
        // Needed before the next round can bind another list id to the statement.
        items.reset();
        lists.push_back(
            {{"id", query.integer(0)}, {"name", query.text(1)}, {"data", std::move(data)}});
    }
    reply.body["pricelists"] = std::move(lists);
    return reply;
}

// The id and type sent here are the ones the cash count works with: it looks for "cash" and
// "pay_later" among the types. A shop without methods gets an empty array.
ApiReply CatalogueService::paymentMethods(const ApiRequest& request) {
    const std::int64_t shopId = readShopId(request);
    auto reply = ApiReply::make(true, "Payment methods");
    auto list = ordered_json::array();
    auto query =
        db_.prepare("SELECT id, name, type FROM payment_methods WHERE shop_id = ? ORDER BY id");
    query.bindAll(shopId);
    while (query.step()) {
        list.push_back(
            {{"id", query.integer(0)}, {"name", query.text(1)}, {"type", query.text(2)}});
    }
    reply.body["payments"] = std::move(list);
    return reply;
}

}  // namespace pos::backoffice
