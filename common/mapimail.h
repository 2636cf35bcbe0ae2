// Handing mail to the user's mail program through Simple MAPI (loaded at run
// time, used only when the mail system is registered).
#pragma once

#include <cstdint>

#include "common/textbuf.h"

// Result codes of the mail routines.
enum : uint32_t {
    MAIL_SENT = 0,
    MAIL_FAILED = 1,
    MAIL_NOFILE = 2,       // the file to attach does not exist
    MAIL_NOLIBRARY = 20,   // "mapi32.dll" cannot be loaded
    MAIL_CANCELLED = 40,
    MAIL_NOMAPI = 50,      // no Simple MAPI mail system
};

// 1 when HKEY_LOCAL_MACHINE "Software\Microsoft\Windows Messaging Subsystem"
// holds the text value "MAPI" = "1".
int IsMapiRegistered();

// A new message with the given recipients (each address becomes name = the
// address, address = "SMTP:" + the address), subject (cut to 256
// characters) and text; with dialog set, the mail program's own window lets
// the user complete it. Returns one of the codes above.
uint32_t SendMapiMail(const CTextBufArray* to, const CTextBufArray* cc, const CTextBufArray* bcc,
                      const char* subject, const char* text, int dialog);

// Hands the file (internal form) to the mail program as the attachment of a
// new message, named by its file name: MAIL_NOFILE when the file does not
// exist (nothing else is looked at then), MAIL_NOMAPI when the mail system
// is not registered or the library lacks "MAPISendDocuments", MAIL_NOLIBRARY,
// MAIL_CANCELLED when the user aborted in the mail program, MAIL_FAILED for
// any other error of the mail system, MAIL_SENT when it took the file. The
// path goes to the mail system as it is: a ';' in it splits it there.
uint32_t SendFileByMail(const CTextBuf& path);
