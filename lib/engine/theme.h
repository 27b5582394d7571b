#pragma once

#include "helper/asset_bundle.h"

namespace pos {

// The till's look: the bundled font and the stylesheet assets/theme/theme.css for the whole
// screen. Widgets take their look from its pos- classes.
class Theme {
  public:
    // Registers the bundled fonts and applies the stylesheet to the default screen. Later calls
    // do nothing.
    static void load(AssetBundle& assets = AssetBundle::shared());
};

}  // namespace pos
