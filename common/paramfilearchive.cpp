#include "common/paramfilearchive.h"

#include "common/filetools.h"
#include "platform/os.h"

CParamFileArchive::CParamFileArchive() : m_pStream(nullptr), m_nFileLength(0), m_nPosition(0) {}

CParamFileArchive::~CParamFileArchive() { Close(); }

int CParamFileArchive::Open(int mode, const char* path, ParamArchiveTarget* target)
{
    if (CParamArchive::Open(mode, target) != 0) {
        Reset();
        return PARAMAR_WRONGMODE;
    }
    m_nFileLength = 0;
    m_nPosition = 0;
    const CTextBuf filePath(path ? path : "");
    FILE* stream = nullptr;
    if (mode == modeRead) {
        OsOpenStream(filePath.GetText() ? filePath.GetText() : "", "rb", &stream);
        if (stream) {
            const long length = GetFileLength(stream);
            m_nFileLength = length > 0 ? length : 0;
        }
    } else {
        const CTextBuf folder = GetFolderPart(filePath);
        if (folder.GetLength() && !FolderExists(folder))
            CreatePath(folder); // a failure shows as the open's 204
        OsOpenStream(filePath.GetText() ? filePath.GetText() : "", "w+b", &stream);
    }
    if (!stream) {
        CParamArchive::Reset();
        return FILEARCHIVE_CANNOTOPEN;
    }
    m_pStream = stream;
    return 0;
}

void CParamFileArchive::Close()
{
    if ((m_nMode == modeRead || m_nMode == modeWrite) && m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    CParamArchive::Reset();
}

int CParamFileArchive::Finish()
{
    int code = m_nError;
    if (m_pStream) {
        const bool writing = m_nMode == modeWrite;
        // Written through to the disk before the caller replaces anything
        // with this file.
        const bool flushed = !writing || OsSyncStream(m_pStream) == OS_OK;
        const bool errored = writing && std::ferror(m_pStream) != 0;
        const bool closed = std::fclose(m_pStream) == 0;
        m_pStream = nullptr;
        if (writing && code == 0 && (!flushed || errored || !closed))
            code = FILEARCHIVE_SHORTWRITE;
    }
    CParamArchive::Reset();
    return code;
}

void CParamFileArchive::Reset() { Close(); }

int CParamFileArchive::Read(void* buf, int n)
{
    // The base check: direction (51), a pending error, no bytes; counts them.
    if (CParamArchive::Read(buf, n) != 0)
        return m_nError;
    const size_t got = m_pStream ? std::fread(buf, 1, static_cast<size_t>(n), m_pStream) : 0;
    m_nPosition += static_cast<int64_t>(got);
    if (got < static_cast<size_t>(n))
        m_nError = FILEARCHIVE_SHORTREAD;
    return m_nError;
}

int CParamFileArchive::Write(const void* buf, int n)
{
    if (CParamArchive::Write(buf, n) != 0)
        return m_nError;
    const size_t put = m_pStream ? std::fwrite(buf, 1, static_cast<size_t>(n), m_pStream) : 0;
    if (put < static_cast<size_t>(n))
        m_nError = FILEARCHIVE_SHORTWRITE;
    return m_nError;
}

int64_t CParamFileArchive::GetRemaining() const
{
    if (m_nMode != modeRead || !m_pStream)
        return -1;
    return m_nFileLength > m_nPosition ? m_nFileLength - m_nPosition : 0;
}
