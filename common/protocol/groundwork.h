// The protocol of the Groundwork module: the commands, parameter keys and
// result codes of GroundworkObject (the support object) and of
// VerdanixConfigObject (the configuration store). The module and every
// caller (CGroundworkClient, CVerdanixConfigClient) include this header.
// Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

// ---- GroundworkObject -----------------------------------------------------------

enum : uint32_t {
    GROUNDWORKCMD_MESSAGEBOX = 100,     // 100, 102; 0
    GROUNDWORKCMD_QUESTION = 101,       // 100, 101, 102; 1 OK, else 0 (the default when suppressed)
    GROUNDWORKCMD_QUESTION3 = 102,      // as 101; button 1, 2 or 3
    GROUNDWORKCMD_CUSTOMBUTTONS = 103,  // as 101, plus 300 and 301-303; button 1, 2 or 3
    GROUNDWORKCMD_MESSAGE = 110,        // 100, 111; 0
    GROUNDWORKCMD_ERRORREPORT = 120,    // 130, 131, 111; 1 shown, 0 no entry for class and code
    GROUNDWORKCMD_GETICON = 150,        // the icon handle
    GROUNDWORKCMD_GETWINDOWBITMAP = 160, // the bitmap handle
    GROUNDWORKCMD_GETSPLASHBITMAP = 170, // the bitmap handle
    GROUNDWORKCMD_GETBITMAP3 = 180,     // the bitmap handle
    GROUNDWORKCMD_GETMODULEDISPLAYNAME = 190, // 3; result 0
    GROUNDWORKCMD_SHOWHELP = 200,       // 100 topic, 210
    GROUNDWORKCMD_ABOUT = 210,
    GROUNDWORKCMD_ONLINEUPDATE = 250,
    GROUNDWORKCMD_UPDATEREMINDER = 251, // 150
    GROUNDWORKCMD_NOTIMPLEMENTED = 260,
    GROUNDWORKCMD_RUNMODULE = 300,      // 3, 50
    GROUNDWORKCMD_GETDATAFOLDER = 400,  // result 0
    GROUNDWORKCMD_GETTEMPFOLDER = 401,  // result 0
    GROUNDWORKCMD_SENDMAIL = 600,
    GROUNDWORKCMD_DEBUG = 666,          // result 0
};

enum : uint16_t {
    GROUNDWORKKEY_RESULT = 0,         // result, 110 text: folder, display name, debug text
    GROUNDWORKKEY_PROGRAM = 3,        // 110 text: module word, program name without extension
    GROUNDWORKKEY_COMMANDLINE = 50,   // 110 text: command line of the program started
    GROUNDWORKKEY_TEXT = 100,         // 110 text: text of the box; help topic
    GROUNDWORKKEY_DEFAULTANSWER = 101, // 40 32-bit: the answer when the question is suppressed
    GROUNDWORKKEY_DONTSHOWNAME = 102, // 110 text: don't-show-again value name (may be empty)
    GROUNDWORKKEY_CODE = 111,         // 40 32-bit: code shown with a message; error code
    GROUNDWORKKEY_ERRORTEXT = 130,    // 110 text: text in front of the error report's string
    GROUNDWORKKEY_ERRORCLASS = 131,   // 10 byte: error class
    GROUNDWORKKEY_FORCE = 150,        // 10 byte: 1 shows the update reminder now
    GROUNDWORKKEY_MODULENAME = 210,   // 110 text: module name of the help file
    GROUNDWORKKEY_UNUSED = 300,       // 10 byte: read with the custom buttons, not used
    GROUNDWORKKEY_CAPTION1 = 301,     // 110 text: caption of the first button
    GROUNDWORKKEY_CAPTION2 = 302,     // 110 text: caption of the second button
    GROUNDWORKKEY_CAPTION3 = 303,     // 110 text: caption of the third button
};

enum : uint32_t {
    GROUNDWORKRESULT_NOREPORT = 0, // error report: class and code have no entry
    GROUNDWORKRESULT_REPORTED = 1, // error report: a report was shown
};

// ---- VerdanixConfigObject -------------------------------------------------------

enum : uint32_t {
    VERDANIXCONFIGCMD_DELETEROOT = 100,
    VERDANIXCONFIGCMD_DELETEVALUE = 110,   // 100, 110, 150
    VERDANIXCONFIGCMD_EXISTS = 150,        // 100, 110, 150; 1 when the value exists
    VERDANIXCONFIGCMD_READ = 200,          // 100, 110, 150; result 200
    VERDANIXCONFIGCMD_WRITE = 300,         // 100, 110, 150, 200
    VERDANIXCONFIGCMD_RESETDONTSHOW = 400,
    VERDANIXCONFIGCMD_GETAUTOSTART = 500,  // 1 when the autostart entry exists
    VERDANIXCONFIGCMD_SETAUTOSTART = 501,  // 500
    VERDANIXCONFIGCMD_ADDWORKDIR = 600,    // 200 folder; result 0 the value name
    VERDANIXCONFIGCMD_GETWORKDIR = 601,    // 110; result 0 the folder
    VERDANIXCONFIGCMD_REMOVEWORKDIR = 602, // 110
    VERDANIXCONFIGCMD_LISTWORKDIRS = 603,  // results: one text item per value name
};

enum : uint16_t {
    VERDANIXCONFIGKEY_RESULT = 0,     // result, 110 text: value name, folder; the working
                                      // folders' value names (read by position)
    VERDANIXCONFIGKEY_SECTION = 100,  // 110 text: section ("" the root, else "\Name")
    VERDANIXCONFIGKEY_NAME = 110,     // 110 text: value name
    VERDANIXCONFIGKEY_ROOT = 150,     // 40 32-bit: 0 the user's root, else a root key
    VERDANIXCONFIGKEY_VALUE = 200,    // any type: the value to write; result of READ
    VERDANIXCONFIGKEY_FOLDER = 200,   // 110 text, ADDWORKDIR: the working folder
    VERDANIXCONFIGKEY_AUTOSTART = 500, // 10 byte: 1 writes the autostart entry, 0 removes it
};

enum : uint32_t {
    VERDANIXCONFIGRESULT_OK = 0,
    VERDANIXCONFIGRESULT_FAILED = 1, // WRITE, SETAUTOSTART, ADDWORKDIR: nothing was written
};
