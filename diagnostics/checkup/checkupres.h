// Resource numbers of the diagnostics program Checkup.exe (its own
// resources: it has no language library).
#pragma once

#define IDD_CHECKUP 102
#define IDI_CHECKUP 128

// Strings
#define IDS_CHECKUP_SUPPORTADDRESS 1 // where users send a report with errors

// Controls of the dialog
#define IDC_CHECKUP_LOG 1000
#define IDC_CHECKUP_SAVE 1001
#define IDC_CHECKUP_START 1003
#define IDC_CHECKUP_STATUS 1004
