#pragma once

#include "providers/change_notifier.h"

namespace pos {

class CategoryProvider : public ChangeNotifier {};

}  // namespace pos
