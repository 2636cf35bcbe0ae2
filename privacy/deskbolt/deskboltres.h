// Resource numbers of the desktop lock's language library
// (lang/DeskboltResEN.rc).
#pragma once

#define IDS_DESKBOLT_CAPTION 1         // caption of the lock's boxes and dialogs
#define IDS_DESKBOLT_UNLOCKPROMPT 2    // prompt: the password that unlocks
#define IDS_DESKBOLT_NEWPROMPT 3       // prompt: a new lock password
#define IDS_DESKBOLT_OLDPROMPT 4       // prompt: the current password at a change
#define IDS_DESKBOLT_WRONGOLD 5
#define IDS_DESKBOLT_PASSWORDSET 6
#define IDS_DESKBOLT_LOCKED 7
#define IDS_DESKBOLT_UNLOCKED 8
#define IDS_DESKBOLT_WRONGPASSWORD 9
#define IDS_DESKBOLT_TASKBAR 10        // the taskbar hides itself and stays on top
#define IDS_DESKBOLT_AUTORUN 11        // question: switch AutoRun off and restart
#define IDS_DESKBOLT_NTLOCKFAILED 12   // shown with the code
#define IDS_DESKBOLT_NOTAVAILABLE 13
#define IDS_DESKBOLT_PICTUREFILTER 14  // description of "*.bmp"
#define IDS_DESKBOLT_PICTURETITLE 15
#define IDS_DESKBOLT_NTWARNING 16

#define IDI_DESKBOLT 25000

// The settings pages and their controls.
#define IDD_DESKBOLT_CONFIG 115
#define IDD_DESKBOLT_CONFIGNT 116
#define IDC_DESKBOLT_LOCKATONCE 224
#define IDC_DESKBOLT_SETPASSWORD 225
#define IDC_DESKBOLT_PICTURE 226
#define IDC_DESKBOLT_CHOOSEPICTURE 227
#define IDC_DESKBOLT_DISPLAYPICTURE 228
#define IDC_DESKBOLT_FITTOSCREEN 229
