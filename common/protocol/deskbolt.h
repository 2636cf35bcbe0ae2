// The protocol of the Deskbolt module: the commands and parameter keys of
// DeskboltObject (the desktop lock) and of DeskboltUIConfigObject (its
// settings pages). The module and every caller (CDeskboltClient) include
// this header. Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

// ---- DeskboltObject -------------------------------------------------------------

enum : uint32_t {
    DESKBOLTCMD_LOCK = 100,                // locks the desktop; its result
    DESKBOLTCMD_UNLOCK = 200,              // asks for the password; 0, 1, 40 or 51
    DESKBOLTCMD_ISLOCKED = 300,            // 1 while locked, else 0
    DESKBOLTCMD_SETPASSWORD = 500,         // changes the lock password
    DESKBOLTCMD_STARTUP = 600,             // locks again at start-up when the lock was left on
    DESKBOLTCMD_CONFIGURE = 1000,          // the settings sheet; 0, or 10
    DESKBOLTCMD_HASPASSWORD = 2000,        // 1 when a password is set, else 0
    DESKBOLTCMD_SETINITIALPASSWORD = 2001, // 100; 0
};

enum : uint16_t {
    DESKBOLTKEY_PASSWORD = 100, // 110 text: the lock password (may be empty)
};

enum : uint32_t {
    // LOCK: the taskbar or the AutoRun policy stands in the way, or the lock
    // window cannot be made; UNLOCK: a wrong password. The desktop stays as
    // it was.
    DESKBOLTRESULT_REFUSED = 1,
    DESKBOLTRESULT_LOCKED = 51, // SETPASSWORD while the desktop is locked
    // A command of the lock while another one of its dialogs is open.
    DESKBOLTRESULT_BUSY = 51,
};

// ---- DeskboltUIConfigObject -----------------------------------------------------

enum : uint32_t {
    DESKBOLTUICONFIGCMD_LOAD = 100,
    DESKBOLTUICONFIGCMD_APPLY = 200,
    DESKBOLTUICONFIGCMD_GETPAGE = 300, // the page's address
};
