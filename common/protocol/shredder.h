// The protocol of the Shredder module: the commands, parameter keys and
// result codes of ShredderObject, of ShredderUIObject (the shredder
// window) and of ShredderUIConfigObject (its settings page), and the setting
// they share. The module and every caller (CShredderClient,
// CShredderUIClient, the settings sheet) include this header. Beside each
// key: the value type code and what the value is.
#pragma once

#include <cstdint>

#include "common/protocol/uiconfig.h"

// The setting: configuration value "Mode" (32-bit) in section "\Shredder".
#define SHREDDER_SECTION "\\Shredder"
#define SHREDDER_MODEVALUE "Mode"
enum : int32_t {
    SHREDDERMODE_ONEPASS = 0,     // one pass of 0x00 (also any other value, or none)
    SHREDDERMODE_THREEPASSES = 1, // 0xFF, 0x00, then random bytes
};

// ---- ShredderObject -------------------------------------------------------------

enum : uint32_t {
    SHREDDERCMD_SHREDFILE = 100,   // 100 file path, 20
    SHREDDERCMD_SHREDFOLDER = 200, // 100 folder path, 200, 20
    SHREDDERCMD_SHREDPATH = 300,   // 100 file or folder, 20
};

enum : uint16_t {
    SHREDDERKEY_PROGRESS = 20,    // 40 32-bit: address of a progress sink (absent: none)
    SHREDDERKEY_PATH = 100,       // 110 text: the file or folder
    SHREDDERKEY_KEEPFOLDER = 200, // 10 byte: 1 keeps the emptied folder
};

enum : uint32_t {
    SHREDDERRESULT_OK = 0,
    SHREDDERRESULT_NOTFOUND = 30,             // the file (SHREDPATH: file or folder) does not exist
    SHREDDERRESULT_CANCELLED = 40,            // what the sink answered to a position
    SHREDDERRESULT_NOBUFFER = 101,            // no work buffer of one cluster
    SHREDDERRESULT_VANISHED = 201,            // the file vanished before its temporary name
    SHREDDERRESULT_CANNOTWRITE = 203,         // attributes, opening, writing or cutting failed
    SHREDDERRESULT_CANNOTDELETE = 210,        // the file under its temporary name stays
    SHREDDERRESULT_CANNOTRENAME = 212,        // the file cannot take its temporary name
    SHREDDERRESULT_FOLDERSTATUS = 220,        // a folder cannot be made plain, or it vanished
    SHREDDERRESULT_NOFOLDER = 221,            // the folder does not exist
    SHREDDERRESULT_CANNOTREMOVEFOLDER = 230,  // the folder under its temporary name stays
    SHREDDERRESULT_CANNOTRENAMEFOLDER = 232,  // the folder cannot take its temporary name (in use)
    SHREDDERRESULT_NOTEMPNAME = 250,          // no temporary name could be formed
};

// ---- ShredderUIObject -----------------------------------------------------------

enum : uint32_t {
    SHREDDERUICMD_SHOW = 100, // 100, 110; runs the dialog modally; 0
};

enum : uint16_t {
    SHREDDERUIKEY_PATHS = 100,      // 40 32-bit: address of a CTextBufArray of paths (0: none)
    SHREDDERUIKEY_MODULENAME = 110, // 110 text: module name of the help request
};

// Help topic of the shredder window.
#define SHREDDER_HELPTOPIC "IDH_SHREDDER"
// Don't-show-again name of the message after a successful run.
#define SHREDDER_SUCCESS_DONTSHOW "Shredder_Success"

// ---- ShredderUIConfigObject -----------------------------------------------------

enum : uint32_t {
    SHREDDERUICONFIGCMD_LOAD = UICONFIGCMD_LOAD,       // the page reads "Mode"
    SHREDDERUICONFIGCMD_APPLY = UICONFIGCMD_APPLY,     // the page writes "Mode"
    SHREDDERUICONFIGCMD_GETPAGE = UICONFIGCMD_GETPAGE, // address of the page object
};
