// Numbers of the resources in Phrasebox's language libraries
// ("PhraseboxRes<code>.DLL"); shared by the code and the resource scripts, so
// only #defines.
#ifndef VX_PHRASEBOXRES_H
#define VX_PHRASEBOXRES_H

// Strings
#define IDS_PHRASEBOX_MISMATCH 2       // password and confirmation differ
#define IDS_PHRASEBOX_BITS 3           // format of the quality number (one unsigned number)
#define IDS_PHRASEBOX_QUALITY_NONE 4   // rating 0
#define IDS_PHRASEBOX_QUALITY_WEAK 5   // 10 .. 39
#define IDS_PHRASEBOX_QUALITY_FAIR 6   // 40 .. 63
#define IDS_PHRASEBOX_QUALITY_GOOD 7   // 64 .. 111
#define IDS_PHRASEBOX_QUALITY_STRONG 8 // 112 .. 127
#define IDS_PHRASEBOX_QUALITY_BEST 9   // 128 and above
#define IDS_PHRASEBOX_QUALITY_POOR 10  // 1 .. 9

// Dialogs
#define IDD_PHRASEBOX_NEWPASSWORD 201
#define IDD_PHRASEBOX_PASSWORD 202

// Background bitmap of both dialogs
#define IDB_PHRASEBOX_BACKGROUND 203

// Icons of the dialogs' templates (replaced by the caller's icon when given)
#define IDI_PHRASEBOX_KEY 210
#define IDI_PHRASEBOX_NEWKEY 211

// Controls
#define IDC_PHRASEBOX_PASSWORD 201 // password field
#define IDC_PHRASEBOX_PROMPT 203   // prompt text
#define IDC_PHRASEBOX_CONFIRM 204  // confirmation field
#define IDC_PHRASEBOX_METERLABEL 205
#define IDC_PHRASEBOX_METER 22000  // progress bar, 0 .. 128
#define IDC_PHRASEBOX_BITS 22001   // quality number text
#define IDC_PHRASEBOX_ICON 22002
#define IDC_PHRASEBOX_LOOKUP 22003 // look-up button
#define IDC_PHRASEBOX_QUALITY 22004 // quality word

// Range of the quality meter
#define PHRASEBOX_METER_MAX 128

#endif
