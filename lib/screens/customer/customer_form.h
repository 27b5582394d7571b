#pragma once

#include <gtkmm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "async/task.h"
#include "customWidgets/app_bar.h"
#include "customWidgets/rounded_button.h"
#include "engine/screen.h"
#include "flows/customer/customer_form_state.h"
#include "screens/splash/progress_ring.h"

namespace pos {

// The submit button: its width and corner radius animate together.
class CustomerFormButton : public RoundedButton {
  public:
    CustomerFormButton();
    // Moves to the look over the animation's time, or at once when animate is false.
    void lookTo(double width, double radius, bool animate);
    double width() const { return width_; }

  private:
    bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
    void apply(double width, double radius);

    double width_ = -1;
    double fromWidth_ = -1;
    double fromRadius_ = 0;
    double toWidth_ = -1;
    double toRadius_ = 0;
    std::int64_t start_ = -1;
    guint tickId_ = 0;
};

// The create and edit forms of a customer: the eight inputs under their labels, the country
// selector, and the submit button. Closes with std::optional<Customer> once the back office
// has accepted the customer; back closes it with nothing.
class CustomerForm : public Gtk::Box, public Screen {
  public:
    ~CustomerForm() override;

    CustomerFormState* state() { return state_.get(); }
    Gtk::Entry& input(CustomerFormInputs::Field field) {
        return entries_[static_cast<std::size_t>(field)];
    }
    Gtk::ComboBoxText& countrySelector() { return countries_; }
    CustomerFormButton& submitButton() { return *button_; }
    bool showsWaiting() const { return spinner_.get_visible(); }

    static constexpr double kStartRadius = 4;
    static constexpr double kCreateButtonWidth = 200;

  protected:
    // The create form without a customer, the edit form with the one it changes.
    explicit CustomerForm(std::optional<Customer> edited);

    void onAttached() override;
    void on_map() override;

  private:
    void refresh();
    void showCountries();
    Task<void> submit();
    double buttonWidth() const;

    std::optional<Customer> edited_;
    std::unique_ptr<CustomerFormState> state_;
    AppBar appBar_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 4};
    std::array<Gtk::Label, CustomerFormInputs::kFields.size()> labels_;
    std::array<Gtk::Entry, CustomerFormInputs::kFields.size()> entries_;
    Gtk::Label countryLabel_;
    Gtk::ComboBoxText countries_;
    Gtk::Box buttonBox_{Gtk::ORIENTATION_HORIZONTAL};
    CustomerFormButton* button_ = nullptr;
    ProgressRing spinner_;
    // Set while the form fills its own widgets, which is no input.
    bool filling_ = false;
    bool drawnPressed_ = false;
};

}  // namespace pos
