#pragma once

#include "providers/change_notifier.h"

namespace pos {

class OrderProvider : public ChangeNotifier {};

}  // namespace pos
