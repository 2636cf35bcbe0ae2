// The protocol of the Facekit module: the commands, parameter keys and
// result codes of its five classes. The module and every caller include
// this header. Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

// ---- FacekitObject ------------------------------------------------------------

enum : uint32_t {
    FACEKITCMD_MESSAGE = 100,       // dwResult 0
    FACEKITCMD_QUESTION = 101,      // dwResult 1 for OK, else 0
    FACEKITCMD_QUESTION3 = 102,     // dwResult 1, 2 or 3 (closing the box: 2)
    FACEKITCMD_ERROR = 105,         // dwResult 0
    FACEKITCMD_INFOLINK = 1300,     // dwResult 0
    FACEKITCMD_BROWSEFOLDER = 7100, // dwResult 0 for an existing folder, else 1
    FACEKITCMD_OPENFILE = 7200,     // dwResult 0 when a file was chosen, 1 when cancelled
};

enum : uint16_t {
    FACEKITKEY_RESULT = 0,       // result, 110 text: chosen folder ('/' form, trailing '/') or file
    FACEKITKEY_TEXT = 100,       // 110 text: text of the box; title of the folder picker
    FACEKITKEY_SHOWCHECK = 101,  // 40 32-bit: 1 shows the don't-show-again check box
    FACEKITKEY_CHECKSTATE = 102, // 40 32-bit: its state at the start; result: its state at the end
    FACEKITKEY_FOCUS = 105,      // 40 32-bit: question 1 = OK; three buttons 3 = third button
    FACEKITKEY_LINK = 110,       // 110 text: target of the link button
    FACEKITKEY_DETAIL = 200,     // 110 text: detail appended to the error text
    FACEKITKEY_ERRORCODE = 201,  // 40 32-bit: code shown in the error box
    FACEKITKEY_STANDARDCAPTIONS = 400, // 10 byte: 1 = the standard captions of the three buttons
    FACEKITKEY_CAPTION1 = 401,   // 110 text: caption of the first button
    FACEKITKEY_CAPTION2 = 402,   // 110 text: caption of the second button
    FACEKITKEY_CAPTION3 = 403,   // 110 text: caption of the third button
};

// ---- FacekitProgressObject ----------------------------------------------------

enum : uint32_t {
    FACEKITPROGRESSCMD_START = 1000,     // dwResult 0
    FACEKITPROGRESSCMD_END = 1001,       // dwResult 0
    FACEKITPROGRESSCMD_SETPOS = 1002,    // dwResult 40 when the user cancelled since the last one
    FACEKITPROGRESSCMD_PUSHLEVEL = 1100, // dwResult 0
    FACEKITPROGRESSCMD_POPLEVEL = 1101,  // dwResult 0
};

enum : uint16_t {
    FACEKITPROGRESSKEY_CLOSEBOX = 200, // 10 byte, with APICMD_INIT: 1 = the window has a close box
    FACEKITPROGRESSKEY_LINE1 = 300,    // 110 text: first line (status); empty keeps it
    FACEKITPROGRESSKEY_LINE2 = 301,    // 110 text: second line (detail); empty keeps it
    FACEKITPROGRESSKEY_POS = 400,      // 40 32-bit: position in the current level's range
    FACEKITPROGRESSKEY_RANGE = 401,    // 40 32-bit: range of the level started (0 means 100)
    FACEKITPROGRESSKEY_WIDTH = 410,    // 40 32-bit: width of a sub-range in units of the level
};

// ---- FacekitSplashObject ------------------------------------------------------

enum : uint32_t {
    FACEKITSPLASHCMD_SHOW = 100, // dwResult 0 when shown, 1 without bitmap or window
    FACEKITSPLASHCMD_HIDE = 200, // dwResult 0
};

enum : uint16_t {
    FACEKITSPLASHKEY_BITMAP = 1000, // 40 32-bit: bitmap handle (stays the caller's)
    FACEKITSPLASHKEY_ICON = 1001,   // 40 32-bit: icon handle, not used
};

// ---- SharedLocalizationObject -------------------------------------------------

enum : uint32_t {
    // Every item: key = key of the result, 32-bit value = string number.
    // Results: the text under each item's key ("" when missing). dwResult 1
    // when every text was non-empty, else 0.
    SHAREDLOCALIZATIONCMD_GETSTRINGS = 1000,
};

enum : uint16_t {
    SHAREDLOCALIZATIONKEY_TEXT = 0, // 40 32-bit: string number; result, 110 text: its text
                                    // (the key of a single lookup; any key may be used)
};

// ---- SharedConfigObject -------------------------------------------------------

enum : uint32_t {
    SHAREDCONFIGCMD_OPEN = 100,        // dwResult 0
    SHAREDCONFIGCMD_DELETEKEY = 110,   // dwResult 0
    SHAREDCONFIGCMD_DELETEVALUE = 111, // dwResult 0
    SHAREDCONFIGCMD_EXISTS = 150,      // dwResult 1 when the value exists, else 0
    SHAREDCONFIGCMD_READ = 200,        // dwResult 0 when read, 1 when not
    SHAREDCONFIGCMD_WRITE = 300,       // dwResult 0 when written, 1 when not
};

enum : uint16_t {
    SHAREDCONFIGKEY_SECTION = 100, // 110 text: appended to the base path as it stands ("\Safe")
    SHAREDCONFIGKEY_NAME = 110,    // 110 text: value name
    SHAREDCONFIGKEY_VALUE = 200,   // any type: the value to write; result of READ
    SHAREDCONFIGKEY_ROOT = 300,    // 40 32-bit root key handle; with OPEN the root, else an
                                   // override of it when present and not 0
    SHAREDCONFIGKEY_BASEPATH = 301, // 110 text, with OPEN: base path below the root
};

// ---- result codes ---------------------------------------------------------------

enum : uint32_t {
    FACEKITRESULT_OK = 0,
    FACEKITRESULT_NOCHOICE = 1,        // folder picker: no existing folder; file picker: cancelled
    FACEKITSPLASHRESULT_NOTSHOWN = 1,  // splash: no bitmap or no window
    SHAREDCONFIGRESULT_FAILED = 1,     // value store: not read, not written
};
