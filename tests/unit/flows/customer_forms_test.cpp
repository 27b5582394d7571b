/*
 * Covers the customer form from typed inputs to the record handed back, for adding and for
 * editing. A state built with a Customer edits it, and one built without creates a new one; both
 * run through handleCreateButtonClick, which checks the inputs, sends the request and yields an
 * Outcome with a saved record or a message. Tests that need replies call startOffice() before
 * services(), while checks that need no server use offline(). Turning a reply into an outcome is
 * also tested directly through customerSaveOutcome, without a form or a network.
 */
#include "flows/customer/customer_form_state.h"

#include <gtest/gtest.h>

#include "flow_fixture.h"

namespace pos {
namespace {

using namespace std::chrono_literals;
using test::FlowTest;
using Field = CustomerFormInputs::Field;
using Outcome = CustomerFormState::Outcome;

// Stands in for the login key source that the CustomDio constructor asks for; the offline services
// have no session to take one from.
Task<std::string> noLoginKey() {
    co_return "";
}

Country country(std::int64_t id, std::string name) {
    Country c;
    c.id = id;
    c.name = std::move(name);
    return c;
}

struct CustomerFormTest : FlowTest {
    // Services whose server nobody answers: for what must never reach it.
    FlowServices offline() {
        Settings settings;
        // Points at a port of the local machine where no office runs, so a form built on these
        // services cannot obtain a saved record by accident.
        settings.serverBaseUrl = "http://127.0.0.1:9";
        return {CustomDio(settings, noLoginKey, transport), prefs, db, clock};
    }

    // Fills the three inputs the form requires. The optional ones are left for the tests to set by
    // themselves.
    static void fill(CustomerFormState& form, std::string name, std::string email,
                     std::string phone) {
        form.setText(Field::Name, std::move(name));
        form.setText(Field::Email, std::move(email));
        form.setText(Field::Phone, std::move(phone));
    }

    Outcome submit(CustomerFormState& form) {
        // The task has to be kept in a variable while the loop runs, and its result is read once
        // isDone() is true.
        auto pending = form.handleCreateButtonClick();
        runUntil([&] { return pending.isDone(); }, "the save");
        return pending.result();
    }

    test::RecordedRequest lastRequest() const {
        auto requests = office->requests();
        // EXPECT does not leave the function, so the next line has to cover the empty list itself:
        // back() on an empty vector is undefined.
        EXPECT_FALSE(requests.empty());
        return requests.empty() ? test::RecordedRequest{} : requests.back();
    }
};

TEST_F(CustomerFormTest, RequiredInputsAreCheckedAndTheLastFailingOneIsSaid) {
    struct Case {
        const char* name;
        const char* email;
        const char* phone;
        // No message means that the inputs are valid.
        std::optional<std::string> message;
    };
    // A missing phone is reported ahead of a missing name or email, so the first two cases give
    // the same message although the second has an email.
    const Case cases[] = {
        {"", "", "", "pleaseEnterPhone"},        {"", "a@b.c", "", "pleaseEnterPhone"},
        {"", "a@b.c", "555", "pleaseEnterName"}, {"Ann", "", "555", "pleaseEnterEmail"},
        {"Ann", "a@b.c", "555", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.email + "|" + c.phone);
        CustomerFormState form(offline());
        fill(form, c.name, c.email, c.phone);
        EXPECT_EQ(form.validData(), c.message);
    }
    // Nothing is sent when an input is missing.
    CustomerFormState form(offline());
    fill(form, "", "a@b.c", "");
    Outcome outcome = submit(form);
    // The message is the form's own check and not a failed request, which shows that the save
    // stopped before sending.
    EXPECT_EQ(outcome.message, "pleaseEnterPhone");
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(form.isPressed());
}

TEST_F(CustomerFormTest, CountrySelectorsStartFromTheirChoice) {
    const std::vector<Country> list{country(1, "Austria"), country(2, "Belgium"),
                                    country(3, "Chile")};
    struct Case {
        const char* what;
        // The country is raw JSON because it comes in several shapes: a number, an [id, name]
        // pair, or false for none.
        std::optional<Json> editedCountry;  // none: the add form
        std::vector<Country> countries;
        std::optional<std::size_t> index;
        std::int64_t sent;
    };
    // An unset or unknown country falls back to the first of the list, index 0 with id 1. Only the
    // empty list leaves no selection, and then id 0 is sent.
    const Case cases[] = {
        {"add form", std::nullopt, list, 0, 1},
        {"edit, country in the list", Json(3), list, 2, 3},
        {"edit, country as [id, name]", Json::array({2, "Belgium"}), list, 1, 2},
        {"edit, no country", Json(false), list, 0, 1},
        {"edit, country 0", Json(0), list, 0, 1},
        {"edit, country not in the list", Json(9), list, 0, 1},
        {"add form, empty list", std::nullopt, {}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CustomerFormState> form;
        if (c.editedCountry) {
            Customer edited;
            edited.id = 4;
            edited.countryId = *c.editedCountry;
            form = std::make_unique<CustomerFormState>(offline(), edited);
        } else {
            form = std::make_unique<CustomerFormState>(offline());
        }
        // The list arrives separately from the form, so until setCountries runs there is nothing
        // to choose from.
        EXPECT_FALSE(form->hasCountries());
        form->setCountries(c.countries);
        EXPECT_EQ(form->selectedCountryIndex(), c.index);
        EXPECT_EQ(form->inputs().countryId, c.sent);
    }
    CustomerFormState form(offline());
    form.setCountries(list);
    // The argument is a position in the list and not a country id: position 1 is Belgium, whose id
    // is 2.
    form.chooseCountry(1);
    EXPECT_EQ(form.inputs().countryId, 2);
}

TEST_F(CustomerFormTest, CreateSendsTheFormInKeyOrderAndReturnsTheAcceptedRecord) {
    startOffice();
    CustomerFormState form(services());
    form.setCountries({country(1, "Austria"), country(2, "Belgium")});
    form.chooseCountry(1);
    fill(form, "Ann Berg", "ann@example.com", "+1 555 0100");
    form.setText(Field::Street, "Mill Lane 4");
    form.setText(Field::City, "Springfield");
    form.setText(Field::Postcode, "12345");
    form.setText(Field::Barcode, "CUST-1");
    form.setText(Field::Tax, "BE0123");
    EXPECT_EQ(form.buttonLabel(), "Create");

    Outcome outcome = submit(form);
    ASSERT_TRUE(outcome.saved) << outcome.message.value_or("");
    auto request = lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/tessaro/pos/customer/create");
    // Compared as text, so the order of the keys counts as well as their values. The three raw
    // strings are joined by the compiler into one.
    EXPECT_EQ(request.body,
              R"({"zip":"12345","city":"Springfield","barcode":"CUST-1","vat":"BE0123",)"
              R"("phone":"+1 555 0100","street":"Mill Lane 4","country_id":2,"name":"Ann Berg",)"
              R"("email":"ann@example.com"})");
    const Customer& saved = *outcome.saved;
    // The id is given out by the back office, so the test asks for a positive one and not for a
    // certain number.
    EXPECT_GT(saved.id.value_or(0), 0);
    EXPECT_EQ(saved.syncStatus, "synced");
    EXPECT_EQ(saved.street, "Mill Lane 4");
    EXPECT_EQ(saved.city, "Springfield");
    EXPECT_EQ(saved.zip, "12345");
    EXPECT_EQ(saved.phone, "+1 555 0100");
    // The form has a single phone input, and its text ends up in both fields of the new record.
    EXPECT_EQ(saved.mobile, "+1 555 0100");
    EXPECT_EQ(saved.countryId, 2);
    // The form stores nothing; the customer list does.
    settle();
    // Pending work is settled first; otherwise a late write to the database could slip past this
    // check.
    EXPECT_TRUE(syncWait(db.getCustomers()).empty());
}

// The edit form shows the customer's stored values and sends what it shows: a changed name
// alone keeps street, city, postcode, tax id and barcode on the back office.
TEST_F(CustomerFormTest, EditStartsFromTheStoredValuesAndSendsWhatItShows) {
    startOffice();
    CustomerFormState create(services());
    fill(create, "Tom Lake", "tom@example.com", "555-0199");
    create.setText(Field::Street, "Harbour Road 1");
    create.setText(Field::City, "Portsmouth");
    create.setText(Field::Postcode, "PO1");
    create.setText(Field::Barcode, "TL-9");
    create.setText(Field::Tax, "GB999");
    Outcome created = submit(create);
    ASSERT_TRUE(created.saved);
    // The record returned by the create is used as the stored customer, so the id in the update
    // path is one the office knows.
    Customer stored = *created.saved;
    stored.mobile = "07700 900000";  // the phone input shows `phone`, not `mobile`

    CustomerFormState edit(services(), stored);
    EXPECT_EQ(edit.buttonLabel(), "save");
    EXPECT_EQ(edit.text(Field::Street), "Harbour Road 1");
    EXPECT_EQ(edit.text(Field::Phone), "555-0199");
    // Just the name is retyped; the other values in the body below must come from what the form
    // was loaded with.
    edit.setText(Field::Name, "Tom A. Lake");
    Outcome outcome = submit(edit);
    ASSERT_TRUE(outcome.saved) << outcome.message.value_or("");
    auto request = lastRequest();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.path, "/tessaro/pos/customer/update/" + std::to_string(*stored.id));
    // "country_id" is 0 because this form was given no country list, and the phone is the stored
    // `phone` even though `mobile` differs.
    EXPECT_EQ(request.body, R"({"zip":"PO1","city":"Portsmouth","barcode":"TL-9","vat":"GB999",)"
                            R"("phone":"555-0199","street":"Harbour Road 1","country_id":0,)"
                            R"("name":"Tom A. Lake","email":"tom@example.com"})");
    EXPECT_EQ(outcome.saved->id, stored.id);
    EXPECT_EQ(outcome.saved->name, "Tom A. Lake");
    EXPECT_EQ(outcome.saved->syncStatus, "synced");
}

// A refusal is the back office's words, nothing is returned to store, and the form is back to
// its button with everything typed.
TEST_F(CustomerFormTest, RefusedUpdateOfACustomerWithoutIdGoesToPathZeroAndKeepsTheForm) {
    startOffice();
    // Passing a Customer makes this an edit form even when the record has no id, so the request
    // goes to the update path with 0 in its place.
    CustomerFormState edit(services(), Customer{});
    fill(edit, "Nobody", "no@example.com", "1");
    Outcome outcome = submit(edit);
    auto request = lastRequest();
    EXPECT_EQ(request.path, "/tessaro/pos/customer/update/0");
    EXPECT_NE(request.body.find(R"("country_id":0,)"), std::string::npos);
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, "No customer 0");
    EXPECT_FALSE(edit.isPressed());
    // Both flags have to be down again, or the form would stay locked and the cashier could not
    // correct the input and retry.
    EXPECT_FALSE(edit.isWaiting());
    EXPECT_EQ(edit.buttonLabel(), "save");
    EXPECT_EQ(edit.text(Field::Name), "Nobody");
}

TEST_F(CustomerFormTest, WaitingFlagComesAfterHalfASecondAndEndsWithAnError) {
    startOffice();
    // The delay keeps the reply outstanding while the test clock is moved, and the status then
    // makes the save end in an error.
    office->setFault("createCustomer:delay=1500,status=500");
    CustomerFormState form(services());
    fill(form, "Ann", "a@b.c", "555");
    int changes = 0;
    form.signalChanged().connect([&] { ++changes; });
    auto pending = form.handleCreateButtonClick();
    // The button is locked within the call itself, before any reply, so a quick second press
    // already finds it pressed.
    EXPECT_TRUE(form.isPressed());
    EXPECT_EQ(form.buttonLabel(), "");
    EXPECT_FALSE(form.isWaiting());
    // A second press while the first runs does nothing.
    auto second = form.handleCreateButtonClick();
    // The second call finishes at once with an outcome that has neither record nor message, so a
    // caller must accept both being empty.
    ASSERT_TRUE(second.isDone());
    EXPECT_FALSE(second.result().saved || second.result().message);
    // The flag depends on the test clock: it is still down at 499 ms and goes up at exactly 500.
    clock.advance(499ms);
    EXPECT_FALSE(form.isWaiting());
    clock.advance(1ms);
    EXPECT_TRUE(form.isWaiting());
    runUntil([&] { return pending.isDone(); }, "the save");
    Outcome outcome = pending.result();
    EXPECT_EQ(outcome.message, "error");
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(form.isWaiting());
    EXPECT_FALSE(form.isPressed());
    EXPECT_EQ(form.text(Field::Email), "a@b.c");
    // The signal was connected after the inputs were filled, so typing is not counted. Three fits
    // the press, the waiting flag and the end, with nothing added by the ignored second press.
    EXPECT_EQ(changes, 3);
}

TEST_F(CustomerFormTest, UnreadableRepliesAreAnError) {
    startOffice();
    // A reply that cannot be parsed and a connection that breaks off both end as the plain "error"
    // message, and no exception reaches the caller.
    for (const char* fault : {"createCustomer:malformed", "createCustomer:drop"}) {
        SCOPED_TRACE(fault);
        office->setFault(fault);
        CustomerFormState form(services());
        fill(form, "Ann", "a@b.c", "555");
        Outcome outcome = submit(form);
        EXPECT_EQ(outcome.message, "error");
        EXPECT_FALSE(outcome.saved);
    }
}

TEST(CustomerSaveOutcome, OnlyAnAcceptedReplyGivesARecordToStore) {
    struct Case {
        const char* what;
        Json reply;
        // The id of the customer being edited; a create has none.
        std::optional<std::int64_t> knownId;
        std::optional<std::int64_t> id;  // none: an error
        const char* message;
    };
    // The id in the reply is used when there is one, otherwise the known id, so an accepted edit
    // keeps 7. A create with neither is an error, and so is a partner id without success.
    const Case cases[] = {
        {"accepted", {{"success", true}, {"partner_id", 41}}, std::nullopt, 41, ""},
        {"accepted edit without id", {{"success", true}}, 7, 7, ""},
        {"accepted create without id", {{"success", true}}, std::nullopt, std::nullopt, "error"},
        {"refused with words",
         {{"success", false}, {"message", "Email taken"}, {"partner_id", 0}},
         std::nullopt,
         std::nullopt,
         "Email taken"},
        {"refused in silence", {{"success", false}, {"message", ""}}, 7, std::nullopt, "error"},
        {"no success at all", {{"partner_id", 3}}, std::nullopt, std::nullopt, "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CustomerFormInputs inputs;
        inputs.name = "Ann";
        auto outcome = customerSaveOutcome(inputs.toCustomer(),
                                           AddCustomerResponse::fromJson(c.reply), c.knownId);
        // The status is asserted before the data is read, because an error outcome need not hold a
        // record to dereference.
        if (c.id) {
            ASSERT_EQ(outcome.status, Status::COMPLETED);
            EXPECT_EQ(outcome.data->id, c.id);
            EXPECT_EQ(outcome.data->syncStatus, "synced");
        } else {
            EXPECT_EQ(outcome.status, Status::ERROR);
            EXPECT_EQ(outcome.message, c.message);
        }
    }
}

}  // namespace
}  // namespace pos
