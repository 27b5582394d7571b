/*
 * Registers the bundled fonts and then attaches the stylesheet to the default screen, once per
 * process. GTK must be initialised before Theme::load, since the screen is looked up there.
 */
#include "engine/theme.h"

#include <fontconfig/fontconfig.h>
#include <gtkmm.h>

#include <filesystem>

namespace pos {
namespace {

// Fonts registered with the application's font configuration can be named in CSS like
// installed ones.
void registerFonts(const std::filesystem::path& folder) {
    std::error_code error;
    // With an error code given, a missing folder yields the end iterator instead of an exception,
    // so the loop does not run and the stylesheet still loads.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto extension = entry.path().extension();
        if (extension != ".ttf" && extension != ".otf") {
            continue;
        }
        const auto file = entry.path().string();
        // The null configuration stands for fontconfig's current one.
        if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()))) {
            g_debug("Theme: the font %s could not be registered", file.c_str());
        }
    }
}

}  // namespace

void Theme::load(AssetBundle& assets) {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    registerFonts(assets.root() / "font");
    auto provider = Gtk::CssProvider::create();
    provider->load_from_path(assets.path("assets/theme/theme.css").string());
    Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), provider,
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace pos
