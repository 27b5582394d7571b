#pragma once

#include "providers/change_notifier.h"

namespace pos {

class HoldCartProvider : public ChangeNotifier {};

}  // namespace pos
