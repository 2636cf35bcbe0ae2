// The values of the desktop lock in the configuration store (section
// "\Deskbolt"), shared by DeskboltObject and its settings pages.
#pragma once

extern const char kDeskboltSection[];         // "\Deskbolt"
extern const char kDeskboltPasswordHash[];    // 20 bytes: SHA-1 of the password's characters
extern const char kDeskboltPasswordHash2[];   // 20 bytes: SHA-1 of "PasswordHash"
extern const char kDeskboltLocked[];          // 32-bit: 1 while the lock window is up
extern const char kDeskboltLockAtOnce[];      // 32-bit: 1 locks at start-up
extern const char kDeskboltDisplayBitmap[];   // 32-bit: 1 shows the picture
extern const char kDeskboltBitmap[];          // text: the picture, internal path form
extern const char kDeskboltBitmapFitToScreen[]; // 32-bit: 1 stretches the picture
