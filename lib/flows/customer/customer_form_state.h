#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "async/clock.h"
#include "async/lifetime_guard.h"
#include "async/task.h"
#include "flows/customer/add_customer_bloc.h"
#include "flows/customer/customer_form_inputs.h"
#include "flows/customer/edit_customer_bloc.h"
#include "flows/flow_services.h"
#include "models/splash/country.h"

namespace pos {

// What the create and edit forms show and how a press of their button unfolds: the inputs, the
// country choice, the check of the required inputs, the button turning into a circle and the
// waiting flag once the reply is late. Time comes from the injected clock.
class CustomerFormState {
  public:
    using Field = CustomerFormInputs::Field;

    static constexpr const char* kCreateLabel = "Create";
    static constexpr const char* kSaveLabel = "save";
    static constexpr std::chrono::milliseconds kAnimation{600};
    static constexpr std::chrono::milliseconds kWaitingDelay{500};
    static constexpr double kPressedRadius = 100;
    static constexpr double kEditButtonWidth = 98;
    static constexpr double kPressedEditButtonWidth = 30;

    // What a press of the button came to.
    struct Outcome {
        // Close the form and hand this record to the customer list.
        std::optional<Customer> saved;
        // Show in a red snack bar: a translation key, or the back office's own words.
        std::optional<std::string> message;
    };

    // The create form: every input empty.
    explicit CustomerFormState(FlowServices services);
    // The edit form: the inputs start from the customer's stored values.
    CustomerFormState(FlowServices services, Customer edited);
    CustomerFormState(const CustomerFormState&) = delete;
    CustomerFormState& operator=(const CustomerFormState&) = delete;

    bool isEdit() const { return edited_.has_value(); }
    const char* titleKey() const { return isEdit() ? "editCustomer" : "addNewCustomer"; }

    const std::string& text(Field field) const { return inputs_.text(field); }
    void setText(Field field, std::string text);

    // The shared country list, once it has been loaded; no selector is shown before.
    void setCountries(std::vector<Country> countries);
    bool hasCountries() const { return countries_.has_value(); }
    const std::vector<Country>& countries() const;
    // The country the selector shows: the one chosen, else the starting choice (the edited
    // customer's country when it is in the list, else the first); none for an empty list.
    std::optional<std::size_t> selectedCountryIndex() const;
    void chooseCountry(std::size_t index);

    // The message of the last failing check of the required inputs; none when they are there.
    std::optional<std::string> validData() const;
    // The inputs as they would be sent now.
    CustomerFormInputs inputs() const;

    // The submit button. No outcome while a save is running.
    Task<Outcome> handleCreateButtonClick();

    bool isPressed() const { return pressed_; }
    bool isWaiting() const { return waiting_; }
    // "" while pressed.
    std::string buttonLabel() const;

    // Emitted after every change the form draws.
    sigc::signal<void()>& signalChanged() { return changed_; }

  private:
    void notify() { changed_.emit(); }

    Clock& clock_;
    AddCustomerBloc addBloc_;
    EditCustomerBloc editBloc_;
    std::optional<Customer> edited_;
    CustomerFormInputs inputs_;
    std::optional<std::vector<Country>> countries_;
    std::optional<Country> chosen_;
    bool pressed_ = false;
    bool waiting_ = false;
    bool busy_ = false;
    Timer waitingTimer_;
    sigc::signal<void()> changed_;
    LifetimeGuard guard_;
};

}  // namespace pos
