/*
 * Follows a translation from a JSON language file to the text a lookup returns. The fixture's
 * tests write files into a temporary directory that an AssetBundle reads; AppLocalizations loads
 * the file for its locale and answers by key, and the delegate joins building and loading in one
 * call. Loading is asynchronous, so the tests block on it with syncWait; until it has succeeded, a
 * lookup gives back the key. The last test needs no fixture and holds the shipped English file
 * against a fixed list of keys.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "async/sync_wait.h"
#include "helper/app_localizations.h"
#include "helper/app_localizations_delegate.h"
#include "helper/asset_bundle.h"
#include "support/temp_dir.h"

namespace pos {
namespace {

class LocalizationTest : public ::testing::Test {
  protected:
    // The file lands in languages/ directly under the bundle's root, while the bundle is asked for
    // keys that start with assets/, as fileKey() shows further down. create_directories accepts a
    // directory that is already there, so a test may call this several times.
    void writeLanguage(const std::string& code, const std::string& text) {
        std::filesystem::create_directories(dir_ / "languages");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a test loads it.
        std::ofstream(dir_ / ("languages/" + code + ".json")) << text;
    }

    // Has to stay above bundle_: members are initialised in the order they are declared, and
    // bundle_ takes its path from dir_.
    test::TempDir dir_;
    AssetBundle bundle_{dir_.path()};
};

TEST_F(LocalizationTest, TranslatesLoadedTextsAndFallsBackToTheKey) {
    writeLanguage("en", R"({"yes": "Yes", "qty": 5, "ratio": 1.5, "whole": 2.0, "flag": true,
                            "off": false, "gone": null, "nested": {"a": "b"}})");
    // The constructor reads nothing: the file is already in place here, yet the lookup below still
    // returns its key.
    AppLocalizations localizations(Locale("en"), bundle_);
    EXPECT_EQ(localizations.translate("yes"), "yes") << "before loading";

    ASSERT_TRUE(syncWait(localizations.load()));

    // Values that are not strings become text: 5 gives "5", 2.0 keeps its fraction as "2.0", and
    // the nested object comes out as compact JSON. A null counts as no translation, so "gone"
    // returns its own key just as the unknown "absent" does.
    const std::pair<const char*, const char*> cases[] = {
        {"yes", "Yes"},       {"qty", "5"},     {"ratio", "1.5"}, {"whole", "2.0"},
        {"flag", "true"},     {"off", "false"}, {"gone", "gone"}, {"nested", R"({"a":"b"})"},
        {"absent", "absent"},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(localizations.translate(key), text) << key;
    }
}

TEST_F(LocalizationTest, EveryLookupGoesToTheDebugLog) {
    writeLanguage("en", R"({"yes": "Yes"})");
    AppLocalizations localizations(Locale("en"), bundle_);
    // Loading comes before the handler is installed, so whatever it may log stays out of the list
    // compared below.
    syncWait(localizations.load());

    std::vector<std::string> logged;
    // GLib takes a plain C function pointer, so the lambda may not capture anything; the vector
    // reaches it through the user data pointer instead. The null domain stands for messages logged
    // without a domain of their own.
    const guint handler = g_log_set_handler(
        nullptr, G_LOG_LEVEL_DEBUG,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer lines) {
            static_cast<std::vector<std::string>*>(lines)->push_back(message);
        },
        &logged);
    localizations.translate("yes");
    localizations.translate("absent");
    // The handler holds a pointer to the local vector, so it has to go before the vector does; a
    // later debug message would otherwise write to a dead object.
    g_log_remove_handler(nullptr, handler);

    // What gets logged is the text handed back, not the key asked for: "Yes" for the hit, and the
    // key itself for the miss. Comparing whole vectors also fixes the order and allows one message
    // per lookup.
    EXPECT_EQ(logged, (std::vector<std::string>{"Yes", "absent"}));
}

TEST_F(LocalizationTest, LoadFailsOnAMissingOrNonObjectFile) {
    writeLanguage("fr", R"(["Oui", "Non"])");
    writeLanguage("de", R"({"yes": )");
    // Three ways to fail: es has no file, fr is valid JSON but an array, and de breaks off after
    // the colon. They share one exception type, and an object whose load failed can still be
    // asked, answering with the key.
    for (const char* code : {"es", "fr", "de"}) {
        AppLocalizations localizations(Locale(code), bundle_);
        EXPECT_THROW(syncWait(localizations.load()), TranslationLoadError) << code;
        EXPECT_EQ(localizations.translate("yes"), "yes");
    }
}

TEST_F(LocalizationTest, DeprecatedLanguageCodesReadTheCurrentFile) {
    writeLanguage("he", R"({"yes": "כן"})");
    // Only he.json exists, so the load succeeds only if iw was replaced before the path was built.
    // The country takes no part in the file name.
    AppLocalizations localizations(Locale("iw", "IL"), bundle_);
    EXPECT_EQ(localizations.fileKey(), "assets/languages/he.json");
    syncWait(localizations.load());
    EXPECT_EQ(localizations.translate("yes"), "כן");
}

TEST_F(LocalizationTest, DelegateSupportsTheSevenLanguagesAlone) {
    AppLocalizationsDelegate delegate(bundle_);
    for (const char* code : {"en", "ar", "es", "fr", "de", "it", "zh"}) {
        EXPECT_TRUE(delegate.isSupported(Locale(code))) << code;
    }
    // A known language is not enough: adding a country or a script makes the locale unsupported,
    // although plain en and zh are accepted above.
    EXPECT_FALSE(delegate.isSupported(Locale("en", "US")));
    EXPECT_FALSE(delegate.isSupported(Locale("zh", "", "Hans")));
    EXPECT_FALSE(delegate.isSupported(Locale("pt")));
    // Another delegate over the same bundle is no reason to load again.
    EXPECT_FALSE(delegate.shouldReload(AppLocalizationsDelegate(bundle_)));
}

TEST_F(LocalizationTest, DelegateCompletesWithALoadedTable) {
    writeLanguage("en", R"({"cancel": "Cancel"})");
    AppLocalizationsDelegate delegate(bundle_);
    // The delegate's task finishes only after the table is loaded, so the caller can translate at
    // once without calling load() itself.
    auto localizations = syncWait(delegate.load(Locale("en")));
    EXPECT_EQ(localizations->locale(), Locale("en"));
    EXPECT_EQ(localizations->translate("cancel"), "Cancel");

    // ar is a supported language, but no test file was written for it. The load error reaches the
    // caller instead of turning into an empty table.
    EXPECT_THROW(syncWait(delegate.load(Locale("ar"))), TranslationLoadError);
}

// The shipped English file carries exactly the keys the screens use, each with a text.
TEST(EnglishTranslationsTest, HoldsExactlyTheScreenKeys) {
    const std::set<std::string> expected{"addedToCart",
                                         "addNewCustomer",
                                         "amount",
                                         "amountPaidByCustomer",
                                         "amountReturned",
                                         "amtToBePaid",
                                         "cancel",
                                         "cartPage",
                                         "change",
                                         "changeCashier",
                                         "changePriceList",
                                         "clearAll",
                                         "close",
                                         "closeSession",
                                         "closingControl",
                                         "coinsBills",
                                         "confirm",
                                         "continueSelling",
                                         "counted",
                                         "country",
                                         "customer",
                                         "customerAccount",
                                         "customerDetails",
                                         "date",
                                         "del",
                                         "deleteHoldCart",
                                         "difference",
                                         "disc",
                                         "discard",
                                         "discount",
                                         "discounts",
                                         "done",
                                         "edit",
                                         "editCustomer",
                                         "emailPlaceholder",
                                         "emptyCart",
                                         "error",
                                         "expected",
                                         "holdCart",
                                         "holdCartDetailsPage",
                                         "invoice",
                                         "keepSessionOpen",
                                         "logout",
                                         "makePayment",
                                         "newOrder",
                                         "newTitle",
                                         "noCustomerFound",
                                         "noHoldCartItems",
                                         "noOrders",
                                         "noProducts",
                                         "notes",
                                         "offline",
                                         "online",
                                         "opening",
                                         "openingCash",
                                         "openingCashControl",
                                         "openSession",
                                         "order",
                                         "orderDetails",
                                         "orderId",
                                         "passwordPlaceholder",
                                         "payment",
                                         "paymentDetails",
                                         "paymentMethod",
                                         "paymentSummary",
                                         "pleaseEnterEmail",
                                         "pleaseEnterName",
                                         "pleaseEnterPhone",
                                         "pleaseFillField",
                                         "pleaseSelectCustomer",
                                         "preparingPOS",
                                         "price",
                                         "productDetails",
                                         "promptBarcode",
                                         "promptCity",
                                         "promptEmail",
                                         "promptName",
                                         "promptPhone",
                                         "promptPostcode",
                                         "promptStreet",
                                         "promptTax",
                                         "qty",
                                         "quantity",
                                         "resume",
                                         "returnAmount",
                                         "search",
                                         "selectCustomer",
                                         "selectDateRange",
                                         "selectOnePaymentOption",
                                         "shopList",
                                         "somethingWentWrong",
                                         "sunmiPrint",
                                         "syncOrder",
                                         "taxes",
                                         "tenderedAmountLessThanAmt",
                                         "total",
                                         "totalAmount",
                                         "totalAmountToBePaid",
                                         "unitPrice",
                                         "user",
                                         "wantToHoldThisCart",
                                         "wantToLogout",
                                         "withLabel",
                                         "yes"};
    // A set silently drops repeats, so a key listed twice would leave fewer entries than were
    // typed. Raise or lower this number together with the list.
    ASSERT_EQ(expected.size(), 104u);

    // The root is the assets directory of the source tree, and the key below still begins with
    // assets/, just as with the temporary bundle.
    AssetBundle bundle(std::filesystem::path(POS_SOURCE_DIR) / "assets");
    const auto file = nlohmann::json::parse(bundle.loadString("assets/languages/en.json"));
    std::set<std::string> keys;
    for (const auto& [key, text] : file.items()) {
        keys.insert(key);
        // The type test comes first because get<std::string>() throws on any other type, which
        // would end the test without naming the key.
        EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << key;
    }
    // Equality works in both directions: a key missing from the file fails, and so does one the
    // list does not know.
    EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace pos
