#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

namespace pos {

// A flat app-bar button showing an icon, with the label as its tooltip and accessible name.
void appBarButton(Gtk::Button& button, const std::string& name, Gtk::Image& icon,
                  const std::string& label);

// The back control of a screen pushed over another: an arrow at the start of its app bar.
class BackButton : public Gtk::Button {
  public:
    explicit BackButton(const std::function<void()>& onBack);
};

// The app bar of a screen pushed over another: the back control, the title, and the screen's
// own buttons packed at the end.
class AppBar : public Gtk::Box {
  public:
    AppBar(const std::string& title, const std::function<void()>& onBack);

    Gtk::Label& title() { return title_; }
    BackButton& back() { return back_; }

  private:
    BackButton back_;
    Gtk::Label title_;
};

}  // namespace pos
