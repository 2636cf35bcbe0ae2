#include "platform/archive.h"

#include <cstdlib>
#include <cstring>

// ---- CFile ----------------------------------------------------------------

CFile::CFile() : m_pStream(nullptr) {}

CFile::~CFile()
{
    if (m_pStream)
        OsCloseStream(m_pStream);
}

bool CFile::Open(const char* pszFileName, unsigned nOpenFlags)
{
    if (m_pStream || !pszFileName)
        return false;
    const char* mode = "rb";
    if (nOpenFlags & modeCreate)
        mode = (nOpenFlags & modeReadWrite) ? "w+b" : "wb";
    else if (nOpenFlags & modeReadWrite)
        mode = "r+b";
    else if (nOpenFlags & modeWrite)
        mode = "r+b";
    if (OsOpenStream(pszFileName, mode, &m_pStream) != OS_OK)
        return false;
    m_strPath = pszFileName;
    return true;
}

unsigned CFile::Read(void* lpBuf, unsigned nCount)
{
    if (!m_pStream || !lpBuf || !nCount)
        return 0;
    size_t got = 0;
    OsReadStream(m_pStream, lpBuf, nCount, &got);
    return static_cast<unsigned>(got);
}

unsigned CFile::Write(const void* lpBuf, unsigned nCount)
{
    if (!m_pStream || !lpBuf || !nCount)
        return 0;
    // The stream takes all or reports a failure; what it took before that
    // is not known, so nothing counts as written.
    return OsWriteStream(m_pStream, lpBuf, nCount) == OS_OK ? nCount : 0;
}

int64_t CFile::Seek(int64_t lOff, SeekPosition nFrom)
{
    if (!m_pStream)
        return -1;
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    if (OsSeekStream(m_pStream, lOff, whence) != OS_OK)
        return -1;
    return GetPosition();
}

int64_t CFile::GetPosition() const
{
    if (!m_pStream)
        return -1;
    int64_t position = -1;
    OsTellStream(m_pStream, &position);
    return position;
}

int64_t CFile::GetLength() const
{
    if (!m_pStream)
        return -1;
    int64_t pos = GetPosition();
    CFile* self = const_cast<CFile*>(this);
    int64_t len = self->Seek(0, end);
    self->Seek(pos, begin);
    return len;
}

bool CFile::Flush() { return m_pStream && std::fflush(m_pStream) == 0; }

bool CFile::Close()
{
    if (!m_pStream)
        return false;
    int rc = OsCloseStream(m_pStream);
    m_pStream = nullptr;
    return rc == OS_OK;
}

// ---- CMemFile -------------------------------------------------------------

CMemFile::CMemFile()
    : m_pBuffer(nullptr), m_nBufferSize(0), m_nFileSize(0), m_nPosition(0), m_bOwned(true)
{
}

CMemFile::CMemFile(void* pBuffer, unsigned nSize)
    : m_pBuffer(static_cast<uint8_t*>(pBuffer)), m_nBufferSize(nSize), m_nFileSize(nSize),
      m_nPosition(0), m_bOwned(false)
{
}

CMemFile::~CMemFile() { Close(); }

bool CMemFile::Close()
{
    if (m_bOwned)
        std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bOwned = true;
    return true;
}

bool CMemFile::Grow(uint32_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return true;
    if (!m_bOwned)
        return false;
    uint64_t cap = m_nBufferSize ? m_nBufferSize : 1024;
    while (cap < nNewSize)
        cap *= 2;
    if (cap > 0xFFFFFFFFu)
        cap = 0xFFFFFFFFu;
    void* p = std::realloc(m_pBuffer, static_cast<size_t>(cap));
    if (!p)
        return false;
    m_pBuffer = static_cast<uint8_t*>(p);
    m_nBufferSize = static_cast<uint32_t>(cap);
    return true;
}

unsigned CMemFile::Read(void* lpBuf, unsigned nCount)
{
    if (!lpBuf || m_nPosition >= m_nFileSize)
        return 0;
    uint32_t n = m_nFileSize - m_nPosition;
    if (nCount < n)
        n = nCount;
    std::memcpy(lpBuf, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

unsigned CMemFile::Write(const void* lpBuf, unsigned nCount)
{
    if (!lpBuf || !nCount)
        return 0;
    uint64_t endPos = static_cast<uint64_t>(m_nPosition) + nCount;
    if (endPos > 0xFFFFFFFFu)
        return 0;
    if (endPos > m_nBufferSize && !Grow(static_cast<uint32_t>(endPos))) {
        // A fixed block takes what fits.
        if (m_bOwned || m_nPosition >= m_nBufferSize)
            return 0;
        nCount = m_nBufferSize - m_nPosition;
        endPos = m_nBufferSize;
    }
    if (m_nPosition > m_nFileSize) // a seek past the end leaves a zero gap
        std::memset(m_pBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_pBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = static_cast<uint32_t>(endPos);
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
    return nCount;
}

int64_t CMemFile::Seek(int64_t lOff, SeekPosition nFrom)
{
    int64_t base = nFrom == begin ? 0 : nFrom == current ? m_nPosition : m_nFileSize;
    int64_t pos = base + lOff;
    if (pos < 0 || pos > 0xFFFFFFFFll)
        return -1;
    m_nPosition = static_cast<uint32_t>(pos);
    return pos;
}

// ---- CArchive -------------------------------------------------------------

CArchive::CArchive(CFile* pFile, unsigned nMode)
    : m_pFile(pFile), m_nMode(nMode), m_nLength(-1)
{
    if (m_pFile && IsLoading())
        m_nLength = m_pFile->GetLength();
}

CArchive::~CArchive() { Close(); }

unsigned CArchive::Read(void* lpBuf, unsigned nMax)
{
    if (!m_pFile || !IsLoading())
        return 0;
    return m_pFile->Read(lpBuf, nMax);
}

unsigned CArchive::Write(const void* lpBuf, unsigned nMax)
{
    if (!m_pFile || !IsStoring())
        return 0;
    return m_pFile->Write(lpBuf, nMax);
}

bool CArchive::Flush() { return !m_pFile || !IsStoring() || m_pFile->Flush(); }

bool CArchive::Close()
{
    bool ok = Flush();
    m_pFile = nullptr;
    return ok;
}

int64_t CArchive::GetRemaining() const
{
    if (!m_pFile || !IsLoading())
        return -1;
    int64_t len = m_nLength;
    int64_t pos = m_pFile->GetPosition();
    if (len < 0 || pos < 0)
        return -1;
    return len > pos ? len - pos : 0;
}
