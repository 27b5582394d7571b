/*
 * Resolves a locale against the supported ones, passing an empty first argument, and awaits the
 * delegate's load of its texts.
 */
#include "printing/receipt_texts.h"

#include "helper/app_localizations_delegate.h"
#include "helper/locale_resolution.h"

namespace pos {

Task<std::shared_ptr<const AppLocalizations>> receiptTexts() {
    auto loading = AppLocalizationsDelegate().load(resolveAppLocale({}, appSupportedLocales()));
    std::shared_ptr<const AppLocalizations> texts = co_await loading;
    co_return texts;
}

}  // namespace pos
