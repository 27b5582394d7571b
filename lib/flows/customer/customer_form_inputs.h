#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "models/customer/add_customer_response.h"
#include "models/customer/customer.h"
#include "models/json_fields.h"
#include "networking/response.h"

namespace pos {

// What the customer forms send: the eight text inputs as typed and the chosen country.
struct CustomerFormInputs {
    enum class Field { Name, Email, Phone, Street, City, Postcode, Barcode, Tax };
    static constexpr std::array<Field, 8> kFields = {Field::Name,    Field::Email, Field::Phone,
                                                     Field::Street,  Field::City,  Field::Postcode,
                                                     Field::Barcode, Field::Tax};

    std::string name;
    std::string email;
    std::string phone;
    std::string street;
    std::string city;
    std::string zip;
    std::string barcode;
    std::string vat;
    // The chosen country's id; 0 when none.
    std::int64_t countryId = 0;

    // The label and hint key of an input ("promptName").
    static const char* labelKey(Field field);
    std::string& text(Field field);
    const std::string& text(Field field) const;

    // The inputs as a stored customer shows them (phone from `phone`; absent values empty).
    static CustomerFormInputs from(const Customer& customer);

    // The request body, keys in the order the back office is sent them.
    Json requestBody() const;
    // The body as sent.
    std::string requestText() const;
    // The record the forms return: id -1 and "unsynced" until the server has accepted it.
    Customer toCustomer() const;
};

// The outcome of a create or update reply: COMPLETED with the record under the server's id,
// "synced", when the server accepted it; otherwise ERROR with the server's message ("error"
// when it gave none). `knownId` is the edited customer's id, used when the reply names none.
Response<Customer> customerSaveOutcome(Customer record, const AddCustomerResponse& reply,
                                       std::optional<std::int64_t> knownId);

// What the forms show when no usable reply came.
inline constexpr const char* kCustomerSaveError = "error";

}  // namespace pos
