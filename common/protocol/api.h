// The generic protocol of every module class: the commands every class
// answers, the result codes all modules share and the keys of the caller's
// client block and progress sink. Portable, so that the protocol headers
// that build on it are too.
#pragma once

#include <cstdint>

// Generic commands, answered by every class.
enum : uint32_t {
    APICMD_NOP = 0,
    APICMD_GETRESULTS = 1,
    APICMD_INIT = 10,
    APICMD_EXIT = 11,
    APICMD_SETCLIENT = 15,
    APICMD_GETMODULEPATH = 60,
    APICMD_GETMODULENAME = 61,
    APICMD_GETMODULEFOLDER = 62,
    APICMD_GETHOSTPATH = 63,
    APICMD_GETHOSTNAME = 64,
    APICMD_GETHOSTFOLDER = 65,
    APICMD_GETPREFERREDRESDLLPATH = 70,
};

// Result codes shared by all modules; higher numbers belong to each command.
enum : uint32_t {
    MODRESULT_OK = 0,
    MODRESULT_NOMODULE = 10,   // a module this class needs cannot be created or initialised
    MODRESULT_NORESDLL = 20,   // the language resource library cannot be loaded
    MODRESULT_BADPARAM = 30,   // a parameter is missing or invalid
    MODRESULT_CANCELLED = 40,  // cancelled by the user or stopped by a progress sink
    MODRESULT_NOTSUPPORTED = 50,
};

// Parameter key of the caller's client block (its address, type 40); key 0
// of the results holds the text of the path and name commands.
enum : uint16_t { APIKEY_RESULT = 0, APIKEY_CLIENTBLOCK = 1, APIKEY_PROGRESS = 20 };
