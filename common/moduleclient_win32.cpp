#include "common/moduleclient.h"

#include <cstring>

#include "common/langres.h"
#include "common/modulebase.h"

CModuleClient::CModuleClient(const CLSID& clsid, const IID& iid)
    : m_bConnected(0), m_pInterface(nullptr), m_bLastCallFailed(0), m_pResults(nullptr),
      m_clsid(clsid), m_iid(iid)
{
    std::memset(&m_block, 0, sizeof m_block);
    // Every client keeps COM initialised on its thread for its lifetime.
    m_bComInitialised = SUCCEEDED(::CoInitialize(nullptr));
}

CModuleClient::~CModuleClient()
{
    if (m_bConnected)
        Release();
    if (m_bComInitialised)
        ::CoUninitialize();
}

int CModuleClient::CreateObject(DWORD clsctx)
{
    if (m_bConnected)
        return 1;
    // The callee needs a thread-local slot of its own: a process that has
    // none left cannot host another module.
    DWORD slot = ::TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES || !::TlsFree(slot))
        return 0;
    void* p = nullptr;
    if (FAILED(::CoCreateInstance(m_clsid, nullptr, clsctx, m_iid, &p)) || !p)
        return 0;
    m_pInterface = static_cast<IModuleApi*>(p);
    m_bConnected = 1;
    DWORD address = 0;
    HRESULT hr = m_pInterface->API(APICMD_GETRESULTS, 0, 0, &address);
    m_pResults = reinterpret_cast<CParamList*>(static_cast<uintptr_t>(address));
    if (hr != S_OK || !m_pResults) {
        Release();
        return 0;
    }
    return 1;
}

int CModuleClient::Create(ClientBlock* block, DWORD clsctx)
{
    CParamList list;
    list.SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(block)));
    if (block)
        m_block = *block;
    return Connect(&list, clsctx);
}

int CModuleClient::Connect(CParamList* list, DWORD clsctx)
{
    if (!m_bConnected && !CreateObject(clsctx))
        return 0;
    uint32_t result = Call(APICMD_INIT, BlockParam(), list);
    if (result != 0 || m_bLastCallFailed)
        Release();
    return m_bConnected;
}

int CModuleClient::CreateInProc()
{
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    block.m_wLanguage = GetModuleLanguageIndex();
    block.m_wSubLanguage = GetModuleSubLanguageIndex();
    block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetMainWindowHandle()));
    return Create(&block, CLSCTX_INPROC_SERVER);
}

uint32_t CModuleClient::Call(uint32_t command, uint32_t dwParam, CParamList* list,
                             ClientBlock* block)
{
    m_bLastCallFailed = 0;
    DWORD result = 0;
    if (!m_pInterface) {
        m_bLastCallFailed = 1;
        return 0;
    }
    CParamList local;
    CParamList* sent = list;
    if (block) {
        if (!sent)
            sent = &local;
        sent->SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(block)), 1);
    }
    HRESULT hr = m_pInterface->API(command, dwParam,
                                   static_cast<DWORD>(reinterpret_cast<uintptr_t>(sent)), &result);
    if (hr != S_OK)
        m_bLastCallFailed = 1;
    else if (list && m_pResults)
        list->AssignFrom(*m_pResults);
    return result;
}

void CModuleClient::Release()
{
    if (!m_bConnected)
        return;
    Call(APICMD_EXIT, 0, nullptr, nullptr);
    if (m_pInterface)
        m_pInterface->Release();
    m_bConnected = 0;
    m_pInterface = nullptr;
    m_pResults = nullptr;
}

int CModuleClient::CreateWithClient(ClientBlock* block, DWORD clsctx)
{
    return Create(block, clsctx);
}

uint32_t CModuleClient::SetClient(ClientBlock* block)
{
    if (block)
        m_block = *block;
    CParamList list;
    list.SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&m_block)));
    return Call(APICMD_SETCLIENT, 0, &list);
}

namespace {
CTextBuf AskPath(CModuleClient& client, uint32_t command)
{
    CParamList list;
    client.Call(command, client.BlockParam(), &list);
    if (client.LastCallFailed())
        return CTextBuf("");
    return list.GetString(APIKEY_RESULT, CTextBuf(""));
}
} // namespace

CTextBuf CModuleClient::GetModulePath() { return AskPath(*this, APICMD_GETMODULEPATH); }

CTextBuf CModuleClient::GetPreferredResDLLPath()
{
    return AskPath(*this, APICMD_GETPREFERREDRESDLLPATH);
}
