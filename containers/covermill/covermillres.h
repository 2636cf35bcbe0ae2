// Numbers of the resources in Covermill's language libraries
// ("CovermillRes<code>.DLL"); shared by the code and the resource scripts, so
// only #defines.
#ifndef VX_COVERMILLRES_H
#define VX_COVERMILLRES_H

// Strings
#define IDS_COVERMILL_TITLE 1          // the wizard's title
#define IDS_COVERMILL_ANYCARRIER 2     // "Carriers": the filter of every kind
#define IDS_COVERMILL_PICTURES 3       // pictures
#define IDS_COVERMILL_SOUNDS 4         // sounds
#define IDS_COVERMILL_NOTUSABLE 5      // an existing file that is no usable carrier
#define IDS_COVERMILL_TOOSMALL 6       // an existing file that is too small
#define IDS_SCANNER_SAVETITLE 8        // title of the scanner's save dialog
#define IDS_SCANNER_NOFORMAT 9         // the saved picture is no carrier at all
#define IDS_SCANNER_NOTUSABLE 10       // the saved picture's format cannot hide
#define IDS_RECORDER_READY 11          // status: ready to record
#define IDS_RECORDER_PLAYING 12        // status: playing
#define IDS_RECORDER_LESS 13           // show-more button when expanded
#define IDS_RECORDER_MORE 14           // show-more button when collapsed
#define IDS_RECORDER_FILENAME 15       // the proposed file name
#define IDS_RECORDER_SAVETITLE 16      // title of the recorder's save dialog
#define IDS_RECORDER_RECORDING 17      // status: recording
#define IDS_COVERMILL_OPENTITLE 18     // title of the open dialog of an existing file
#define IDS_COVERMILL_COLNAME 19       // result list columns: file name,
#define IDS_COVERMILL_COLKIND 20       // kind,
#define IDS_COVERMILL_COLFOLDER 21     // folder
#define IDS_COVERMILL_KINDOTHER 22     // kind texts: any other kind,
#define IDS_COVERMILL_KINDPICTURE 23   // picture,
#define IDS_COVERMILL_KINDSOUND 24     // sound
#define IDS_COVERMILL_SEARCHDONE 25    // status after a search
#define IDS_COVERMILL_ALLDISKS 26      // first entry of the drive box
#define IDS_RECORDER_MCIERROR 27       // joined to the device's error text
#define IDS_RECORDER_NODEVICE 28       // status: the device cannot be opened
#define IDS_RECORDER_CANNOTRECORD 29   // no sound input, or it cannot record or save
#define IDS_COVERMILL_NOSELECTION 30   // Next on the search page without a file

// Dialogs: the wizard's pages, the recorder and the scanner
#define IDD_COVERMILL_MAIN 108
#define IDD_COVERMILL_CREATE 109
#define IDD_COVERMILL_SCAN 110
#define IDD_COVERMILL_RECORD 111
#define IDD_COVERMILL_SEARCH 112
#define IDD_COVERMILL_SCANRESULT 114
#define IDD_COVERMILL_RECORDRESULT 115
#define IDD_COVERMILL_SEARCHFINISH 116
#define IDD_SOUNDRECORDER 201
#define IDD_GRAPHICSCANNER 202

// Icons of the recorder's buttons
#define IDI_RECORDER_PLAY 202
#define IDI_RECORDER_PLAYOFF 203
#define IDI_RECORDER_RECORD 204
#define IDI_RECORDER_RECORDOFF 205
#define IDI_RECORDER_STOPOFF 206
#define IDI_RECORDER_STOP 207
#define IDI_RECORDER_MIXER 208

// Wizard page controls
#define IDC_COVERMILL_WAYSEARCH 203    // main page radio group: search the disks,
#define IDC_COVERMILL_WAYCREATE 231    // create a new carrier,
#define IDC_COVERMILL_WAYEXISTING 232  // use an existing file
#define IDC_COVERMILL_MAKESCAN 204     // create page radio group: scan a picture,
#define IDC_COVERMILL_MAKERECORD 241   // record a sound
#define IDC_COVERMILL_STOP 203         // search page: stop button,
#define IDC_COVERMILL_START 206        // start button,
#define IDC_COVERMILL_RESULTS 217      // result list,
#define IDC_COVERMILL_DRIVES 219       // drive box,
#define IDC_COVERMILL_KINDS 220        // kind box,
#define IDC_COVERMILL_STATUS 223       // status text
#define IDC_COVERMILL_PLAY 207         // record result page: play button
#define IDC_COVERMILL_OPEN 208         // scan result page: open button
#define IDC_COVERMILL_RESULTPATH 215   // result pages: the carrier's path

// Sound recorder controls
#define IDC_RECORDER_RECORD 202
#define IDC_RECORDER_STOP 203
#define IDC_RECORDER_MORE 204
#define IDC_RECORDER_PROGRESS 206
#define IDC_RECORDER_PLAY 207
#define IDC_RECORDER_FORMAT 212
#define IDC_RECORDER_STATUS 219
#define IDC_RECORDER_MIXER 220
#define IDC_RECORDER_TIME 221

// Picture scanner controls
#define IDC_SCANNER_SELECT 210
#define IDC_SCANNER_SOURCE 211
#define IDC_SCANNER_ACQUIRE 212
#define IDC_SCANNER_FILE 213

#endif
