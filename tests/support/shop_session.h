#pragma once

#include <vector>

#include "models/payment/payment.h"
#include "models/product/product.h"
#include "storage/shared_pref.h"

namespace pos::test {

// Shop 1's session 12 (login number 1) opened by agent 7: what an order placement reads from
// the preferences.
void storeShopSession(MySharedPref& prefs);

// The shop's payment methods: Cash (id 1, type "cash") and Card (id 2, type "bank").
std::vector<Payment> cashAndCard();

// The cart line a sale starts from: two Rice (id 1003) at 55, without tax.
Product twoRice();

}  // namespace pos::test
