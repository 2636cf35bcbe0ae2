// Numbers of the resources in Vaultbook's language libraries
// ("VaultbookRes<code>.DLL"); shared by the code and the resource scripts, so
// only #defines.
#ifndef VX_VAULTBOOKRES_H
#define VX_VAULTBOOKRES_H

// Strings of the database object
#define IDS_VAULTBOOK_CAPTION 1          // caption of every dialog the module shows
#define IDS_VAULTBOOK_OPENED 2           // the database is open
#define IDS_VAULTBOOK_CLOSED 3           // the database was saved and closed
#define IDS_VAULTBOOK_NEWPASSWORD 4      // prompt: master password of a new database
#define IDS_VAULTBOOK_ASKPASSWORD 5      // prompt: master password to open
#define IDS_VAULTBOOK_WRONGOLD 6         // the current password typed was wrong
#define IDS_VAULTBOOK_SAVEFAILED 7       // saving failed (error report text)
#define IDS_VAULTBOOK_OPENFAILED 8       // opening failed (error report text)
#define IDS_VAULTBOOK_INVALID 9          // the stored list is no password database
#define IDS_VAULTBOOK_ASKOLD 10          // prompt: current master password
#define IDS_VAULTBOOK_CHANGED 11         // the master password was changed
#define IDS_VAULTBOOK_ASKNEW 12          // prompt: new master password
// Strings of the manager window and the entry dialog
#define IDS_VAULTBOOK_DELETEROWS 13      // question: delete %u selected entries
#define IDS_VAULTBOOK_DELETEENTRY 14     // question: delete the entry "%s"
#define IDS_VAULTBOOK_NOTITLE 15         // an entry needs a title
#define IDS_VAULTBOOK_PWCOPIED 18        // the password is on the clipboard
#define IDS_VAULTBOOK_PWFROMCLIPBOARD 19 // a new entry takes the clipboard's text
#define IDS_VAULTBOOK_USERCOPIED 20      // the user name is on the clipboard
#define IDS_VAULTBOOK_NOENTRY 21         // no entry is selected
#define IDS_VAULTBOOK_GOONLINE 22        // question: open %s
#define IDS_VAULTBOOK_COLUMNTITLE 25     // title of the list's column
// Strings of the database object: folders, move and back-up
#define IDS_VAULTBOOK_NOFOLDER 23        // the database folder cannot be created
#define IDS_VAULTBOOK_NOWORKFOLDER 24    // the work folder cannot be prepared
#define IDS_VAULTBOOK_NOLOCATION 26      // no database folder is set yet
#define IDS_VAULTBOOK_NOFILE 27          // the database file is missing
#define IDS_VAULTBOOK_ASKMOVE 28         // question: move the database
#define IDS_VAULTBOOK_FOLDERMISSING 29   // the chosen folder does not exist
#define IDS_VAULTBOOK_SAMEFOLDER 30      // the database is in that folder already
#define IDS_VAULTBOOK_COPYFAILED 31      // the copy failed
#define IDS_VAULTBOOK_MOVED 32           // moved to %s
#define IDS_VAULTBOOK_ASKBACKUP 33       // question: back up the database
#define IDS_VAULTBOOK_BACKUPTITLE 34     // title of the back-up folder dialog
#define IDS_VAULTBOOK_MOVETITLE 35       // title of the move folder dialog
#define IDS_VAULTBOOK_BACKEDUP 36        // backed up to %s

// Icon of the module's dialogs and window
#define IDI_VAULTBOOK 106

// ---- The manager window and the entry dialog ----
#define IDD_VAULTBOOK_WINDOW 201          // the manager window (modeless)
#define IDD_VAULTBOOK_ENTRY 202           // the entry dialog
#define IDB_VAULTBOOK_BACKGROUND 206      // picture behind the window's controls
#define IDB_VAULTBOOK_NEW 213             // button pictures, 16 x 16, white transparent
#define IDB_VAULTBOOK_DELETE 1182
#define IDB_VAULTBOOK_EDIT 1183
#define IDR_VAULTBOOK_MENU 1171           // the window's menu; its first submenu is the list's context menu

// Controls of the window
#define IDC_VAULTBOOK_LIST 204            // the password list
#define IDC_VAULTBOOK_TITLE 206           // title of the focused entry (bold)
#define IDC_VAULTBOOK_PASSWORD 209        // its password ("*" unless shown)
#define IDC_VAULTBOOK_USERNAME 217        // its user name
#define IDC_VAULTBOOK_DRAGPASSWORD 223    // drag source of the password
#define IDC_VAULTBOOK_DRAGUSERNAME 224    // drag source of the user name
#define IDC_VAULTBOOK_NEW 226
#define IDC_VAULTBOOK_DELETE 227
#define IDC_VAULTBOOK_EDIT 228
#define IDC_VAULTBOOK_SHOWPASSWORD 229    // shows or hides the password

// Controls of the entry dialog
#define IDC_VAULTENTRY_DELETE 207
#define IDC_VAULTENTRY_TITLE 208
#define IDC_VAULTENTRY_PASSWORD 209
#define IDC_VAULTENTRY_LABEL 210
#define IDC_VAULTENTRY_NOTES 211
#define IDC_VAULTENTRY_FRAME 214
#define IDC_VAULTENTRY_URL 215
#define IDC_VAULTENTRY_GOONLINE 216
#define IDC_VAULTENTRY_USERNAME 217
#define IDC_VAULTENTRY_SHOWPASSWORD 229
#define IDC_VAULTENTRY_GENERATE 230

// Commands of the window's menu
#define IDM_VAULTBOOK_NEW 32768
#define IDM_VAULTBOOK_COPYPASSWORD 32769
#define IDM_VAULTBOOK_GOONLINE 32770
#define IDM_VAULTBOOK_COPYUSERNAME 32771
#define IDM_VAULTBOOK_EDIT 32776
#define IDM_VAULTBOOK_DELETE 32777
#define IDM_VAULTBOOK_CHANGEPASSWORD 32783
#define IDM_VAULTBOOK_GENERATE 32784
#define IDM_VAULTBOOK_KEYEXCHANGE 32785
#define IDM_VAULTBOOK_CLOSE 32787
#define IDM_VAULTBOOK_DUPLICATE 32861

// The settings page and its controls
#define IDD_VAULTCONFIG 109
#define IDC_VAULTCONFIG_CHANGEPASSWORD 201 // button: change the master password
#define IDC_VAULTCONFIG_PATH 202           // text: the database file, native form
#define IDC_VAULTCONFIG_MOVE 203           // button: move the database
#define IDC_VAULTCONFIG_BACKUP 220         // button: back up the database

#endif
