// Numbers of the resources in Entropia's language libraries
// ("EntropiaRes<code>.DLL") for the password generator wizard; shared by the
// code and the resource scripts, so only #defines.
#ifndef VX_ENTROPIARES_H
#define VX_ENTROPIARES_H

// Strings
#define IDS_GENERATE_STRENGTH 2 // the rules' strength; %u: the bits

// The rules page and its controls
#define IDD_GENERATE_RULES 107
#define IDC_GENERATE_LENGTH 1017       // edit, number: the length
#define IDC_GENERATE_LENGTHSPIN 1056   // spin buddy of the length, 0 to 100
#define IDC_GENERATE_LOWER 1057        // check box: "a" to "z"
#define IDC_GENERATE_UPPER 1058        // check box: "A" to "Z"
#define IDC_GENERATE_DIGITS 1059       // check box: digits
#define IDC_GENERATE_SPECIALS 1060     // check box: special characters
#define IDC_GENERATE_STRENGTHBAR 1061  // progress bar: strength in bits, 0 to 128
#define IDC_GENERATE_STRENGTHTEXT 208  // static: string 2 with the strength

// The result page and its controls
#define IDD_GENERATE_SHOW 108
#define IDC_GENERATE_PASSWORD 1004     // edit: the generated password
#define IDC_GENERATE_SHOWHIDE 211      // button: show or hide the password

#endif
