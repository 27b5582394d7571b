/*
 * Sends the form's inputs to the back office and turns the reply, or any std::exception thrown on
 * the way, into a Response.
 */
#include "flows/customer/add_customer_bloc.h"

#include <glib.h>

#include <exception>

namespace pos {

Task<Response<Customer>> AddCustomerBloc::createCustomer(CustomerFormInputs inputs) {
    // Copied: the form may close while the request runs.
    FlowServices services = services_;
    Customer record = inputs.toCustomer();
    try {
        auto client = co_await services.dio.getClient();
        AddCustomerResponse reply = co_await client->createCustomer(inputs.requestText());
        // A new customer has no known id, so an accepted reply must name one or the outcome is an
        // error.
        co_return customerSaveOutcome(std::move(record), reply, std::nullopt);
    } catch (const std::exception& error) {
        g_debug("createCustomer failed: %s", error.what());
    }
    co_return Response<Customer>::error(kCustomerSaveError);
}

}  // namespace pos
