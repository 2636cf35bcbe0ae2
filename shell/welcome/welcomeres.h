// Resource numbers of the first-run wizard's language library
// (lang/WelcomeResEN.rc).
#pragma once

#define IDS_WELCOME_CAPTION 1      // caption of the wizard and of its dialogs
#define IDS_WELCOME_NEWPROMPT 2    // prompt of the master password
#define IDS_WELCOME_MASTER1 3      // master-password page, first part
#define IDS_WELCOME_MASTEROLD 4    // its note for Windows 95, 98 and Me
#define IDS_WELCOME_MASTER2 5      // its last part
#define IDS_WELCOME_INFO 35        // the note behind the finish page's button
#define IDS_WELCOME_SAFEFAILED 36  // the Safe could not be created
#define IDS_WELCOME_LOCKFAILED 37  // the desktop lock password could not be set

#define IDI_WELCOME 208

// The pages.
#define IDD_WELCOME_SPLASH 109
#define IDD_WELCOME_MASTERPW1 110
#define IDD_WELCOME_MASTERPW2 111
#define IDD_WELCOME_FINISH 112
#define IDD_WELCOME_MAIN1 118

// Their controls.
#define IDC_WELCOME_PICTURE 201    // splash page: the suite's picture
#define IDC_WELCOME_MASTERTEXT 202 // master-password page: its text
#define IDC_WELCOME_INFO 210       // finish page: the note button
