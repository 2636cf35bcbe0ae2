// The stand-in "mapi32.dll" (see sendmailstandin.h).
#include "privacy/postcloak/tests/sendmailstandin.h"

#include <cstring>

#include "platform/win32.h"

#include <mapi.h>

namespace {

SendMailRecord g_record;
ULONG g_answer = 0;

void Copy(char* target, size_t size, const char* text)
{
    std::strncpy(target, text ? text : "(null)", size - 1);
    target[size - 1] = 0;
}

} // namespace

extern "C" {

__declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam,
                                                lpMapiMessage message, FLAGS flags, ULONG)
{
    ++g_record.calls;
    g_record.session = static_cast<uint32_t>(session);
    g_record.uiParam = static_cast<uint32_t>(uiParam);
    g_record.flags = static_cast<uint32_t>(flags);
    if (message) {
        Copy(g_record.subject, sizeof g_record.subject, message->lpszSubject);
        Copy(g_record.text, sizeof g_record.text, message->lpszNoteText);
        g_record.recipientCount = message->nRecipCount;
        for (ULONG i = 0; i < message->nRecipCount && i < 4; ++i) {
            g_record.recipients[i].recipClass = message->lpRecips[i].ulRecipClass;
            Copy(g_record.recipients[i].name, sizeof g_record.recipients[i].name,
                 message->lpRecips[i].lpszName);
            Copy(g_record.recipients[i].address, sizeof g_record.recipients[i].address,
                 message->lpRecips[i].lpszAddress);
        }
    }
    return g_answer;
}

__declspec(dllexport) SendMailRecord* StandInRecord() { return &g_record; }

__declspec(dllexport) void StandInReset(uint32_t answer)
{
    std::memset(&g_record, 0, sizeof g_record);
    g_answer = answer;
}

} // extern "C"
