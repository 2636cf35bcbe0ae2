// The protocol of the Postcloak module: the commands, parameter keys and
// result codes of PostcloakObject (sealed messages), MIMEObject (Base64),
// ClipboardObject (clipboard encryption) and ClipboardUIConfigObject (its
// settings page). The module and every caller (CPostcloakClient,
// CMIMEClient, CClipboardClient) include this header. Beside each key: the
// value type code and what the value is.
#pragma once

#include <cstdint>

// ---- PostcloakObject ------------------------------------------------------------

enum : uint32_t {
    POSTCLOAKCMD_ENCRYPT = 100,        // 100, 200; result key 0 the sealed message
    POSTCLOAKCMD_DECRYPT = 200,        // 100, 200; result key 0 the plain text
    POSTCLOAKCMD_ISENCRYPTED = 300,    // 100; 1 when the text holds a sealed message
    POSTCLOAKCMD_ENCRYPTANDMAIL = 400, // 100, 200, 300; the mail result
};

enum : uint16_t {
    POSTCLOAKKEY_RESULT = 0,      // result, 110 text: the sealed message or the plain text
    POSTCLOAKKEY_TEXT = 100,      // 110 text: the plain text or the sealed message
    POSTCLOAKKEY_PASSWORD = 200,  // 110 text: the password
    POSTCLOAKKEY_RECIPIENT = 300, // 110 text: the recipient's mail address
};

enum : uint32_t {
    POSTCLOAKRESULT_OK = 0,
    POSTCLOAKRESULT_ENCRYPTFAILED = 1,    // the cipher or the Base64 step failed while sealing
    POSTCLOAKRESULT_NOMODULE = 10,        // the Base64, cipher, hash or password check module is
                                          // not available
    POSTCLOAKRESULT_EMPTYTEXT = 30,       // an empty plain text
    POSTCLOAKRESULT_TOOLONG = 31,         // a plain text of 64001 bytes or more
    POSTCLOAKRESULT_WRONGPASSWORD = 300,  // the check value differs
    POSTCLOAKRESULT_NOBODY = 310,         // no message body in the text
    POSTCLOAKRESULT_BADFORMAT = 311,      // armour lines or header unreadable
    POSTCLOAKRESULT_NOTSUPPORTED = 702,   // cipher algorithm of the message not supported
    POSTCLOAKRESULT_BADMAC = 710,         // the text was altered, or decryption failed
};

// The longest plain text POSTCLOAKCMD_ENCRYPT takes, in bytes (one more:
// POSTCLOAKRESULT_TOOLONG). Texts above MIME_ENCODE_LIMIT once padded to a
// cipher block fail with POSTCLOAKRESULT_ENCRYPTFAILED.
enum : uint32_t { POSTCLOAK_TEXT_LIMIT = 64000 };

// ---- MIMEObject -----------------------------------------------------------------

enum : uint32_t {
    MIMECMD_ENCODE = 100, // 50; result key 0 the Base64 characters
    MIMECMD_DECODE = 200, // 50; result key 0 the bytes
};

enum : uint16_t {
    MIMEKEY_RESULT = 0, // result, 1 blob: the encoded characters or the decoded bytes
    MIMEKEY_INPUT = 50, // 1 blob: the bytes or the Base64 characters
};

enum : uint32_t {
    MIMERESULT_OK = 0,
    MIMERESULT_BADINPUT = 1, // the input is no blob (encoding: or above MIME_ENCODE_LIMIT bytes)
};

// The most bytes MIMECMD_ENCODE takes.
enum : uint32_t { MIME_ENCODE_LIMIT = 61440 };

// ---- ClipboardObject ------------------------------------------------------------

enum : uint32_t {
    CLIPBOARDCMD_GETTEXT = 100,            // result key 0 the clipboard text; 0
    CLIPBOARDCMD_ACTION = 200,             // encrypts or decrypts the clipboard text
    CLIPBOARDCMD_ISENCRYPTED = 201,        // 1 when the clipboard holds a sealed message
    CLIPBOARDCMD_HASSELECTIONCHOICE = 205, // the value of "Postcloak_Selection"
    CLIPBOARDCMD_EDIT = 300,
    CLIPBOARDCMD_CLEAR = 400,              // empties the clipboard; 0
};

enum : uint16_t {
    CLIPBOARDKEY_TEXT = 0, // result, 110 text: the clipboard text (empty when none)
};

// ---- ClipboardUIConfigObject ----------------------------------------------------

enum : uint32_t {
    CLIPBOARDUICONFIGCMD_LOAD = 100,
    CLIPBOARDUICONFIGCMD_APPLY = 200,
    CLIPBOARDUICONFIGCMD_GETPAGE = 300, // the page's address
};
