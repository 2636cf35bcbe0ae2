#include "common/progressforward.h"

#include <cstring>

#include "platform/dialog.h"

namespace {

CTextBuf TextOf(const CParamList& list, uint16_t key)
{
    const CParamValue* v = list.FindItem(key);
    if (!v || v->GetType() != PARAM_TEXT || !v->GetText())
        return CTextBuf("");
    return CTextBuf(v->GetText());
}

CFacekitProgressClient* ClientOf(const CParamList& list)
{
    const CParamValue* v = list.FindItem(PROGRESSFWDKEY_CLIENT);
    if (!v || v->GetType() != PARAM_INT)
        return nullptr;
    auto* client = reinterpret_cast<CFacekitProgressClient*>(
        static_cast<uintptr_t>(static_cast<uint32_t>(v->GetIntValue())));
    return client && client->IsConnected() ? client : nullptr;
}

} // namespace

uint32_t ForwardProgressToFacekit(uint32_t code, uint32_t value, uint32_t, uint32_t extra)
{
    const CParamList* list = reinterpret_cast<const CParamList*>(static_cast<uintptr_t>(extra));
    if (!list)
        return 0;
    CFacekitProgressClient* client = ClientOf(*list);
    if (!client)
        return 0;
    const int32_t number = static_cast<int32_t>(value);
    switch (code) {
    case PROGRESS_START:
        client->Start(TextOf(*list, PROGRESSFWDKEY_TEXT).GetText(), number);
        return 0;
    case PROGRESS_BEGINSTEP:
        client->PushLevel(number);
        return 0;
    case PROGRESS_SETPOS:
        return client->SetPos(number, TextOf(*list, PROGRESSFWDKEY_POSTEXT).GetText());
    case PROGRESS_ENDSTEP:
        client->PopLevel();
        return 0;
    case PROGRESS_CLOSE:
        client->End();
        return 0;
    default:
        return 0;
    }
}

void PumpMessages()
{
    VxPumpWaitingMessages();
    VxRunIdle(0);
    VxRunIdle(1);
}

uint32_t OwnerProgress(uint32_t code, uint32_t value, uint32_t user, uint32_t extra)
{
    uint32_t answer = ForwardProgressToFacekit(code, value, user, extra);
    if (code == PROGRESS_SETPOS)
        PumpMessages();
    return answer;
}

CFacekitProgressSink::CFacekitProgressSink() { std::memset(&m_record, 0, sizeof m_record); }

int CFacekitProgressSink::Setup(ClientBlock* block, uint8_t closeBox, const char* text)
{
    int created = m_client.Create(block, closeBox);
    m_list.RemoveAll();
    if (created)
        m_list.SetInt(PROGRESSFWDKEY_CLIENT,
                      static_cast<int32_t>(reinterpret_cast<uintptr_t>(&m_client)), 0);
    m_list.SetString(PROGRESSFWDKEY_TEXT, text ? text : "");
    std::memset(&m_record, 0, sizeof m_record);
    m_record.pfnSink = &OwnerProgress;
    m_record.dwExtra = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&m_list));
    return created;
}

void CFacekitProgressSink::SetText(const char* text)
{
    m_list.SetString(PROGRESSFWDKEY_TEXT, text ? text : "");
}

void CFacekitProgressSink::Release() { m_client.Release(); }
