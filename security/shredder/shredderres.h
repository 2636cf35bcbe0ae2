// Numbers of the resources in Shredder's language libraries
// ("ShredderRes<code>.DLL"); shared by the code and the resource scripts, so
// only #defines.
#ifndef VX_SHREDDERRES_H
#define VX_SHREDDERRES_H

// Strings of the shredder window
#define IDS_SHREDDER_CAPTION 1   // caption of the window and of its progress window
#define IDS_SHREDDER_PROGRESS 2  // text of the progress window
#define IDS_SHREDDER_ASK 3       // question before shredding
#define IDS_SHREDDER_DONE 4      // success message
#define IDS_SHREDDER_FAILED 5    // failure message, shown with the result code
#define IDS_SHREDDER_ALLFILES 6  // filter name of "*.*" in the file picker
#define IDS_SHREDDER_CANCELLED 7 // after a cancelled run
#define IDS_SHREDDER_INUSE 8     // a folder is in use

// The settings page and its controls
#define IDD_SHREDDER_CONFIG 112
#define IDC_SHREDDER_ONEPASS 213     // first of the two radio buttons: one pass of 0x00
#define IDC_SHREDDER_THREEPASSES 214 // three passes

// The shredder window and its controls
#define IDD_SHREDDER 201
#define IDB_SHREDDER_BACKGROUND 203
#define IDI_SHREDDER 19000
#define IDC_SHREDDER_SHRED 201   // shred the listed items
#define IDC_SHREDDER_LIST 202    // the items, native form
#define IDC_SHREDDER_ADD 203     // add files through the file picker
#define IDC_SHREDDER_HELP 204
#define IDC_SHREDDER_RELEASE 19000 // release label

#endif
