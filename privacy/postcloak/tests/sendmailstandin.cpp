// The stand-in "mapi32.dll" (see sendmailstandin.h).
#include "privacy/postcloak/tests/sendmailstandin.h"

#include "testing/standinrecord.h"

#include <mapi.h>

// MAPISendMail below writes into g_record and answers with g_answer.
VX_STANDIN_RECORD(SendMailRecord)

extern "C" {

__declspec(dllexport) ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam,
                                                lpMapiMessage message, FLAGS flags, ULONG)
{
    // Counted before the message is looked at, so a call with a null message counts too.
    ++g_record.calls;
    g_record.session = static_cast<uint32_t>(session);
    g_record.uiParam = static_cast<uint32_t>(uiParam);
    g_record.flags = static_cast<uint32_t>(flags);
    if (message) {
        // The texts are copied because the caller's message need not outlive the call, while the
        // test reads the record afterwards.
        CopyStandInText(g_record.subject, sizeof g_record.subject, message->lpszSubject);
        CopyStandInText(g_record.text, sizeof g_record.text, message->lpszNoteText);
        g_record.recipientCount = message->nRecipCount;
        // The record has room for four recipients. With five, recipientCount still says 5, but the
        // fifth is not stored.
        for (ULONG i = 0; i < message->nRecipCount && i < 4; ++i) {
            g_record.recipients[i].recipClass = message->lpRecips[i].ulRecipClass;
            CopyStandInText(g_record.recipients[i].name, sizeof g_record.recipients[i].name,
                            message->lpRecips[i].lpszName);
            CopyStandInText(g_record.recipients[i].address, sizeof g_record.recipients[i].address,
                            message->lpRecips[i].lpszAddress);
        }
    }
    return g_answer;
}

} // extern "C"
