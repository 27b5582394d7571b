#pragma once

#include "providers/change_notifier.h"

namespace pos {

class PaymentProvider : public ChangeNotifier {};

}  // namespace pos
