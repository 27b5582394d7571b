#pragma once

#include "async/task.h"
#include "flows/customer/customer_form_inputs.h"
#include "flows/flow_services.h"
#include "networking/response.h"

namespace pos {

// Creates a customer on the back office. Stores nothing: the customer list does that.
class AddCustomerBloc {
  public:
    explicit AddCustomerBloc(FlowServices services) : services_(std::move(services)) {}

    // COMPLETED with the record under the id the server gave it, or ERROR with the server's
    // message ("error" when it gave none or no usable reply came).
    Task<Response<Customer>> createCustomer(CustomerFormInputs inputs);

  private:
    FlowServices services_;
};

}  // namespace pos
