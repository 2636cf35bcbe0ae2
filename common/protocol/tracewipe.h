// The protocol of the Tracewipe module: the commands and parameter keys of
// TracewipeObject (the trace eraser) and of TracewipeUIConfigObject (its
// settings page). The module and every caller (CTracewipeClient) include
// this header. Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

// ---- TracewipeObject ------------------------------------------------------------

enum : uint32_t {
    TRACEWIPECMD_RUN = 200,             // 200; runs interactively
    TRACEWIPECMD_RUNSILENT = 201,       // runs silently
    TRACEWIPECMD_SHUTDOWNCLEANUP = 220, // the silent run when "ShutDownCleanUp" is set, else 0
    TRACEWIPECMD_GETSTATE = 300,        // 1 while a run is in progress, else 0
    TRACEWIPECMD_CONFIGURE = 500,       // the settings sheet; 0, or 1 when it cannot be had
};

enum : uint16_t {
    TRACEWIPEKEY_MODULENAME = 200, // 110 text: help module word (may be absent)
};

// ---- TracewipeUIConfigObject ----------------------------------------------------

enum : uint32_t {
    TRACEWIPEUICONFIGCMD_LOAD = 100,
    TRACEWIPEUICONFIGCMD_APPLY = 200,
    TRACEWIPEUICONFIGCMD_GETPAGE = 300, // the page's address
};
