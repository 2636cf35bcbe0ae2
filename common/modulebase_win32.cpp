#include "common/modulebase.h"

#include <cstring>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/systools.h"

CModuleObjectBase::CModuleObjectBase()
    : m_nInitCount(0), m_bError(0), m_hLanguageLibrary(nullptr)
{
    std::memset(&m_storedBlock, 0, sizeof m_storedBlock);
    std::memset(&m_callBlock, 0, sizeof m_callBlock);
}

CModuleObjectBase::~CModuleObjectBase() = default;

const ClientBlock* CModuleObjectBase::BlockOf(const CParamList& list)
{
    return reinterpret_cast<const ClientBlock*>(
        static_cast<uintptr_t>(static_cast<uint32_t>(list.GetInt(APIKEY_CLIENTBLOCK, 0))));
}

void CModuleObjectBase::PutPath(const CTextBuf& path) { m_results.SetString(APIKEY_RESULT, path.GetText()); }

HRESULT CModuleObjectBase::CallApi(DWORD dwCommand, DWORD dwParam, DWORD dwParamVC,
                                   DWORD* pdwResult)
{
    return API(dwCommand, dwParam, reinterpret_cast<CParamList*>(static_cast<uintptr_t>(dwParamVC)),
               pdwResult);
}

HRESULT CModuleObjectBase::API(uint32_t command, uint32_t dwParam, CParamList* params,
                               DWORD* pdwResult)
{
    m_bError = 0;
    m_results.Init();

    if (m_nInitCount == 0 && command != APICMD_NOP && command != APICMD_GETRESULTS &&
        command != APICMD_INIT && command != APICMD_EXIT) {
        m_bError = 1;
        *pdwResult = 0;
        return S_FALSE;
    }

    // The handler works on the caller's own items.
    CParamList local;
    if (params)
        local.BorrowItems(*params);

    const ClientBlock* given = local.HasKey(APIKEY_CLIENTBLOCK) ? BlockOf(local) : nullptr;
    if (local.HasKey(APIKEY_CLIENTBLOCK)) {
        if (given)
            m_callBlock = *given;
    } else {
        m_callBlock = m_storedBlock;
    }

    uint32_t result = 0;
    switch (command) {
    case APICMD_GETRESULTS:
        result = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&m_results));
        break;
    case APICMD_INIT:
        if (given) {
            m_storedBlock = *given;
            SetModuleLanguage(m_storedBlock.m_wLanguage, m_storedBlock.m_wSubLanguage);
        } else {
            m_bError = 1;
        }
        if (m_nInitCount == 0) {
            result = OnCommand(APICMD_INIT, dwParam, &local);
            if (result == 0)
                m_nInitCount = 1;
        } else {
            ++m_nInitCount;
        }
        break;
    case APICMD_EXIT:
        if (m_nInitCount > 0)
            --m_nInitCount;
        if (m_nInitCount == 0) {
            result = OnCommand(APICMD_EXIT, dwParam, &local);
            FreeResDll(m_hLanguageLibrary);
            m_hLanguageLibrary = nullptr;
        }
        break;
    case APICMD_SETCLIENT:
        if (given) {
            m_storedBlock = *given;
            SetModuleLanguage(m_storedBlock.m_wLanguage, m_storedBlock.m_wSubLanguage);
        }
        result = OnCommand(APICMD_SETCLIENT, dwParam, &local);
        break;
    case APICMD_GETMODULEPATH:
        PutPath(GetThisModulePath());
        break;
    case APICMD_GETMODULENAME:
        PutPath(GetThisModuleName());
        break;
    case APICMD_GETMODULEFOLDER:
        PutPath(GetThisModuleFolder());
        break;
    case APICMD_GETHOSTPATH:
        PutPath(GetHostPath());
        break;
    case APICMD_GETHOSTNAME:
        PutPath(GetHostName());
        break;
    case APICMD_GETHOSTFOLDER:
        PutPath(GetHostFolder());
        break;
    case APICMD_GETPREFERREDRESDLLPATH: {
        CTextBuf name = GetThisModuleName();
        CTextBuf base = name.GetLength() > 4 ? name.Left(name.GetLength() - 4) : CTextBuf("");
        PutPath(BuildResDllPath(GetThisModuleFolder().GetText(), base.GetText(),
                                GetLanguageCode().GetText()));
        break;
    }
    default:
        result = OnCommand(command, dwParam, &local);
        break;
    }

    *pdwResult = result;
    return m_bError ? S_FALSE : S_OK;
}

CModuleWorker::CModuleWorker() : m_pResults(nullptr)
{
    std::memset(&m_storedBlock, 0, sizeof m_storedBlock);
    std::memset(&m_callBlock, 0, sizeof m_callBlock);
}

void CModuleWorker::SetContext(const ClientBlock& stored, const ClientBlock& call,
                               CParamList* results)
{
    m_storedBlock = stored;
    m_callBlock = call;
    m_pResults = results;
}
