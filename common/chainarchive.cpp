#include "common/chainarchive.h"

#include <cstring>

// ---- CParamChainArchive ---------------------------------------------------

CParamChainArchive::CParamChainArchive() : m_pNext(nullptr) {}

int CParamChainArchive::Open(CParamArchive* next)
{
    if (!next)
        return CHAINAR_NONEXT;
    if (CParamArchive::Open(next->GetMode(), next->m_pTarget) != 0) {
        Close();
        return CHAINAR_NEXTCLOSED;
    }
    m_pNext = next;
    return 0;
}

void CParamChainArchive::Close()
{
    m_pNext = nullptr;
    CParamArchive::Reset();
}

void CParamChainArchive::Reset() { Close(); }

// After the base check (direction 51, a pending error, no bytes; the bytes
// counted): the link needs its next archive (11).
bool CParamChainArchive::BeginRead(void* buf, int n)
{
    return CParamArchive::Read(buf, n) == 0 && HasNext();
}

bool CParamChainArchive::BeginWrite(const void* buf, int n)
{
    return CParamArchive::Write(buf, n) == 0 && HasNext();
}

bool CParamChainArchive::HasNext()
{
    if (m_pNext)
        return true;
    m_nError = CHAINAR_NOSTREAM;
    return false;
}

int CParamChainArchive::Read(void* buf, int n)
{
    BeginRead(buf, n);
    return m_nError;
}

int CParamChainArchive::Write(const void* buf, int n)
{
    BeginWrite(buf, n);
    return m_nError;
}

// ---- CParamProgressArchive ------------------------------------------------

CParamProgressArchive::CParamProgressArchive() { std::memset(&m_record, 0, sizeof m_record); }

int CParamProgressArchive::Open(CParamArchive* next)
{
    if (!next)
        return CHAINAR_NONEXT;
    // Zeroed first: a failed open closes the archive through the empty record.
    std::memset(&m_record, 0, sizeof m_record);
    if (CParamChainArchive::Open(next) != 0) {
        Close();
        return CHAINAR_NEXTCLOSED;
    }
    if (m_pTarget && m_pTarget->pProgress)
        std::memcpy(&m_record, m_pTarget->pProgress, sizeof m_record);
    Notify(PROGRESS_START, 100);
    return 0;
}

void CParamProgressArchive::Close()
{
    Notify(PROGRESS_CLOSE, 0);
    CParamChainArchive::Close();
}

void CParamProgressArchive::Notify(uint32_t code, uint32_t value)
{
    m_nError = static_cast<int>(InvokeCallback(&m_record, code, value));
}

void CParamProgressArchive::Report()
{
    if (m_record.dwTotal == 0)
        return;
    // Formed in 64 bits: neither the product nor total + 1 can wrap.
    uint64_t percent = static_cast<uint64_t>(m_nByteCount) * 100 /
                       (static_cast<uint64_t>(m_record.dwTotal) + 1);
    if (percent > 100)
        percent = 100;
    Notify(PROGRESS_SETPOS, static_cast<uint32_t>(percent));
}

int CParamProgressArchive::Read(void* buf, int n)
{
    if (!BeginRead(buf, n))
        return m_nError;
    m_nError = m_pNext->Read(buf, n);
    if (m_nError)
        return m_nError;
    Report();
    return m_nError;
}

int CParamProgressArchive::Write(const void* buf, int n)
{
    if (!BeginWrite(buf, n))
        return m_nError;
    m_nError = m_pNext->Write(buf, n);
    if (m_nError)
        return m_nError;
    Report();
    return m_nError;
}

int64_t CParamProgressArchive::GetRemaining() const
{
    return (m_pNext && m_nMode == modeRead) ? m_pNext->GetRemaining() : -1;
}
