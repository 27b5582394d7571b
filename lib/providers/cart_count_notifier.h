#pragma once

#include "providers/change_notifier.h"

namespace pos {

class CartCountNotifier : public ChangeNotifier {};

}  // namespace pos
