#include "common/mapimail.h"

#include <cstring>
#include <vector>

#include "common/filetools.h"
#include "common/regtools.h"
#include "platform/win32.h"

#include <mapi.h>

namespace {

// A text the MAPI calls take as LPSTR, in a buffer of its own.
std::vector<char> Writable(const CTextBuf& text)
{
    const char* p = text.GetText();
    std::vector<char> buffer(p, p + text.GetLength());
    buffer.push_back(0);
    return buffer;
}

} // namespace

int IsMapiRegistered()
{
    CTextBuf value;
    if (!ReadRegistryText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows Messaging Subsystem",
                          "MAPI", value))
        return 0;
    return value.GetText() && std::strcmp(value.GetText(), "1") == 0 ? 1 : 0;
}

uint32_t SendMapiMail(const CTextBufArray* to, const CTextBufArray* cc, const CTextBufArray* bcc,
                      const char* subject, const char* text, int dialog)
{
    if (!IsMapiRegistered())
        return MAIL_NOMAPI;
    HMODULE library = ::LoadLibraryA("mapi32.dll");
    if (!library)
        return MAIL_NOLIBRARY;
    LPMAPISENDMAIL send =
        reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(::GetProcAddress(library, "MAPISendMail")));
    if (!send) {
        ::FreeLibrary(library);
        return MAIL_NOMAPI;
    }
    // The address texts live in this vector for the length of the call.
    std::vector<CTextBuf> addresses;
    std::vector<MapiRecipDesc> recipients;
    struct Group {
        const CTextBufArray* list;
        ULONG recipClass;
    } groups[] = {{to, MAPI_TO}, {cc, MAPI_CC}, {bcc, MAPI_BCC}};
    size_t total = 0;
    for (const Group& g : groups)
        total += g.list ? static_cast<size_t>(g.list->GetCount()) : 0;
    addresses.reserve(total);
    for (const Group& g : groups) {
        for (int i = 0; g.list && i < g.list->GetCount(); ++i) {
            const CTextBuf& address = *g.list->ElementAt(i);
            addresses.push_back(CTextBuf("SMTP:") + address);
            MapiRecipDesc r;
            std::memset(&r, 0, sizeof r);
            r.ulRecipClass = g.recipClass;
            r.lpszName = address.GetText();
            r.lpszAddress = addresses.back().GetText();
            recipients.push_back(r);
        }
    }
    CTextBuf cutSubject(subject ? subject : "");
    cutSubject = cutSubject.Left(256);
    CTextBuf body(text ? text : "");
    MapiMessage message;
    std::memset(&message, 0, sizeof message);
    message.lpszSubject = cutSubject.GetText();
    message.lpszNoteText = body.GetText();
    message.nRecipCount = static_cast<ULONG>(recipients.size());
    message.lpRecips = recipients.empty() ? nullptr : recipients.data();
    ULONG rc = send(0, 0, &message, dialog ? (MAPI_DIALOG | MAPI_LOGON_UI) : MAPI_LOGON_UI, 0);
    ::FreeLibrary(library);
    if (rc == SUCCESS_SUCCESS)
        return MAIL_SENT;
    if (rc == MAPI_USER_ABORT)
        return MAIL_CANCELLED;
    return MAIL_FAILED;
}

uint32_t SendFileByMail(const CTextBuf& path)
{
    if (!FileExists(path))
        return MAIL_NOFILE;
    std::vector<char> fullPath = Writable(ToNativePath(path));
    std::vector<char> fileName = Writable(ToNativePath(GetFileName(path)));
    if (!IsMapiRegistered())
        return MAIL_NOMAPI;
    HMODULE library = ::LoadLibraryA("mapi32.dll");
    if (!library)
        return MAIL_NOLIBRARY;
    LPMAPISENDDOCUMENTS send = reinterpret_cast<LPMAPISENDDOCUMENTS>(
        reinterpret_cast<void*>(::GetProcAddress(library, "MAPISendDocuments")));
    if (!send) {
        ::FreeLibrary(library);
        return MAIL_NOMAPI;
    }
    char delimiter[] = ";";
    ULONG rc = send(0, delimiter, fullPath.data(), fileName.data(), 0);
    ::FreeLibrary(library);
    if (rc == SUCCESS_SUCCESS)
        return MAIL_SENT;
    if (rc == MAPI_USER_ABORT)
        return MAIL_CANCELLED;
    return MAIL_FAILED;
}
