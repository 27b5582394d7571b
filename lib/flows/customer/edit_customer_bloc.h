#pragma once

#include <cstdint>
#include <optional>

#include "async/task.h"
#include "flows/customer/customer_form_inputs.h"
#include "flows/flow_services.h"
#include "networking/response.h"

namespace pos {

// Changes a customer on the back office. Stores nothing: the customer list does that.
class EditCustomerBloc {
  public:
    explicit EditCustomerBloc(FlowServices services) : services_(std::move(services)) {}

    // As AddCustomerBloc::createCustomer, for the customer with that id (0 in the path when
    // it has none).
    Task<Response<Customer>> updateCustomer(std::optional<std::int64_t> customerId,
                                            CustomerFormInputs inputs);

  private:
    FlowServices services_;
};

}  // namespace pos
