#pragma once

#include <memory>

#include "async/task.h"
#include "helper/app_localizations.h"

namespace pos {

// The screen texts the receipts are printed in: the till's language, loaded from the bundle.
Task<std::shared_ptr<const AppLocalizations>> receiptTexts();

}  // namespace pos
