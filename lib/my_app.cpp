#include "my_app.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/theme.h"
#include "flows/paymentSelection/payment_block.h"
#include "helper/app_localizations_delegate.h"
#include "helper/locale_resolution.h"
#include "printing/printer_cash_drawer.h"
#include "providers/shared_state.h"
#include "screens/splash/splash_page.h"

namespace pos {
namespace {

std::vector<Locale> deviceLocales() {
    std::vector<Locale> locales;
    for (const gchar* const* name = g_get_language_names(); *name; ++name) {
        locales.emplace_back(*name);
    }
    return locales;
}

}  // namespace

MyApp::MyApp() : MyApp(Options{}) {}

MyApp::MyApp(Options options)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      options_(std::move(options)),
      frame_(*options_.clock, std::make_unique<ImageCache>([this](std::string url) {
          return ImageCache::httpFetch(services().transport())(std::move(url));
      })),
      localizations_(std::make_shared<AppLocalizations>(
          resolveAppLocale(deviceLocales(), appSupportedLocales()))),
      context_(
          frame_, scope_, [this]() -> AppServices& { return services(); },
          [this](const std::string& key) { return localizations_->translate(key); }) {
    if (!options_.firstScreen) {
        options_.firstScreen = [](ScreenContext&) { return std::make_unique<SplashPage>(); };
    }
    set_name("MyApp");
    // GLib takes the name once per process; screen tests build several roots.
    static const bool named = (g_set_application_name(kTitle), true);
    (void)named;
    Theme::load();
    provideSharedState(scope_, [this]() -> AppServices& { return services(); });
    // A cash sale opens the drawer of the receipt printer the settings name; a drawer that
    // stays shut is told to the cashier.
    scope_.provide<CashDrawer>([this]() -> std::unique_ptr<CashDrawer> {
        auto& app = services();
        auto drawer = std::make_unique<PrinterCashDrawer>(
            app.database(), receiptPrinterFromSettings(app.settings(), app.clock()));
        drawer->signalFailed().connect(
            [this](const std::string& problem) { context_.showSnackBar(problem, SnackKind::red); });
        return drawer;
    });
    frame_.navigator().setContext(&context_);
    pack_start(healthBar_, Gtk::PACK_SHRINK);
    pack_start(frame_, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    signal_hierarchy_changed().connect([this](Gtk::Widget*) { watchWindowClose(); });
    if (const char* screen = std::getenv("RALMOPOS_QUIT_AT_SCREEN")) {
        quitOnceScreenDrawn(screen);
    }
    issue(loadTranslationsThenShowFirstScreen());
}

// Start-up timing: the till prints one line once the named screen has been painted, and
// closes.
void MyApp::quitOnceScreenDrawn(std::string screenName) {
    quitAtScreen_ = std::move(screenName);
    signal_draw().connect(sigc::mem_fun(*this, &MyApp::afterDraw), true);
}

bool MyApp::afterDraw(const Cairo::RefPtr<Cairo::Context>&) {
    Gtk::Widget* top = frame_.navigator().top();
    if (quitAtScreen_.empty() || !top || top->get_name() != quitAtScreen_ || !top->get_mapped()) {
        return false;
    }
    std::printf("screen %s drawn\n", quitAtScreen_.c_str());
    std::fflush(stdout);
    quitAtScreen_.clear();
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
        window->close();
    }
    return false;
}

void MyApp::watchWindowClose() {
    windowDelete_.disconnect();
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
        windowDelete_ = window->signal_delete_event().connect(
            sigc::mem_fun(*this, &MyApp::onWindowDelete), false);
    }
}

bool MyApp::placing() {
    return scope_.isCreated<PaymentBlock>() && scope_.get<PaymentBlock>().isPlacing();
}

// A sale being placed is stored and sent (or timed out) before the window goes; the close is
// then done for the cashier.
bool MyApp::onWindowDelete(GdkEventAny*) {
    if (!placing()) {
        return false;
    }
    if (!closeOncePlaced_.connected()) {
        closeOncePlaced_ = Glib::signal_timeout().connect(
            [this] {
                if (placing()) {
                    return true;
                }
                if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
                    window->close();
                }
                return false;
            },
            50);
    }
    return true;
}

MyApp::~MyApp() {
    windowDelete_.disconnect();
    closeOncePlaced_.disconnect();
    // Screens and shared state go first: they may still issue writes that must be drained.
    frame_.navigator().setContext(nullptr);
}

AppServices& MyApp::services() {
    if (!services_) {
        services_ = options_.services();
        healthBar_.watch(services_->database().health());
    }
    return *services_;
}

Task<void> MyApp::loadTranslationsThenShowFirstScreen() {
    auto alive = guard_.token();
    try {
        auto loaded = co_await AppLocalizationsDelegate().load(localizations_->locale());
        if (!alive) {
            co_return;
        }
        localizations_ = std::move(loaded);
    } catch (const std::exception& failure) {
        // Screens still work: every text shows as its key.
        g_debug("translations not loaded: %s", failure.what());
    }
    if (!alive) {
        co_return;
    }
    issue(frame_.navigator().replaceAll(options_.firstScreen(context_)));
}

}  // namespace pos
