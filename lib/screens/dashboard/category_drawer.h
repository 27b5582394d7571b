#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace pos {

class CategoryProvider;

// The side panel that picks the grid's category, over a dimmed screen; a tap beside it closes it.
class CategoryDrawer : public Gtk::EventBox {
  public:
    static constexpr int kWidth = 304;
    static constexpr int kRowHeight = 40;

    CategoryDrawer();
    ~CategoryDrawer() override;

    void attach(CategoryProvider& categories);
    // The control that opens the drawer (it lives as long as the drawer): the keyboard focus
    // goes back to it when the drawer closes.
    void setOpener(Gtk::Widget& opener) { opener_ = &opener; }
    // Emitted with true as the drawer opens and false as it closes, before the focus moves.
    sigc::signal<void(bool)>& signalOpenChanged() { return openChanged_; }
    void open();
    void close();
    bool isOpen() const { return get_visible(); }

  protected:
    bool on_button_press_event(GdkEventButton* event) override;
    // Tab goes round the rows while the drawer is open.
    bool on_focus(Gtk::DirectionType direction) override;

  private:
    void rebuildRows();
    void showRows();
    void choose(std::size_t position);

    CategoryProvider* categories_ = nullptr;
    Gtk::Revealer revealer_;
    Gtk::EventBox panelEvents_;
    Gtk::Box panel_{Gtk::ORIENTATION_VERTICAL};
    Gtk::Label title_{"Categories"};
    Gtk::ScrolledWindow scroll_;
    Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL};
    std::vector<std::unique_ptr<Gtk::Button>> rowButtons_;
    Gtk::Widget* opener_ = nullptr;
    sigc::signal<void(bool)> openChanged_;
    sigc::connection changed_;
};

}  // namespace pos
