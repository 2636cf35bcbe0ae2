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

// The settings page and its controls
#define IDD_VAULTCONFIG 109
#define IDC_VAULTCONFIG_CHANGEPASSWORD 201 // button: change the master password
#define IDC_VAULTCONFIG_PATH 202           // text: the database file, native form
#define IDC_VAULTCONFIG_MOVE 203           // button: move the database
#define IDC_VAULTCONFIG_BACKUP 220         // button: back up the database

#endif
