// The protocol of the Tracewipe module: the commands and parameter keys of
// TracewipeObject (the trace eraser) and of TracewipeUIConfigObject (its
// settings page), its result codes and its settings. The module and every
// caller (CTracewipeClient, the settings sheet) include this header. Beside
// each key: the value type code and what the value is.
#pragma once

#include <cstdint>

#include "common/protocol/uiconfig.h"

// The settings: 32-bit values of section "\Tracewipe" (1 on). The eight
// switches of the steps are named in privacy/tracewipe/traceplan.h.
#define TRACEWIPE_SECTION "\\Tracewipe"
#define TRACEWIPE_FIRSTTIMEINIT "FirstTimeInit"     // 1 once the first-run defaults were written
#define TRACEWIPE_SHUTDOWNCLEANUP "ShutDownCleanUp" // 1 cleans up silently when Windows ends
// What a save of the trace archives takes along.
#define TRACEWIPE_COOKIESVALUE "Cookies"
#define TRACEWIPE_RECENTFILESVALUE "RecentFiles"
#define TRACEWIPE_RECENTSEARCHVALUE "RecentSearchFiles"
#define TRACEWIPE_RECENTRUNVALUE "RecentRun"

// Help topic of the window; don't-show-again names of its messages.
#define TRACEWIPE_HELPTOPIC "IDH_TRACEWIPE"
#define TRACEWIPE_WELCOME_DONTSHOW "Tracewipe_CheckBoxWelcome"
#define TRACEWIPE_COMPLETE_DONTSHOW "Tracewipe_DestroyComplete"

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

enum : uint32_t {
    TRACEWIPERESULT_OK = 0,
    TRACEWIPERESULT_CANCELLED = 40,       // the user cancelled the run
    TRACEWIPERESULT_BUSY = 51,            // a run is in progress
    TRACEWIPERESULT_LISTNOTDELETED = 60,  // a registry list could not be deleted
    TRACEWIPERESULT_NORANDOM = 61,        // no random for a cookie archive's password
    TRACEWIPERESULT_NOFOLDER = 62,        // the archive folder does not exist
};

// ---- TracewipeUIConfigObject ----------------------------------------------------

enum : uint32_t {
    TRACEWIPEUICONFIGCMD_LOAD = UICONFIGCMD_LOAD,       // the page reads "ShutDownCleanUp"
    TRACEWIPEUICONFIGCMD_APPLY = UICONFIGCMD_APPLY,     // the page writes it
    TRACEWIPEUICONFIGCMD_GETPAGE = UICONFIGCMD_GETPAGE, // the page's address
};
