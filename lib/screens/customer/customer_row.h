#pragma once

#include <gtkmm.h>

#include <cstddef>
#include <string>

#include "models/customer/customer.h"

namespace pos {

// One customer in the list: name, street and phone on one line with a small edit button (wide
// window), or one under another above an edit control (other windows). The selected row is
// drawn in the accent colour with white text.
class CustomerRow : public Gtk::EventBox {
  public:
    CustomerRow();

    void bind(std::size_t index, const Customer& customer, bool selected);
    void setSelected(bool selected);
    void setWide(bool wide);
    void setEditText(const std::string& text);

    bool wide() const { return wide_; }
    bool selected() const { return selected_; }
    std::size_t index() const { return index_; }
    const Gtk::Label& nameLabel() const { return wide_ ? wideName_ : name_; }
    Gtk::Button& editButton() { return wide_ ? wideEdit_ : edit_; }

    sigc::signal<void()>& signalTapped() { return tapped_; }
    sigc::signal<void()>& signalEdit() { return editPressed_; }

  protected:
    bool on_button_press_event(GdkEventButton* event) override;
    bool on_button_release_event(GdkEventButton* event) override;

  private:
    static void setIfChanged(Gtk::Label& label, const std::string& text);
    void rename();

    Gtk::Box wideBox_{Gtk::ORIENTATION_HORIZONTAL, 8};
    Gtk::Label wideName_;
    Gtk::Label wideStreet_;
    Gtk::Label widePhone_;
    Gtk::Button wideEdit_;

    Gtk::Box narrowBox_{Gtk::ORIENTATION_VERTICAL, 2};
    Gtk::Label name_;
    Gtk::Label street_;
    Gtk::Label phone_;
    Gtk::Separator divider_;
    Gtk::Button edit_;
    Gtk::Box editContent_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Label editText_;

    std::size_t index_ = 0;
    bool wide_ = true;
    bool selected_ = false;
    bool pressed_ = false;
    sigc::signal<void()> tapped_;
    sigc::signal<void()> editPressed_;
};

}  // namespace pos
