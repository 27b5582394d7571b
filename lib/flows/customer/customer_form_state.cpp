/*
 * Drives a customer form from typed text to saved record. Setters change the inputs or the country
 * choice and emit the change signal, and inputs joins the text with the selector's country when it
 * is called. A button press checks the required inputs, then awaits an update when a customer is
 * being edited and a create otherwise. A failed save brings the button back, while a success
 * leaves it pressed.
 */
#include "flows/customer/customer_form_state.h"

#include <utility>

namespace pos {
namespace {

// A country id as a customer record carries it: a number, or [id, name]; none for false.
std::optional<std::int64_t> countryIdOf(const Json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_array() && !value.empty() && value[0].is_number_integer()) {
        return value[0].get<std::int64_t>();
    }
    return std::nullopt;
}

// countries() returns a reference, so the empty list must outlive the call.
const std::vector<Country>& noCountries() {
    static const std::vector<Country> none;
    return none;
}

}  // namespace

CustomerFormState::CustomerFormState(FlowServices services)
    : clock_(services.clock), addBloc_(services), editBloc_(services) {}

CustomerFormState::CustomerFormState(FlowServices services, Customer edited)
    : CustomerFormState(std::move(services)) {
    // The inputs are read before the customer is moved into edited_.
    inputs_ = CustomerFormInputs::from(edited);
    edited_ = std::move(edited);
}

void CustomerFormState::setText(Field field, std::string text) {
    inputs_.text(field) = std::move(text);
    notify();
}

void CustomerFormState::setCountries(std::vector<Country> countries) {
    countries_ = std::move(countries);
    notify();
}

const std::vector<Country>& CustomerFormState::countries() const {
    return countries_ ? *countries_ : noCountries();
}

std::optional<std::size_t> CustomerFormState::selectedCountryIndex() const {
    const auto& list = countries();
    if (list.empty()) {
        return std::nullopt;
    }
    auto indexOf = [&](std::optional<std::int64_t> id) -> std::optional<std::size_t> {
        // An absent id must match nothing; without the test on id it would equal a country that
        // has no id either.
        for (std::size_t i = 0; id && i < list.size(); ++i) {
            if (list[i].id == id) {
                return i;
            }
        }
        return std::nullopt;
    };
    // A chosen country missing from the list falls through to the first entry, not to the edited
    // customer's country.
    if (chosen_) {
        if (auto found = indexOf(chosen_->id)) {
            return found;
        }
    } else if (edited_) {
        auto id = countryIdOf(edited_->countryId);
        if (id && *id > 0) {
            if (auto found = indexOf(id)) {
                return found;
            }
        }
    }
    return 0;
}

void CustomerFormState::chooseCountry(std::size_t index) {
    if (index >= countries().size()) {
        return;
    }
    // A copy is kept rather than the index, so the choice is found again by id if setCountries
    // brings a different order.
    chosen_ = countries()[index];
    notify();
}

// Later checks overwrite earlier ones: with name and phone both empty, the phone message is
// returned. Only emptiness is tested, so a single space passes.
std::optional<std::string> CustomerFormState::validData() const {
    std::optional<std::string> message;
    if (inputs_.name.empty()) {
        message = "pleaseEnterName";
    }
    if (inputs_.email.empty()) {
        message = "pleaseEnterEmail";
    }
    if (inputs_.phone.empty()) {
        message = "pleaseEnterPhone";
    }
    return message;
}

CustomerFormInputs CustomerFormState::inputs() const {
    CustomerFormInputs sent = inputs_;
    auto index = selectedCountryIndex();
    sent.countryId = index ? countries()[*index].id.value_or(0) : 0;
    return sent;
}

std::string CustomerFormState::buttonLabel() const {
    if (pressed_) {
        return "";
    }
    return isEdit() ? kSaveLabel : kCreateLabel;
}

Task<CustomerFormState::Outcome> CustomerFormState::handleCreateButtonClick() {
    if (busy_) {
        co_return Outcome{};
    }
    if (auto message = validData()) {
        co_return Outcome{std::nullopt, std::move(message)};
    }
    // Taken before the wait, because the form may be destroyed while the request runs; after that
    // only the local reply may be used.
    auto alive = guard_.token();
    busy_ = true;
    pressed_ = true;
    waitingTimer_ = clock_.schedule(kWaitingDelay, [this] {
        waiting_ = true;
        notify();
    });
    notify();

    // The inputs are copied here, so text typed during the save is not part of this request.
    Task<Response<Customer>> saving = edited_ ? editBloc_.updateCustomer(edited_->id, inputs())
                                              : addBloc_.createCustomer(inputs());
    Response<Customer> reply = co_await saving;
    if (!alive) {
        co_return Outcome{reply.data, reply.message};
    }
    busy_ = false;
    // Stops a timer that has not fired yet from setting the waiting flag after the reply.
    waitingTimer_.cancel();
    if (reply.status == Status::COMPLETED) {
        co_return Outcome{std::move(reply.data), std::nullopt};
    }
    // Back to the button with everything typed, so the cashier can try again.
    pressed_ = false;
    waiting_ = false;
    notify();
    co_return Outcome{std::nullopt, reply.message.value_or(kCustomerSaveError)};
}

}  // namespace pos
