// Resource numbers of the settings sheet's language library
// (lang/OptionsdeskResEN.rc).
#pragma once

#define IDS_OPTIONSDESK_CAPTION 1    // caption of the settings sheet
#define IDS_OPTIONSDESK_RESETDONE 4  // after the don't-show-again answers were reset
#define IDS_OPTIONSDESK_RESETASK 5   // question before they are reset

// The general page and its controls.
#define IDD_OPTIONSDESK_GENERAL 108
#define IDC_OPTIONSDESK_DEBUG 204
#define IDC_OPTIONSDESK_HELP 216
#define IDC_OPTIONSDESK_UPDATE 217
#define IDC_OPTIONSDESK_ABOUT 218
#define IDC_OPTIONSDESK_AUTOSTART 234
#define IDC_OPTIONSDESK_RESETDONTSHOW 235
#define IDC_OPTIONSDESK_DISPLAYONSTART 237
#define IDC_OPTIONSDESK_HIDESPLASH 238
