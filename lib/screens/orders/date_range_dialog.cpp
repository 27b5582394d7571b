/*
 * Shows a modal dialog with two calendars and returns the chosen range, or nothing when it is
 * cancelled. chooseDateRange() pushes a RangeDialog and awaits its closing; the dialog answers by
 * popping itself with a ChosenDays inside a std::any. Changes of day or month run check(), which
 * enables Save only for a valid range, and save() tests again because Enter and a double click
 * reach it without the button.
 */
#include "screens/orders/date_range_dialog.h"

#include <any>
#include <memory>
#include <utility>

#include "engine/navigator.h"

namespace pos {
namespace {

using std::chrono::year_month_day;

// GTK counts months from 0 and std::chrono from 1, hence the + 1. GTK gives day 0 when none is
// selected; the result is then not ok(), which callers have to test before they calculate with it.
year_month_day dayOf(const Gtk::Calendar& calendar) {
    guint year = 0;
    guint month = 0;
    guint day = 0;
    calendar.get_date(year, month, day);
    return std::chrono::year(static_cast<int>(year)) / std::chrono::month(month + 1) /
           std::chrono::day(day);
}

void showDay(Gtk::Calendar& calendar, year_month_day day) {
    // The month goes first, so that the day is chosen in the month it belongs to. March is passed
    // as 2.
    calendar.select_month(unsigned(day.month()) - 1, int(day.year()));
    calendar.select_day(unsigned(day.day()));
}

// Arrows move the chosen day itself, a day or a week at a time and across months, so the
// keyboard alone picks the range; other keys keep their usual meaning.
bool stepDay(Gtk::Calendar& calendar, guint keyval) {
    int step = 0;
    switch (keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            step = -1;
            break;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            step = 1;
            break;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            step = -7;
            break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            step = 7;
            break;
        default:
            return false;
    }
    const year_month_day day = dayOf(calendar);
    // Without a chosen day there is nothing to step from, and the key is left to the calendar.
    if (!day.ok()) {
        return false;
    }
    // Counting in sys_days carries over months and leap years: Up on 1 March 2024 takes away 7
    // days and gives 23 February 2024.
    showDay(calendar, year_month_day(std::chrono::sys_days(day) + std::chrono::days(step)));
    // True keeps the key from the calendar's own arrow handling.
    return true;
}

// The two calendars, their days checked against the offer before Save takes them.
class RangeDialog : public Gtk::Box {
  public:
    RangeDialog(Navigator& navigator, DateRangeOffer offer, bool sideBySide)
        : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
          navigator_(navigator),
          offer_(std::move(offer)),
          calendars_(sideBySide ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, 16) {
        set_name("dateRangeDialog");
        get_style_context()->add_class("pos-dialog");
        set_halign(Gtk::ALIGN_CENTER);
        set_valign(Gtk::ALIGN_CENTER);
        title_.set_text(offer_.title);
        title_.set_xalign(0.0F);
        title_.get_style_context()->add_class("pos-dialog-title");
        from_.set_name("rangeFirstDay");
        to_.set_name("rangeLastDay");
        from_.get_accessible()->set_name("First day");
        to_.get_accessible()->set_name("Last day");
        // The days are set before the signals are connected, so check() does not run on a
        // half-filled dialog; the constructor calls it once at the end.
        showDay(from_, offer_.first);
        showDay(to_, offer_.last);
        calendars_.pack_start(from_, Gtk::PACK_SHRINK);
        calendars_.pack_start(to_, Gtk::PACK_SHRINK);
        for (auto* calendar : {&from_, &to_}) {
            calendar->signal_day_selected().connect(sigc::mem_fun(*this, &RangeDialog::check));
            calendar->signal_month_changed().connect(sigc::mem_fun(*this, &RangeDialog::check));
            calendar->signal_day_selected_double_click().connect(
                sigc::mem_fun(*this, &RangeDialog::save));
            // The false connects this ahead of the calendar's default handler, which would
            // otherwise get the arrows first.
            calendar->signal_key_press_event().connect(
                [calendar](GdkEventKey* event) { return stepDay(*calendar, event->keyval); },
                false);
        }
        cancel_.set_label(offer_.cancel);
        cancel_.set_name("rangeCancel");
        cancel_.get_style_context()->add_class("pos-outlined-button");
        // Popping without a value is what chooseDateRange() reads as no choice.
        cancel_.signal_clicked().connect([this] { navigator_.pop(); });
        save_.set_label(offer_.save);
        save_.set_name("rangeSave");
        save_.get_style_context()->add_class("pos-accent-button");
        save_.signal_clicked().connect(sigc::mem_fun(*this, &RangeDialog::save));
        buttons_.set_halign(Gtk::ALIGN_END);
        buttons_.pack_start(cancel_, Gtk::PACK_SHRINK);
        buttons_.pack_start(save_, Gtk::PACK_SHRINK);
        pack_start(title_, Gtk::PACK_SHRINK);
        pack_start(calendars_, Gtk::PACK_SHRINK);
        pack_start(buttons_, Gtk::PACK_SHRINK);
        // Enter saves from the dialog unless Cancel has the focus, where it is left to that
        // button. With an invalid range the key is still taken, but save() does nothing and the
        // dialog stays open.
        signal_key_press_event().connect(
            [this](GdkEventKey* event) {
                if ((event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) &&
                    !cancel_.has_focus()) {
                    save();
                    return true;
                }
                return false;
            },
            false);
        check();
        show_all();
    }

  private:
    // Both ends are inclusive: the same day in both calendars is a valid range of one day, and the
    // offer's first and last selectable days may be chosen.
    bool valid() const {
        const auto first = dayOf(from_);
        const auto last = dayOf(to_);
        return first.ok() && last.ok() && first <= last && first >= offer_.firstSelectable &&
               last <= offer_.lastSelectable;
    }

    void check() { save_.set_sensitive(valid()); }

    void save() {
        if (valid()) {
            // The receiver has to cast to exactly this type; anything else would count as
            // cancelled.
            navigator_.pop(std::any(ChosenDays{dayOf(from_), dayOf(to_)}));
        }
    }

    // Held by reference, so the navigator has to outlive the dialog.
    Navigator& navigator_;
    DateRangeOffer offer_;
    Gtk::Label title_;
    Gtk::Box calendars_;
    Gtk::Calendar from_;
    Gtk::Calendar to_;
    Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
    Gtk::Button cancel_;
    Gtk::Button save_;
};

}  // namespace

Task<std::optional<ChosenDays>> chooseDateRange(Navigator& navigator, DateRangeOffer offer,
                                                bool sideBySide) {
    auto closing =
        navigator.push(std::make_unique<RangeDialog>(navigator, std::move(offer), sideBySide),
                       RouteOptions{.modal = true});
    const std::any answer = co_await closing;
    // Given a pointer, any_cast returns null for an empty answer or another type instead of
    // throwing, so a cancelled dialog ends in nullopt.
    if (const auto* days = std::any_cast<ChosenDays>(&answer)) {
        co_return *days;
    }
    co_return std::nullopt;
}

}  // namespace pos
