#pragma once

#include "providers/change_notifier.h"

namespace pos {

class UserProvider : public ChangeNotifier {};

}  // namespace pos
