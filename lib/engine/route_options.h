#pragma once

#include <chrono>
#include <cstdint>

namespace pos {

// How a route is shown. A plain route covers the routes beneath it; a modal layer is drawn over
// them on a barrier and leaves them in view but out of reach.
struct RouteOptions {
    bool modal = false;
    // Barrier fill as 0xAARRGGBB.
    std::uint32_t barrierColor = 0x8A000000;
    // A tap on the barrier closes the layer with an empty result.
    bool barrierDismissible = true;
    std::chrono::milliseconds fadeIn{0};
};

}  // namespace pos
