// Resource numbers of the Safe's language library (lang/SafeResEN.rc).
#pragma once

#define IDS_SAFE_NEWPROMPT 1        // prompt: password of a new Safe
#define IDS_SAFE_PROMPT 2           // prompt: password to open
#define IDS_SAFE_CHANGEPROMPT 3     // prompt: new password at a change
#define IDS_SAFE_OLDPROMPT 4        // prompt: current password at a change
#define IDS_SAFE_WRONGOLD 5
#define IDS_SAFE_PASSWORDSET 6
#define IDS_SAFE_OPENED 7           // %s: the drive name
#define IDS_SAFE_CLOSED 8
#define IDS_SAFE_ASKDISPLAY 9
#define IDS_SAFE_OPENING 10         // progress title while opening
#define IDS_SAFE_CLOSING 11         // progress title while closing
#define IDS_SAFE_OPENFAILED 12
#define IDS_SAFE_SAVEFAILED 13
#define IDS_SAFE_NODATABASE 14
#define IDS_SAFE_NOFILE 15
#define IDS_SAFE_NOPICKEDFOLDER 16
#define IDS_SAFE_COPYFAILED 17
#define IDS_SAFE_MOVED 18           // %s: the folder
#define IDS_SAFE_ASKMOVE 19
#define IDS_SAFE_ASKBACKUP 20
#define IDS_SAFE_BACKEDUP 21        // %s: the folder
#define IDS_SAFE_SAMEFOLDER 22
#define IDS_SAFE_INUSE 23
#define IDS_SAFE_KEEPOPEN 24
#define IDS_SAFE_MAPFAILED 25
#define IDS_SAFE_CAPTION 26
#define IDS_SAFE_STILLOPEN 27
#define IDS_SAFE_NOWORKFOLDER 29
#define IDS_SAFE_UNMAPFAILED 30
#define IDS_SAFE_WIPEFAILED 31
#define IDS_SAFE_BUSY 32
#define IDS_SAFE_NODATAFOLDER 33
#define IDS_SAFE_PICKBACKUP 34
#define IDS_SAFE_PICKMOVE 35
#define IDS_SAFE_WORKFOLDERGONE 36
#define IDS_SAFE_NOTHINGTOSHOW 37
#define IDS_SAFE_LEFTOVER 38
#define IDS_SAFE_LEFTOVER_REMOVE 39
#define IDS_SAFE_LEFTOVER_SHOW 40
#define IDS_SAFE_LEFTOVER_KEEP 41
#define IDS_SAFE_LEFTOVER_FAILED 42

#define IDI_SAFE 128

// The settings page and its controls.
#define IDD_SAFE_CONFIG 107
#define IDC_SAFE_CHANGEPASSWORD 201
#define IDC_SAFE_PATH 202
#define IDC_SAFE_MOVE 203
#define IDC_SAFE_OPENATONCE 204
#define IDC_SAFE_DISPLAYONOPEN 208
#define IDC_SAFE_BACKUP 220
#define IDC_SAFE_DRIVE 223
#define IDC_SAFE_AUTOCLOSE 229
