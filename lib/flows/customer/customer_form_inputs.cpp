/*
 * Carries a customer form's values between a stored record, the request body and the record built
 * for saving. A form fills the inputs, requestText makes what is sent, and customerSaveOutcome
 * merges the server's reply into the record. Missing stored values become empty strings, and empty
 * inputs are sent as such.
 */
#include "flows/customer/customer_form_inputs.h"

namespace pos {

const char* CustomerFormInputs::labelKey(Field field) {
    switch (field) {
        case Field::Name:
            return "promptName";
        case Field::Email:
            return "promptEmail";
        case Field::Phone:
            return "promptPhone";
        case Field::Street:
            return "promptStreet";
        case Field::City:
            return "promptCity";
        case Field::Postcode:
            return "promptPostcode";
        case Field::Barcode:
            return "promptBarcode";
        case Field::Tax:
            return "promptTax";
    }
    return "";
}

std::string& CustomerFormInputs::text(Field field) {
    switch (field) {
        case Field::Name:
            return name;
        case Field::Email:
            return email;
        case Field::Phone:
            return phone;
        case Field::Street:
            return street;
        case Field::City:
            return city;
        case Field::Postcode:
            return zip;
        case Field::Barcode:
            return barcode;
        case Field::Tax:
            return vat;
    }
    return name;
}

const std::string& CustomerFormInputs::text(Field field) const {
    // Shares the one switch that maps fields to members; the non-const overload writes nothing
    // itself.
    return const_cast<CustomerFormInputs&>(*this).text(field);
}

// The country is not copied, so countryId stays 0 here; CustomerFormState::inputs fills it from
// the selector.
CustomerFormInputs CustomerFormInputs::from(const Customer& customer) {
    CustomerFormInputs inputs;
    inputs.name = customer.name.value_or("");
    inputs.email = customer.email.value_or("");
    inputs.phone = customer.phone.value_or("");
    inputs.street = customer.street.value_or("");
    inputs.city = customer.city.value_or("");
    inputs.zip = customer.zip.value_or("");
    inputs.barcode = customer.barcode.value_or("");
    inputs.vat = customer.vat.value_or("");
    return inputs;
}

Json CustomerFormInputs::requestBody() const {
    Json body = Json::object();
    body["zip"] = zip;
    body["city"] = city;
    body["barcode"] = barcode;
    body["vat"] = vat;
    body["phone"] = phone;
    body["street"] = street;
    body["country_id"] = countryId;
    body["name"] = name;
    body["email"] = email;
    return body;
}

std::string CustomerFormInputs::requestText() const {
    return dumpJson(requestBody());
}

// The form has no inputs for state, pricelist or account position, so these get fixed values, and
// mobile repeats the phone. The id and sync status are provisional: customerSaveOutcome overwrites
// both on success.
Customer CustomerFormInputs::toCustomer() const {
    Customer customer;
    customer.id = -1;
    customer.name = name;
    customer.street = street;
    customer.stateId = "0";
    customer.city = city;
    customer.vat = vat;
    customer.countryId = countryId;
    customer.propertyProductPricelist = 0;
    customer.phone = phone;
    customer.zip = zip;
    customer.propertyAccountPositionId = "0";
    customer.email = email;
    customer.barcode = barcode;
    customer.mobile = phone;
    customer.writeDate = "";
    customer.syncStatus = "unsynced";
    return customer;
}

Response<Customer> customerSaveOutcome(Customer record, const AddCustomerResponse& reply,
                                       std::optional<std::int64_t> knownId) {
    // A refusal is not stored: the record would live on the till under an id the back office
    // never gave it.
    if (!reply.succeeded()) {
        // An empty message is treated like a missing one, so the form always has something to
        // show.
        const bool hasMessage = reply.message && !reply.message->empty();
        return Response<Customer>::error(hasMessage ? *reply.message : kCustomerSaveError);
    }
    // The reply's id wins over the known one: a reply naming 57 for customer 12 gives 57, and a
    // reply naming none keeps 12. With neither, even an accepted reply ends as an error, since the
    // record would have no id.
    auto id = reply.partnerId ? reply.partnerId : knownId;
    if (!id) {
        return Response<Customer>::error(kCustomerSaveError);
    }
    record.id = id;
    record.syncStatus = "synced";
    return Response<Customer>::completed(std::move(record));
}

}  // namespace pos
