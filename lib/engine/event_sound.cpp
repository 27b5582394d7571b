#include "engine/event_sound.h"

#include <canberra-gtk.h>

namespace pos {

void playEventSound(const char* eventId) {
    // The context is the display's own, made once; a failure to play is silence.
    ca_context_play(ca_gtk_context_get(), 0, CA_PROP_EVENT_ID, eventId, nullptr);
}

}  // namespace pos
