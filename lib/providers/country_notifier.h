#pragma once

#include "providers/change_notifier.h"

namespace pos {

class CountryNotifier : public ChangeNotifier {};

}  // namespace pos
