#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/screen.h"
#include "models/balanceModel/cash_open_body.h"

namespace pos {

class CashCount;

// The outlined notes of a cash count: up to 8 lines in a 100 pixel box, with a hint while empty.
// Text set from the count is not typing: only the cashier's edits reach onTyped.
class NotesField : public Gtk::Overlay {
  public:
    NotesField(const std::string& name, std::function<void(std::string)> onTyped);

    void setHint(const std::string& hint);
    void show(const std::string& text);
    std::string text() const;
    Gtk::TextView& view() { return view_; }

  private:
    void showHint();

    std::function<void(std::string)> onTyped_;
    Gtk::ScrolledWindow scroll_;
    Gtk::TextView view_;
    Gtk::Label hint_;
    bool showing_ = false;
};

// A text field bound to a count's text: the cashier's edits go to `onTyped`, which says whether
// the count took them; a refused edit puts the count's text back.
class CashField : public Gtk::Entry {
  public:
    CashField(const std::string& name, std::function<bool(const std::string&)> onTyped);

    void show(const std::string& text);

  private:
    std::function<bool(const std::string&)> onTyped_;
    std::string shown_;
    bool showing_ = false;
};

// The count per coin and bill over a cash dialog or the closing screen. It works on the root's
// opening or closing count; a tap beside it or Escape closes it with the counts kept.
class CountingDialog : public Gtk::Box, public Screen {
  public:
    enum class Which { opening, closing };

    explicit CountingDialog(Which which);

  protected:
    void onAttached() override;
    void onDetached() override;

  private:
    void refresh();
    void close(bool confirmed);

    Which which_;
    CashCount* count_ = nullptr;
    bool closedByButton_ = false;
    Gtk::Label title_;
    Gtk::ScrolledWindow gridBox_;
    Gtk::Grid grid_;
    std::vector<CashField*> fields_;
    Gtk::Label total_;
    Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Button confirm_;
    Gtk::Button discard_;
};

// The opening count asked for before selling when the session was just opened. Only a
// successful submission closes it: neither Escape nor a tap beside it does.
class OpeningBalanceDialog : public Gtk::Box, public Screen {
  public:
    using Submit = std::function<void(CashOpenBody)>;

    explicit OpeningBalanceDialog(Submit submit);

  protected:
    void onAttached() override;

  private:
    void refresh();
    void openSession();

    Submit submit_;
    Gtk::Label title_;
    Gtk::Box amountRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Label amountLabel_;
    CashField amount_;
    Gtk::Button countButton_;
    NotesField notes_;
    Gtk::Button openSession_;
};

}  // namespace pos
