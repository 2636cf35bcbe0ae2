// Phrasebox: the password dialogs of the suite. The commands and keys of
// PhraseboxObject are in common/protocol/phrasebox.h (the callers' side is
// CPhraseboxClient in common/clients.h).
#pragma once

#include <cstdint>

#include "common/protocol/phrasebox.h"

// The registered window message the look-up button broadcasts; the main
// program answers it by showing the password manager.
#define PHRASEBOX_LOOKUP_MESSAGE "VaultbookShowMsg"
