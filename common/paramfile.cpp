#include "common/paramfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/filetools.h"
#include "common/paramarchive.h"
#include "platform/os.h"

VX_IMPLEMENT_RUNTIME(CParamFile, CParamList)

namespace {

const uint32_t kChunk = PARAMFILE_CHUNK;

inline const char* Text(const CTextBuf& s) { return s.GetText() ? s.GetText() : ""; }

// The transfer buffer, freed on every way out.
struct ChunkBuffer {
    ChunkBuffer() : p(static_cast<uint8_t*>(std::malloc(PARAMFILE_CHUNK))) {}
    ~ChunkBuffer() { std::free(p); }
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;
    uint8_t* p;
};

// Opens a file by its internal-form path through the file-system seam;
// NULL when it cannot be opened (the seam keeps the cause).
FILE* OpenFile(const CTextBuf& path, const char* mode)
{
    FILE* f = nullptr;
    OsOpenStream(Text(path), mode, &f);
    return f;
}

inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// A name the system takes for a device wherever it stands in a path: CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case, with or without an
// extension, and with blanks before the extension (which the system drops).
bool IsDeviceName(const char* part, size_t n)
{
    size_t stem = 0;
    while (stem < n && part[stem] != '.')
        ++stem;
    while (stem > 0 && part[stem - 1] == ' ')
        --stem;
    char name[5] = {0};
    if (stem < 3 || stem > 4)
        return false;
    for (size_t i = 0; i < stem; ++i)
        name[i] = Upper(part[i]);
    if (stem == 3)
        return std::strcmp(name, "CON") == 0 || std::strcmp(name, "PRN") == 0 ||
               std::strcmp(name, "AUX") == 0 || std::strcmp(name, "NUL") == 0;
    return (std::strncmp(name, "COM", 3) == 0 || std::strncmp(name, "LPT", 3) == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

// A part of dots and blanks only: "..", and the forms the system trims to it
// (trailing dots and blanks are dropped from every part of a path).
bool IsDotsOnly(const char* part, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (part[i] != '.' && part[i] != ' ')
            return false;
    }
    return n > 0;
}

// 1 when the relative text (a name or a relative folder, either separator)
// cannot lead out of the folder it is appended to.
bool IsContainedPart(const CTextBuf& text)
{
    const char* p = Text(text);
    if (p[0] == '/' || p[0] == '\\')
        return false; // a root, or a share
    if (std::strchr(p, ':'))
        return false; // a drive, or a stream of a file
    while (*p) {
        size_t n = std::strcspn(p, "/\\");
        if (IsDotsOnly(p, n) || IsDeviceName(p, n))
            return false;
        p += n;
        if (*p)
            ++p;
    }
    return true;
}

} // namespace

void CParamFile::Set(const char* folder, const char* name, uint8_t kind)
{
    RemoveAll();
    m_strBase = "";
    SetString(PARAMFILE_FOLDER, folder);
    SetString(PARAMFILE_NAME, name);
    SetByte(PARAMFILE_KIND, kind);
}

uint8_t CParamFile::GetKind() const { return GetByte(PARAMFILE_KIND, PARAMFILE_ISFILE); }

CTextBuf CParamFile::GetFullPath() const
{
    CTextBuf path(m_strBase.GetText());
    path += GetString(PARAMFILE_FOLDER);
    path += GetString(PARAMFILE_NAME);
    return path;
}

CTextBuf CParamFile::EntryPath() const { return ToInternalPath(GetFullPath()); }

void CParamFile::CopyEntry(const CParamFile& src)
{
    AssignFrom(src);
    m_strBase = src.m_strBase;
}

int CParamFile::SetBase(const char* folder)
{
    CTextBuf base(folder);
    if (FolderExists(base)) {
        m_strBase = base;
        return 0;
    }
    m_strBase = "";
    return PARAMFILE_NOBASEFOLDER;
}

int CParamFile::CheckBase(CParamArchive& ar)
{
    const ParamArchiveTarget* target = ar.m_pTarget;
    if (!target || !target->pszBaseFolder)
        return PARAMAR_NOBASE;
    return SetBase(target->pszBaseFolder);
}

uint32_t CParamFile::GetFileLength() const
{
    CTextBuf path = EntryPath();
    if (!FileExists(path))
        return 0;
    FILE* f = OpenFile(path, "rb");
    if (!f)
        return 0;
    // Unbuffered, so that seeking reads nothing: sizing a file must not
    // touch its last access time before its information is taken.
    std::setvbuf(f, nullptr, _IONBF, 0);
    long n = ::GetFileLength(f);
    OsCloseStream(f);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

void CParamFile::TakeInfo()
{
    // Taken once: every later pass over the entry (an enclosing list's
    // measuring pass, a counting pass, the real write) writes the same
    // record, even when reading the file has changed its access time since.
    if (HasKey(PARAMFILE_INFO))
        return;
    const CTextBuf path = EntryPath();
    CParamList info;
    if (GetKind() == PARAMFILE_ISFILE) {
        if (!FileExists(path))
            return; // the transfer reports it
        GetFileInfo(path, info);
    } else if (GetKind() == PARAMFILE_ISFOLDER) {
        GetFolderInfo(path, info);
    } else {
        return;
    }
    SetValue(PARAMFILE_INFO, info, 1);
}

uint32_t CParamFile::GetSerializedSize(CParamArchive& ar)
{
    if (CheckBase(ar))
        return 0;
    // The record is measured as it will be written: with the entry's
    // information.
    if (ar.IsWriting())
        TakeInfo();
    CParamArchive measure;
    measure.Open(CParamArchive::modeWrite, nullptr);
    CParamList::Serialize(measure);
    uint32_t size = measure.m_nByteCount;
    if (GetKind() == PARAMFILE_ISFILE)
        size += 4 + GetFileLength();
    return size;
}

int CParamFile::IsContained() const
{
    return IsContainedPart(GetString(PARAMFILE_NAME)) &&
           IsContainedPart(GetString(PARAMFILE_FOLDER));
}

int CParamFile::Serialize(CParamArchive& ar)
{
    int rc = CheckBase(ar);
    if (rc)
        return ar.SetError(rc);

    if (ar.IsReading()) {
        // The record must be a list. A file entry inside it would read itself
        // in turn, so the nesting is bounded as for lists.
        if (ar.m_nDepth >= PARAMAR_MAXDEPTH)
            return ar.SetError(PARAMAR_MALFORMED);
        ++ar.m_nDepth;
        CParamList::Serialize(ar);
        --ar.m_nDepth;
        if (ar.m_nError)
            return ar.m_nError;
        if (GetType() != PARAM_LIST)
            return ar.SetError(PARAMAR_MALFORMED);
    } else {
        // The information goes into the record before it is written, so that
        // it travels on the first write too and every pass over the entry
        // writes the same number of bytes (an enclosing list is measured by
        // one pass and written by the next).
        TakeInfo();
        if (CParamList::Serialize(ar))
            return ar.m_nError;
    }

    const uint8_t kind = GetKind();
    if (ar.GetTargetKind() == PARAMAR_PASS_MEASURE) {
        // Sizes only: the file is not read.
        if (ar.IsWriting() && kind == PARAMFILE_ISFILE) {
            const uint32_t n = GetFileLength();
            ar.WriteU32(n);
            ar.Count(static_cast<int>(n));
        }
        return ar.m_nError;
    }

    // A path the system cannot take is refused before any level of it is
    // made (a stored folder text can be any length).
    if (ar.IsReading() && (kind == PARAMFILE_ISFILE || kind == PARAMFILE_ISFOLDER) &&
        (!IsContained() || GetFullPath().GetLength() >= OS_MAX_PATH))
        return ar.SetError(PARAMFILE_BADNAME);

    switch (kind) {
    case PARAMFILE_ISFILE:
        rc = ar.IsReading() ? ReadFileBytes(ar) : WriteFileBytes(ar);
        break;
    case PARAMFILE_ISFOLDER:
        rc = TransferFolder(ar);
        break;
    default:
        rc = 0;
        break;
    }
    if (rc)
        ar.SetError(rc);
    return ar.m_nError;
}

int CParamFile::WriteFileBytes(CParamArchive& ar)
{
    ChunkBuffer buffer;
    if (!buffer.p)
        return PARAMAR_NOMEMORY;
    const CTextBuf path = EntryPath();
    if (!FileExists(path))
        return PARAMFILE_CANNOTOPEN;
    FILE* f = OpenFile(path, "rb");
    if (!f)
        return PARAMFILE_CANNOTOPEN;

    const long length = ::GetFileLength(f);
    if (length < 0) {
        OsCloseStream(f);
        return PARAMFILE_CANNOTOPEN;
    }
    uint32_t left = static_cast<uint32_t>(length);
    ar.WriteU32(left);
    // Exactly the announced bytes: more would break the stream's structure.
    int rc = 0;
    while (left > 0 && !ar.m_nError) {
        const size_t want = left < kChunk ? left : kChunk;
        size_t got = 0;
        const int read = OsReadStream(f, buffer.p, want, &got);
        if (got > 0)
            ar.Write(buffer.p, static_cast<int>(got));
        if (read != OS_OK || got < want) {
            rc = PARAMAR_SHORTREAD; // the file failed or ended before its announced length
            break;
        }
        left -= static_cast<uint32_t>(got);
    }
    OsCloseStream(f);
    return ar.m_nError ? ar.m_nError : rc;
}

int CParamFile::ReadFileBytes(CParamArchive& ar)
{
    ChunkBuffer buffer;
    if (!buffer.p)
        return PARAMAR_NOMEMORY;
    if (!FolderExists(m_strBase)) {
        int rc = CreatePath(m_strBase);
        if (rc)
            return rc;
    }
    uint32_t left = 0;
    if (ar.ReadU32(left))
        return ar.m_nError ? ar.m_nError : PARAMAR_SHORTREAD;
    const int64_t remaining = ar.GetRemaining();
    if (remaining >= 0 && static_cast<uint64_t>(remaining) < left)
        return PARAMAR_MALFORMED; // refused before anything is created

    const CTextBuf path = EntryPath();
    FILE* f = OpenFile(path, "wb");
    if (!f)
        return PARAMFILE_CANNOTOPEN;
    int rc = 0;
    while (left > 0) {
        const size_t chunk = left < kChunk ? left : kChunk;
        if (ar.Read(buffer.p, static_cast<int>(chunk))) {
            rc = ar.m_nError ? ar.m_nError : PARAMAR_SHORTREAD;
            break;
        }
        if (OsWriteStream(f, buffer.p, chunk) != OS_OK) {
            rc = PARAMAR_SHORTWRITE;
            break;
        }
        left -= static_cast<uint32_t>(chunk);
    }
    if (OsCloseStream(f) != OS_OK && !rc)
        rc = PARAMAR_SHORTWRITE;
    if (rc)
        return rc;
    SetFileInfo(path, GetList(PARAMFILE_INFO));
    return 0;
}

int CParamFile::TransferFolder(CParamArchive& ar)
{
    if (!FolderExists(m_strBase))
        return PARAMFILE_NOFOLDERBASE;
    const CTextBuf path = EntryPath();
    if (ar.IsWriting())
        return 0; // the information went out with the record
    if (!FolderExists(path)) {
        int rc = CreatePath(path);
        if (rc)
            return rc;
    }
    SetFolderInfo(path, GetList(PARAMFILE_INFO));
    return 0;
}
