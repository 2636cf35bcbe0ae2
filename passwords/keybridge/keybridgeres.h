// Numbers of the resources in Keybridge's language libraries
// ("KeybridgeRes<code>.DLL"); shared by the code and the resource script, so
// only #defines.
#ifndef VX_KEYBRIDGERES_H
#define VX_KEYBRIDGERES_H

// Strings
#define IDS_KEYBRIDGE_CAPTION 1          // the wizard's caption
#define IDS_KEYBRIDGE_NOCARRIER 2        // initiator: the carrier maker gave no file
#define IDS_KEYBRIDGE_MAKERERROR 3       // the carrier maker failed (with the code)
#define IDS_KEYBRIDGE_RANDOMERROR 4      // the random pool failed (with the code)
#define IDS_KEYBRIDGE_DEFAULTNAME 5      // preset key name of the initiator
#define IDS_KEYBRIDGE_NEWREQUEST 6       // initiator: choose another carrier than the last one?
#define IDS_KEYBRIDGE_NEWCARRIER 7       // responder: choose another carrier than the last one?
#define IDS_KEYBRIDGE_MAILERROR 8        // sending by mail failed (with the code)
#define IDS_KEYBRIDGE_MAILQUESTION 9     // send the carrier by mail? %s: its path
#define IDS_KEYBRIDGE_NOANSWERCARRIER 10 // responder: the carrier maker gave no file
#define IDS_KEYBRIDGE_EXTRACTERROR 12    // nothing could be read from a carrier (with the code)
#define IDS_KEYBRIDGE_HIDEERROR 13       // the value could not be hidden (with the code)
#define IDS_KEYBRIDGE_NAMEUSED 15        // an entry with that title exists
#define IDS_KEYBRIDGE_FINALIZING 16      // progress text of finalizing
#define IDS_KEYBRIDGE_RESPONDING 17      // progress text of answering
#define IDS_KEYBRIDGE_INITIATING 18      // progress text of starting
#define IDS_KEYBRIDGE_AGREEERROR 19      // the key pair or the agreement failed
#define IDS_KEYBRIDGE_CHECKMISMATCH 20   // the answer's check value differs

// Icon
#define IDI_KEYBRIDGE 201

// Pages
#define IDD_KEYBRIDGE_MAIN 108
#define IDD_KEYBRIDGE_CARRIERAWAY 203
#define IDD_KEYBRIDGE_NOPRIVATEKEYS 1202
#define IDD_KEYBRIDGE_INITRANDOM 204
#define IDD_KEYBRIDGE_INITCARRIER 1194
#define IDD_KEYBRIDGE_INITNAME 206
#define IDD_KEYBRIDGE_INITFINISH 205
#define IDD_KEYBRIDGE_RESPONDGETCARRIER 207
#define IDD_KEYBRIDGE_RESPONDRANDOM 1196
#define IDD_KEYBRIDGE_RESPONDCARRIER 1197
#define IDD_KEYBRIDGE_RESPONDNAME 1198
#define IDD_KEYBRIDGE_RESPONDFINISH 1199
#define IDD_KEYBRIDGE_FINALIZEGETCARRIER 1200
#define IDD_KEYBRIDGE_FINALIZECHOOSEKEY 208
#define IDD_KEYBRIDGE_FINALIZEFINISH 1201

// Controls
#define IDC_KEYBRIDGE_SENT 1045       // radio group 1, choice 0: no carrier of mine sent yet
#define IDC_KEYBRIDGE_SENTYES 1047    // radio group 1, choice 1: my carrier is away
#define IDC_KEYBRIDGE_RECEIVED 1046   // radio group 2, choice 0: no carrier received
#define IDC_KEYBRIDGE_RECEIVEDYES 1048// radio group 2, choice 1: a carrier came
#define IDC_KEYBRIDGE_KEYNAME 1017    // edit: the key's name
#define IDC_KEYBRIDGE_KEYLIST 1049    // list box: the pending keys' titles

#endif
