// Numbers of the resources in Facekit's language libraries
// ("FacekitRes<code>.DLL"); shared by the code and the resource scripts, so
// only #defines.
#ifndef VX_FACEKITRES_H
#define VX_FACEKITRES_H

// Labels
#define IDS_FACEKIT_OK 2000          // caption of the single OK button
#define IDS_FACEKIT_BUTTON3 2001     // third standard button
#define IDS_FACEKIT_DONTSHOW 2002    // the don't-show-again check box
#define IDS_FACEKIT_BUTTON1 2003     // first button of the question boxes
#define IDS_FACEKIT_BUTTON2 2004     // second button of the question boxes
#define IDS_FACEKIT_ALLFILES 5000    // filter name of all files in the file picker
#define IDS_FACEKIT_ERRORCODE 5001   // label in front of an error code

// Dialogs
#define IDD_FACEKIT_SPLASH 131
#define IDD_FACEKIT_PROGRESS 201
#define IDD_FACEKIT_INFOLINK 202
#define IDD_FACEKIT_MESSAGE 203
#define IDD_FACEKIT_QUESTION 204
#define IDD_FACEKIT_ERROR 205
#define IDD_FACEKIT_QUESTION3 215

// Background bitmap of the dialogs
#define IDB_FACEKIT_BACKGROUND 207

// Controls of the boxes
#define IDC_FACEKIT_TEXT 201
#define IDC_FACEKIT_ICON 203
#define IDC_FACEKIT_SYSICON 204
#define IDC_FACEKIT_CHECK 207
#define IDC_FACEKIT_LINK 210
#define IDC_FACEKIT_CODELABEL 213
#define IDC_FACEKIT_BUTTON1 216
#define IDC_FACEKIT_BUTTON2 217
#define IDC_FACEKIT_BUTTON3 218

// Controls of the progress window
#define IDC_PROGRESS_LINE1 201
#define IDC_PROGRESS_BAR 202
#define IDC_PROGRESS_ICON 203
#define IDC_PROGRESS_LINE2 204

// Picture control of the splash window
#define IDC_SPLASH_PICTURE 1012

#endif
