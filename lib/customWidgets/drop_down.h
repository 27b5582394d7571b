#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pos {

// A drop-down selector: the closed face shows the chosen entry's text, the menu lists every
// entry (scrolling beyond its height limit) and draws the entries that read like the chosen
// one on the accent colour. Choosing an entry only reports it: the owner decides what is shown.
class DropDown : public Gtk::MenuButton {
  public:
    DropDown();

    // The entries and the one shown on the face (none: an empty face).
    void setEntries(std::vector<std::string> entries, std::optional<std::size_t> chosen);
    // The menu's height limit, asked for each time the menu opens.
    void setMenuHeightLimit(std::function<int()> limit) { limit_ = std::move(limit); }
    // What the choice is about; a screen reader reads it before the chosen entry.
    void setAccessibleLabel(std::string label);

    const std::vector<std::string>& entries() const { return entries_; }
    std::string faceText() const { return face_.get_text(); }
    // Entries drawn as the chosen one.
    std::vector<std::size_t> highlighted() const;
    bool menuOpen() const { return popover_.get_visible(); }
    int menuHeightLimit() const { return scroller_.get_max_content_height(); }

    // As a tap on the entry at the position does.
    void choose(std::size_t position);
    sigc::signal<void(std::size_t)>& signalChosen() { return chosen_; }

  protected:
    void on_toggled() override;

  private:
    std::vector<std::string> entries_;
    std::optional<std::size_t> shown_;
    std::function<int()> limit_;
    Gtk::Label face_;
    std::string accessibleLabel_;
    Gtk::Popover popover_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    sigc::signal<void(std::size_t)> chosen_;
};

}  // namespace pos
