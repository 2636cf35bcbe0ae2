// Numbers of the resources in Wizard's language libraries
// ("WizardRes<code>.DLL"); shared by the code and the resource scripts, so
// only #defines.
#ifndef VX_WIZARDRES_H
#define VX_WIZARDRES_H

// Strings of the container manager
#define IDS_WIZARD_TITLE 101          // window title
#define IDS_WIZARD_FILTER_BOTH 103    // open dialog: containers and carriers
#define IDS_WIZARD_FILTER_VXP 104     // save dialog: containers
#define IDS_WIZARD_FILTER_ALL 106     // all files
#define IDS_WIZARD_SAVETITLE 107      // title of the save dialog
#define IDS_WIZARD_OPENING 102        // progress: opening or extracting %s
#define IDS_WIZARD_RUNNABLE 109       // question before opening a program, script or shortcut (%s)
#define IDS_WIZARD_OPENFAILED_FILE 110// a file of the list cannot be opened
#define IDS_WIZARD_EXTRACTEXISTS 111  // extraction target exists (%s)
#define IDS_WIZARD_PASSWORD 112       // password prompt (%s)
#define IDS_WIZARD_EXTRACTFAILED 113
#define IDS_WIZARD_CLOSING 115
#define IDS_WIZARD_SAVING 116
#define IDS_WIZARD_SAVEFAILED 117
#define IDS_WIZARD_CLOSEFAILED 118
#define IDS_WIZARD_NEWPASSWORD 119
#define IDS_WIZARD_INUSE 120          // a file of the container is in use (%s)
#define IDS_WIZARD_OPENFAILED 121
#define IDS_WIZARD_NOWORKFOLDER 122
#define IDS_WIZARD_MAILASK 123        // %s
#define IDS_WIZARD_MAILFAILED 124
#define IDS_WIZARD_OLDPASSWORD 125
#define IDS_WIZARD_WRONGPASSWORD 126
#define IDS_WIZARD_CHANGEDPROMPT 127
#define IDS_WIZARD_PASSWORDCHANGED 128
#define IDS_WIZARD_WELCOME 129
#define IDS_WIZARD_MAILNOTE 130
#define IDS_WIZARD_TAKEOUTFAILED 131
#define IDS_WIZARD_KIND 132           // question: file or carrier
#define IDS_WIZARD_KIND_FILE 133
#define IDS_WIZARD_KIND_CARRIER 134
#define IDS_WIZARD_CANCEL 135
#define IDS_WIZARD_TAKEOUT 136        // question: all or selected
#define IDS_WIZARD_TAKEOUT_ALL 137
#define IDS_WIZARD_TAKEOUT_SELECTED 138
#define IDS_WIZARD_TAKEOUTFOLDER 139
#define IDS_WIZARD_TAKEOUTEXISTS 140  // %s
#define IDS_WIZARD_STATUS_NONE 141
#define IDS_WIZARD_STATUS_NEW 142
#define IDS_WIZARD_STATUS_OPEN 143
#define IDS_WIZARD_TIP_NEW 144        // tooltips 144-152 in toolbar order
#define IDS_WIZARD_TIP_OPEN 145
#define IDS_WIZARD_TIP_ADDFILES 146
#define IDS_WIZARD_TIP_ADDFOLDER 147
#define IDS_WIZARD_TIP_DELETE 148
#define IDS_WIZARD_TIP_TAKEOUT 149
#define IDS_WIZARD_TIP_UP 150
#define IDS_WIZARD_TIP_MAIL 151
#define IDS_WIZARD_TIP_SAVE 152
#define IDS_WIZARD_COPYFAILED 153
#define IDS_WIZARD_ADDFOLDER 154
#define IDS_WIZARD_SAVEASK 155        // %s
#define IDS_WIZARD_SAVEDCARRIER 156   // %s
#define IDS_WIZARD_SAVEDFILE 157      // %s
#define IDS_WIZARD_OPENTITLE 158
#define IDS_WIZARD_ADDTITLE 159
#define IDS_WIZARD_DISCARDFAILED 160
#define IDS_WIZARD_COL_NAME 161
#define IDS_WIZARD_COL_SIZE 162
#define IDS_WIZARD_COL_TYPE 163
#define IDS_WIZARD_COL_DATE 164
#define IDS_WIZARD_SAVEASK_SAVE 165   // buttons of the save question
#define IDS_WIZARD_SAVEASK_DISCARD 166

// The window and its controls
#define IDD_WIZARD_MANAGER 203
#define IDI_WIZARD 202
#define IDR_WIZARD_MENU 201
#define IDB_WIZARD_TOOLBAR 205
#define IDC_WIZARD_LIST 202
#define IDC_WIZARD_STATUS 203
#define IDC_WIZARD_TOOLFRAME 204
#define IDC_WIZARD_TOOLBAR 205

// The settings page (empty)
#define IDD_WIZARD_CONFIG 116

// Commands (toolbar, menu and keys)
#define ID_WIZARD_NEW 57600
#define ID_WIZARD_OPEN 57601
#define ID_WIZARD_CLOSE 57602
#define ID_WIZARD_HELP 57670
#define ID_WIZARD_SAVEANDEXIT 32768
#define ID_WIZARD_ADDFILES 32776
#define ID_WIZARD_DELETE 32777
#define ID_WIZARD_TAKEOUT 32778
#define ID_WIZARD_UP 32780
#define ID_WIZARD_MAIL 32781
#define ID_WIZARD_SAVE 32786
#define ID_WIZARD_ADDFOLDER 32787
#define ID_WIZARD_PASSWORD 32790
#define ID_WIZARD_ABOUT 40004
#define ID_WIZARD_VIEW_SMALL 40001
#define ID_WIZARD_VIEW_DETAILS 40002
#define ID_WIZARD_VIEW_LARGE 40003
#define ID_WIZARD_VIEW_LIST 59410

#endif
