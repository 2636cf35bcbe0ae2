// Numbers of the resources in the Explorer bridge's language libraries
// ("ExplorerbridgeRes<code>.DLL"); shared by the code and the resource
// scripts, so only #defines.
#ifndef VX_EXPLORERBRIDGERES_H
#define VX_EXPLORERBRIDGERES_H

// Texts of the submenu
#define IDS_BRIDGE_MENU_ENCRYPT 1   // action 1: the items into a new container
#define IDS_BRIDGE_MENU_OPEN 2      // action 3 on a container
#define IDS_BRIDGE_MENU_SHRED 4     // action 6
#define IDS_BRIDGE_MENU_EXTRACT 5   // action 4
#define IDS_BRIDGE_MENU_HIDE 6      // action 2: the items into a carrier
#define IDS_BRIDGE_MENU_TITLE 7     // title of the submenu
#define IDS_BRIDGE_CAPTION 12       // caption of the bridge's boxes
#define IDS_BRIDGE_MENU_OPENCARRIER 21 // action 3 on a carrier
#define IDS_BRIDGE_MENU_BACKUP 22   // action 7

// Messages of the hash page
#define IDS_HASH_SEVERAL 8      // several items are selected
#define IDS_HASH_MISSING 9      // the item does not exist; start of an error line
#define IDS_HASH_FOLDER 10      // the item is a folder (double-click to compute)
#define IDS_HASH_ASKFOLDER 11   // question before a folder's digest
#define IDS_HASH_DROPSEVERAL 13 // more than one item dropped
#define IDS_HASH_FOLDERONFILE 14 // a folder dropped on a file's page
#define IDS_HASH_FILEONFOLDER 15 // a file dropped on a folder's page
#define IDS_HASH_DIFFERENT 16   // format: the page's path, the dropped path
#define IDS_HASH_EQUAL 17       // format: the page's path, the dropped path
#define IDS_HASH_PROGRESS 18    // text of the progress window
#define IDS_HASH_SAMEITEM 19    // the dropped item is the page's own
#define IDS_HASH_NOTYET 20      // the page's digest is not computed yet

// The hash page and its controls
#define IDD_HASH_PAGE 202
#define IDC_HASH_NOTE 1035    // no behaviour of its own
#define IDC_HASH_DIGEST 1037  // the digest display: drop target, double-click

// Bitmap of the submenu's item
#define IDB_BRIDGE_MENU 19005

#endif
