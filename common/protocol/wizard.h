// The protocol of the Wizard module: the commands and parameter keys of
// WizardObject, the container manager window. The module and every caller
// (CWizardClient) include this header. Beside each key: the value type code
// and what the value is.
#pragma once

#include <cstdint>

enum : uint32_t {
    WIZARDCMD_SHOW = 100,     // runs the manager window with no start mode; 0 when it closes
    WIZARDCMD_SHOWWITH = 200, // 100, 101; runs the window with that mode and those paths
};

enum : uint16_t {
    WIZARDKEY_MODE = 100,  // 40 32-bit: start mode
    WIZARDKEY_PATHS = 101, // 40 32-bit: address of a CTextBufArray of paths (copied)
};

// Start modes of WIZARDCMD_SHOWWITH.
enum : int32_t {
    WIZARDMODE_ENCRYPT = 100, // the paths into a new container file
    WIZARDMODE_HIDE = 101,    // the paths into a carrier
    WIZARDMODE_OPEN = 200,    // open the first path (an empty file: a new container of that name)
    WIZARDMODE_EXTRACT = 201, // extract the container of the first path
    WIZARDMODE_NORMAL = 300,
};
