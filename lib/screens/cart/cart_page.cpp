#include "screens/cart/cart_page.h"

namespace pos {

CartPage::CartPage() { set_name("CartPage"); }

}  // namespace pos
