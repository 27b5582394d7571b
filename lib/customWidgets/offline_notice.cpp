#include "customWidgets/offline_notice.h"

#include "engine/screen_context.h"
#include "flows/splash/offline_mode.h"

namespace pos {

bool refusedWhileOffline(ScreenContext& context, const char* messageKey) {
    if (!context.read<OfflineMode>().offline()) {
        return false;
    }
    context.showSnackBar(context.translate(messageKey), SnackKind::red);
    return true;
}

}  // namespace pos
