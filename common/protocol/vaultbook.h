// The password database's protocol: the commands, parameter keys and result
// codes of VaultbookObject (the database) and the commands of
// VaultbookUIObject (the manager window) that callers send. The module and
// every caller include this header; the callers' side is CVaultbookClient
// and CVaultbookUIClient in common/clients.h.
#pragma once

#include <cstdint>

#include "common/protocol/uiconfig.h"

// ---- VaultbookObject ---------------------------------------------------------

enum : uint32_t {
    VAULTBOOKCMD_GETSTATE = 20,        // returns the VaultState
    VAULTBOOKCMD_OPEN = 110,           // asks for the master password
    VAULTBOOKCMD_CLOSE = 111,          // writes the database back when it changed, ends the session
    VAULTBOOKCMD_CHANGEPASSWORD = 300, // the call's block owns the dialogs
    VAULTBOOKCMD_READENTRIES = 400,    // result 200
    VAULTBOOKCMD_WRITEENTRIES = 401,   // 200
    VAULTBOOKCMD_EXISTS = 500,         // 1 when open, busy or the file exists
    VAULTBOOKCMD_CREATESILENT = 501,   // 100
    VAULTBOOKCMD_GETPATH = 605,        // result 0
    VAULTBOOKCMD_MOVE = 610,           // the call's block owns the dialogs
    VAULTBOOKCMD_BACKUP = 611,         // the call's block owns the dialogs
};

enum : uint16_t {
    VAULTBOOKKEY_PATH = 0,       // result, text: the database file path
    VAULTBOOKKEY_PASSWORD = 100, // text: the master password of a silent creation
    VAULTBOOKKEY_DATABASE = 200, // list: the VaultDatabase (read result, write input)
};

// Key of the VaultDatabase inside the container's content list.
enum : uint16_t { VAULTBOOKCONTENT_DATABASE = 300 };

enum : uint32_t {
    VAULTBOOKRESULT_OK = 0,
    VAULTBOOKRESULT_NOTOPEN = 1,          // change of password without an open database
    VAULTBOOKRESULT_NOMODULE = 10,        // a needed module object cannot be created
    VAULTBOOKRESULT_NOTINITIALISED = 11,  // change of password before initialisation
    VAULTBOOKRESULT_NORESDLL = 20,        // the language library is missing
    VAULTBOOKRESULT_BADPARAM = 30,        // no valid database under key 200
    VAULTBOOKRESULT_CANCELLED = 40,       // a password dialog was cancelled
    VAULTBOOKRESULT_COPYFAILED = 201,     // the copy is missing or differs from its original
    VAULTBOOKRESULT_INVALIDDATABASE = 311,// the stored list is no VaultDatabase
    VAULTBOOKRESULT_BUSY = 401,           // open or close while a password is being changed
    VAULTBOOKRESULT_NOTCLOSED = 402,      // move or back up while open or busy
    VAULTBOOKRESULT_WRONGPASSWORD = 711,  // the container's answer to a wrong master password
};

// VAULTBOOKCMD_GETSTATE.
enum VaultState : uint32_t {
    VAULTSTATE_CLOSED = 0,
    VAULTSTATE_OPEN = 1,
    VAULTSTATE_BUSY = 2, // a password dialog of the change of password is showing
};

// Keys of a VaultDatabase list (a parameter table).
enum : uint16_t {
    VAULTDBKEY_MARKER = 1,    // text: "PasswordDatabase"
    VAULTDBKEY_MODIFIED = 10, // byte: 1 after an entry was added
    VAULTDBKEY_UNIQUE = 70,   // byte: 1, entry titles are made unique
    VAULTDBKEY_ENTRIES = 100, // list: the VaultEntry lists
};

// Keys of a VaultEntry list.
enum : uint16_t {
    VAULTENTRYKEY_TITLE = 1,     // text
    VAULTENTRYKEY_TYPE = 10,     // byte: VaultEntryType (absent: 0)
    VAULTENTRYKEY_NOTES = 101,   // text, may hold line breaks
    VAULTENTRYKEY_PASSWORD = 200,// text; a key entry's agreed key
    VAULTENTRYKEY_SECRET = 220,  // blob: a key entry's own secret bytes
    VAULTENTRYKEY_PUBLIC = 221,  // blob: a key entry's own public value
    VAULTENTRYKEY_USERNAME = 250,// text (absent: empty)
    VAULTENTRYKEY_URL = 260,     // text: the UrlTemplate (absent: empty)
};

enum VaultEntryType : uint8_t {
    VAULTENTRY_PASSWORD = 0,
    VAULTENTRY_KEY = 10, // an exchanged-key entry
};

// ---- VaultbookUIObject (the manager window) -------------------------------------
enum : uint32_t {
    VAULTBOOKUICMD_ISCREATED = 20,       // 0 no window; else 2 while busy, or the database state
    VAULTBOOKUICMD_OPEN = 110,           // open the database and fill the list; 0, 11, 401 or the open code
    VAULTBOOKUICMD_CLOSE = 111,          // hide, write back and close; 0
    VAULTBOOKUICMD_SHOW = 120,           // open when needed, show, place on top; 0
    VAULTBOOKUICMD_HIDE = 121,           // remember the position and hide; 0
    VAULTBOOKUICMD_TOGGLE = 122,         // visible: as CLOSE; otherwise as SHOW; 0
    VAULTBOOKUICMD_CHANGEPASSWORD = 300, // the call's block owns the dialogs; its result, 11 without open database
    VAULTBOOKUICMD_ISVISIBLE = 400,      // 1 when ISCREATED is non-zero and the window is visible
    VAULTBOOKUICMD_GETPATH = 605,        // result 0
    VAULTBOOKUICMD_MOVE = 610,           // only while ISCREATED gives 0; its result, else 0
    VAULTBOOKUICMD_BACKUP = 611,         // only while ISCREATED gives 0; its result, else 0
};
enum : uint16_t { VAULTBOOKUIKEY_PATH = 0 }; // result, text: the database file path

enum : uint32_t {
    VAULTBOOKUIRESULT_NOWINDOW = 11, // the window does not exist (or no open database)
    VAULTBOOKUIRESULT_BUSY = 401,    // the window or the database is busy
};

// ---- VaultbookUIConfigObject (the settings page provider) ----------------------
enum : uint32_t {
    VAULTBOOKUICONFIGCMD_LOAD = UICONFIGCMD_LOAD,       // hands block and clients to the page
    VAULTBOOKUICONFIGCMD_APPLY = UICONFIGCMD_APPLY,     // nothing to write; 0
    VAULTBOOKUICONFIGCMD_GETPAGE = UICONFIGCMD_GETPAGE, // address of the page object
};
