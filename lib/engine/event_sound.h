#pragma once

namespace pos {

// Plays a short event sound of the desktop's sound theme by its name ("complete",
// "dialog-error"). Silent when the desktop has no sound theme or no sound device.
void playEventSound(const char* eventId);

}  // namespace pos
