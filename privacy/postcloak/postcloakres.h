// Resource numbers of Postcloak's language library (lang/PostcloakResEN.rc).
#pragma once

// Messages.
#define IDS_POSTCLOAK_CAPTION 100        // caption of the clipboard dialogs and boxes
#define IDS_POSTCLOAK_NEWPROMPT 110      // prompt: the password to seal with
#define IDS_POSTCLOAK_NOPASSWORD 115     // sealing: no password given
#define IDS_POSTCLOAK_ENCRYPTED 116      // the clipboard holds the sealed text
#define IDS_POSTCLOAK_PROMPT 120         // prompt: the password to open with
#define IDS_POSTCLOAK_DECRYPTED 121      // the clipboard holds the opened text
#define IDS_POSTCLOAK_NOOPENPASSWORD 125 // opening: no password given
#define IDS_POSTCLOAK_HEADER 130         // line 2 of a sealed message
#define IDS_POSTCLOAK_WEBADDRESS 131     // the web service named in line 3 (default)
#define IDS_POSTCLOAK_WRONGPASSWORD 300
#define IDS_POSTCLOAK_ALTERED 301
#define IDS_POSTCLOAK_BADFORMAT 302
#define IDS_POSTCLOAK_NOTREADABLE 303
#define IDS_POSTCLOAK_OPENFAILED 310     // %d: the code
#define IDS_POSTCLOAK_SEALFAILED 311     // %d: the code
#define IDS_POSTCLOAK_CLEARED 312
#define IDS_POSTCLOAK_SAVED 313          // %s: the file
#define IDS_POSTCLOAK_SAVETITLE 314
#define IDS_POSTCLOAK_SAVEFILTER 315
#define IDS_POSTCLOAK_TOOLONG 316
#define IDS_POSTCLOAK_TOOLONGSEALED 317
#define IDS_POSTCLOAK_SUBJECT 318        // subject of a sealed mail
#define IDS_POSTCLOAK_EMPTY 319
#define IDS_POSTCLOAK_NOTSEALED 320
#define IDS_POSTCLOAK_SAVEFAILED 321     // %s: the file

#define IDI_POSTCLOAK 128

// The choice between sealing and opening.
#define IDD_POSTCLOAK_CHOOSE 24000
#define IDC_POSTCLOAK_ENCRYPT 207
#define IDC_POSTCLOAK_DECRYPT 208
#define IDC_POSTCLOAK_CHOOSETEXT1 209
#define IDC_POSTCLOAK_CHOOSETEXT2 210
#define IDC_POSTCLOAK_DONTASK 211

// The text to seal (202) and the opened text (201).
#define IDD_POSTCLOAK_ENCRYPTTEXT 202
#define IDD_POSTCLOAK_DECRYPTED 201
#define IDC_POSTCLOAK_TEXT 201
#define IDC_POSTCLOAK_SAVE 202
#define IDC_POSTCLOAK_CLEAR 203
#define IDC_POSTCLOAK_DONTSHOW 204

// The settings page.
#define IDD_POSTCLOAK_CONFIG 114
#define IDC_POSTCLOAK_CFG_DECRYPTFINISH 221
#define IDC_POSTCLOAK_CFG_SELECTION 222
#define IDC_POSTCLOAK_CFG_ENCRYPTTEXT 241
