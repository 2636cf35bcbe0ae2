// The protocol of the Explorerbridge module: the commands of
// ExplorerbridgeObject, which the Explorer extension (Foldermenu) forwards
// every shell request to, and the keys of the shell selection list that the
// two hand back and forth. The module and every caller
// (CExplorerbridgeClient, the Foldermenu extension) include this header.
// Beside each key: the value type code and what the value is.
#pragma once

#include <cstdint>

enum : uint32_t {
    EXPLORERBRIDGECMD_INVOKE = 100,    // 50; runs the action of the chosen menu entry; 0
    EXPLORERBRIDGECMD_BUILDMENU = 200, // 50; builds the submenu; result 0 = the list; 0, or 1 not a menu
    EXPLORERBRIDGECMD_ADDPAGES = 300,  // 50; adds the hash page; result 0 = the list; 0
};

// Keys of the command parameter list and of its result list.
enum : uint16_t {
    EXPLORERBRIDGEKEY_SELECTION = 50, // 200 list: the shell selection list (keys below)
    EXPLORERBRIDGEKEY_RESULT = 0,     // 200 list: the (possibly changed) shell selection list
};

// Keys of the shell selection list.
enum : uint16_t {
    SHELLSELKEY_PATHS = 10,       // list of texts: the selected paths ("/" form; folders end in "/")
    SHELLSELKEY_MENU = 11,        // 40 32-bit: the menu handle given by Explorer
    SHELLSELKEY_COMMANDID = 12,   // 40 32-bit: first free / next free / chosen command identifier
    SHELLSELKEY_ADDPAGE = 20,     // 40 32-bit: Explorer's add-page callback
    SHELLSELKEY_ADDPAGEDATA = 21, // 40 32-bit: its user value
    SHELLSELKEY_EXTENSION = 22,   // 40 32-bit: address of the extension object (an IUnknown)
};

// What a classified selection is (the bridge's ClassifySelection).
enum : uint32_t {
    SHELLSEL_NONE = 1,      // nothing, or one path that exists as neither file nor folder
    SHELLSEL_CONTAINER = 2, // one container file (extension "vxp")
    SHELLSEL_CARRIER = 3,   // one file that the carrier object accepts
    SHELLSEL_FILE = 4,      // one other file
    SHELLSEL_FOLDER = 5,    // one folder
    SHELLSEL_SEVERAL = 6,   // more than one item
    SHELLSEL_STARTMENU = 10 // the user's or all users' Start Menu folder: no submenu
};

// The actions of the submenu's entries (ShellAction).
enum : uint32_t {
    SHELLACTION_ENCRYPT = 1,      // container manager, start mode 100: the items into a new container
    SHELLACTION_HIDE = 2,         // container manager, start mode 101: the items into a carrier
    SHELLACTION_OPEN = 3,         // container manager, start mode 200: open the container
    SHELLACTION_EXTRACT = 4,      // container manager, start mode 201: extract the container
    SHELLACTION_SHOWMANAGER = 5,  // container manager, start mode 300; no menu offers it
    SHELLACTION_SHRED = 6,        // the shredder window with the selection
    SHELLACTION_BACKUP = 7        // the outside backup program "packlift.exe" on the first path
};
