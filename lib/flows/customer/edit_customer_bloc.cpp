/*
 * Sends an edited customer to the back office and turns the reply into a Response; a
 * std::exception on the way becomes a kCustomerSaveError response.
 */
#include "flows/customer/edit_customer_bloc.h"

#include <glib.h>

#include <exception>
#include <string>

namespace pos {

Task<Response<Customer>> EditCustomerBloc::updateCustomer(std::optional<std::int64_t> customerId,
                                                          CustomerFormInputs inputs) {
    // Copied into the coroutine, so nothing after the first co_await reads the bloc.
    FlowServices services = services_;
    Customer record = inputs.toCustomer();
    try {
        auto client = co_await services.dio.getClient();
        AddCustomerResponse reply = co_await client->editCustomer(
            std::to_string(customerId.value_or(0)), inputs.requestText());
        co_return customerSaveOutcome(std::move(record), reply, customerId);
    } catch (const std::exception& error) {
        g_debug("editCustomer failed: %s", error.what());
    }
    co_return Response<Customer>::error(kCustomerSaveError);
}

}  // namespace pos
