// The protocol of the settings-page providers: the commands every
// <Module>UIConfigObject answers. The providers' common base, the settings
// sheet and every other caller include this header. The results are the
// generic codes of common/protocol/api.h or, for LOAD and APPLY, the code the
// page's own reading or writing answered.
#pragma once

#include <cstdint>

#include "common/protocol/api.h"

enum : uint32_t {
    UICONFIGCMD_CREATE = APICMD_INIT,  // creates the clients and the page; 0, 10 or 20
    UICONFIGCMD_DESTROY = APICMD_EXIT, // releases the clients, destroys the page; 0
    UICONFIGCMD_LOAD = 100,            // the page reads the settings; its answer
    UICONFIGCMD_APPLY = 200,           // the page writes the settings; its answer
    UICONFIGCMD_GETPAGE = 300,         // address of the page object
};
