// The Safe's protocol: the commands of SafeObject, the keys of their
// parameter lists (value type beside each) and the Safe's own result codes.
// The Safe's module and every caller include this header.
#pragma once

#include <cstdint>

#include "common/protocol/uiconfig.h"

enum : uint32_t {
    SAFECMD_GETSTATE = 20,         // returns SAFESTATE_*
    SAFECMD_OPEN = 100,            // asks for the password; 0, or an error code
    SAFECMD_ISCLOSED = 150,        // 1 when closed, else 0
    SAFECMD_CLOSE = 200,           // 0 closed; 1 refused (the Safe stays open); an error code
    SAFECMD_CLOSEATSHUTDOWN = 201, // 0 closed or was closed; 1 left open (keep Windows running)
    SAFECMD_TOGGLE = 250,          // opens a closed Safe, closes an open one
    SAFECMD_EXPLORE = 400,         // an Explorer window on the drive or the working folder
    SAFECMD_CHANGEPASSWORD = 600,  // asks for the old and the new password
    SAFECMD_GETPATH = 605,         // result SAFEKEY_PATH
    SAFECMD_MOVE = 610,            // APIKEY_CLIENTBLOCK: owner of the dialogs
    SAFECMD_BACKUP = 611,          // APIKEY_CLIENTBLOCK: owner of the dialogs
    SAFECMD_EXISTS = 700,          // 1 when open or the container file exists
    SAFECMD_CREATESILENT = 701,    // SAFEKEY_PASSWORD; writes a new, empty Safe
};

// The commands of SafeUIConfigObject, the Safe's settings-page provider.
enum : uint32_t {
    SAFEUICONFIGCMD_LOAD = UICONFIGCMD_LOAD,       // the page reads the settings
    SAFEUICONFIGCMD_APPLY = UICONFIGCMD_APPLY,     // the page writes the settings
    SAFEUICONFIGCMD_GETPAGE = UICONFIGCMD_GETPAGE, // address of the page object
};

enum : uint16_t {
    SAFEKEY_PATH = 0,       // text, result of SAFECMD_GETPATH: path of the container file
                            // (internal form), or "" when there is none
    SAFEKEY_PASSWORD = 200, // text: password of SAFECMD_CREATESILENT
};

// Answers of SAFECMD_GETSTATE.
enum : uint32_t {
    SAFESTATE_CLOSED = 0,
    SAFESTATE_OPEN = 1,
    SAFESTATE_BUSY = 10, // an open, a close or a password change is running
};

// Result codes beside the generic ones of common/protocol/api.h; codes of the
// container object (for instance 711, a wrong password), of folder creation
// and of copying pass through unchanged.
enum : uint32_t {
    SAFERESULT_REFUSED = 1,       // not closed (a file is in use, or the user kept it open)
    SAFERESULT_BADDRIVE = 30,     // not a drive name of two characters, or no such folder
    SAFERESULT_NOTOPENED = 40,    // cancelled, or a working folder is left over
    SAFERESULT_NOFOLDER = 221,    // the folder to show does not exist
    SAFERESULT_DRIVEINUSE = 270,  // the drive letter is taken or cannot be assigned
    SAFERESULT_BUSY = 401,        // an open, close or password change is running
    SAFERESULT_WRONGSTATE = 402,  // the command needs another state
};
