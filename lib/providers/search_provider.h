#pragma once

#include "providers/change_notifier.h"

namespace pos {

class SearchProvider : public ChangeNotifier {};

}  // namespace pos
