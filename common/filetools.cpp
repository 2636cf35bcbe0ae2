// File and folder tools (see filetools.h): the portable part. The file
// system is reached only through the seam of platform/os.h, which takes
// internal-form paths and converts them at the system call.
#include "common/filetools.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/os.h"

namespace {

// The text of a buffer, "" for one never assigned.
const char* Text(const CTextBuf& s)
{
    return s.GetText() ? s.GetText() : "";
}

bool EndsWithSlash(const CTextBuf& s)
{
    int n = s.GetLength();
    return n > 0 && s.GetAt(n - 1) == '/';
}

// Attributes of the entry at path; false when the system reports none.
bool Attributes(const CTextBuf& path, uint32_t* attributes)
{
    return OsGetAttributes(Text(path), attributes) == OS_OK;
}

// A folder that a walk skips unless asked for special folders: its own name
// (lower-cased) and its attributes decide.
bool IsSpecialName(const char* name, uint32_t attributes)
{
    CTextBuf lower(name);
    lower.MakeLower();
    if (lower.IsEqual("recycled") || lower.IsEqual("recycler"))
        return true;
    return lower.IsEqual("temporary internet files") && (attributes & OS_ATTR_SYSTEM) != 0;
}

// Keys 1-4 for the attributes that are set.
void AddAttributes(uint32_t attributes, CParamList& info)
{
    if (attributes & OS_ATTR_SYSTEM)
        info.SetByte(FILEINFO_SYSTEM, 1);
    if (attributes & OS_ATTR_READONLY)
        info.SetByte(FILEINFO_READONLY, 1);
    if (attributes & OS_ATTR_ARCHIVE)
        info.SetByte(FILEINFO_ARCHIVE, 1);
    if (attributes & OS_ATTR_HIDDEN)
        info.SetByte(FILEINFO_HIDDEN, 1);
}

// 1 when the list holds value 1 under key (any whole-number type).
bool IsSet(const CParamList& info, uint16_t key)
{
    const CParamValue* v = info.FindItem(key);
    if (!v)
        return false;
    switch (v->GetType()) {
    case PARAM_BYTE:
        return v->GetByteValue() == 1;
    case PARAM_SHORT:
        return v->GetShortValue() == 1;
    case PARAM_INT:
    case PARAM_DWORD:
        return v->GetDwordValue() == 1;
    default:
        return false;
    }
}

uint32_t AttributesFrom(const CParamList& info)
{
    uint32_t a = 0;
    if (IsSet(info, FILEINFO_READONLY))
        a |= OS_ATTR_READONLY;
    if (IsSet(info, FILEINFO_HIDDEN))
        a |= OS_ATTR_HIDDEN;
    if (IsSet(info, FILEINFO_ARCHIVE))
        a |= OS_ATTR_ARCHIVE;
    if (IsSet(info, FILEINFO_SYSTEM))
        a |= OS_ATTR_SYSTEM;
    return a;
}

void AddTime(CParamList& info, uint16_t key, uint64_t value)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i)); // FILETIME: low word first
    CParamValue v;
    v.SetData(bytes, 8);
    info.SetValue(key, v);
}

// The time under key when it is an 8-byte blob.
bool GetTime(const CParamList& info, uint16_t key, uint64_t* value)
{
    const CParamValue* v = info.FindItem(key);
    if (!v || !CParamValue::IsBlobType(v->GetType()) || v->GetLength() != 8 || !v->GetData())
        return false;
    const uint8_t* p = v->GetData();
    uint64_t t = 0;
    for (int i = 7; i >= 0; --i)
        t = (t << 8) | p[i];
    *value = t;
    return true;
}

// The walk after its checks: root exists, callback given.
struct Walk {
    const CTextBuf* root;
    WalkFolderCallback callback;
    int context;
    int userData;
    int flags;
};

// Applies the rule after every report or recursive walk. Returns true when
// the walk ends now with *result.
bool Handle(const Walk& w, int rc, int* remembered, int* result)
{
    if (rc == 0)
        return false;
    if (rc == FT_STOPPED || !(w.flags & WALK_CONTINUEONERROR)) {
        *result = rc;
        return true;
    }
    *remembered = rc;
    return false;
}

int WalkIn(const Walk& w, const CTextBuf& subfolder)
{
    const char* root = Text(*w.root);
    CTextBuf start = *w.root + subfolder;
    OsFind* find = nullptr;
    OsFindData entry;
    if (OsFindFirst(Text(start), &find, &entry) != OS_OK)
        return 0; // nothing to list
    int remembered = 0;
    int result = 0;
    bool done = false;
    do {
        if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0)
            continue;
        if (entry.attributes & OS_ATTR_DIRECTORY) {
            if (w.flags & WALK_NOSUBFOLDERS)
                continue;
            if (!(w.flags & WALK_SPECIALFOLDERS) && IsSpecialName(entry.name, entry.attributes))
                continue;
            CTextBuf relative = subfolder + entry.name;
            relative += '/';
            bool report = !(w.flags & WALK_NOFOLDERS);
            bool after = (w.flags & WALK_FOLDERSAFTER) != 0;
            if (report && !after) {
                int rc = w.callback(root, Text(relative), "", WALK_KIND_FOLDER, w.context,
                                    w.userData);
                if ((done = Handle(w, rc, &remembered, &result)))
                    break;
            }
            // A junction or symbolic link is reported, never entered.
            if (!(entry.attributes & OS_ATTR_REPARSEPOINT)) {
                int rc = WalkIn(w, relative);
                if ((done = Handle(w, rc, &remembered, &result)))
                    break;
            }
            if (report && after) {
                int rc = w.callback(root, Text(relative), "", WALK_KIND_FOLDER, w.context,
                                    w.userData);
                if ((done = Handle(w, rc, &remembered, &result)))
                    break;
            }
        } else {
            int rc = w.callback(root, Text(subfolder), entry.name, WALK_KIND_FILE, w.context,
                                w.userData);
            if ((done = Handle(w, rc, &remembered, &result)))
                break;
        }
    } while (OsFindNext(find, &entry) == OS_OK);
    OsFindClose(find);
    return done ? result : remembered;
}

// Callback of DeleteFolderTree.
int DeleteEntry(const char* root, const char* relativeFolder, const char* name, int kind, int,
                int)
{
    CTextBuf path(root);
    path += relativeFolder;
    if (kind == WALK_KIND_FOLDER)
        return RemoveFolder(path);
    path += name;
    return DeleteFile(path);
}

} // namespace

// ---------------------------------------------------------------------------
// Path form

CTextBuf ToInternalPath(const CTextBuf& path)
{
    CTextBuf s(path);
    s.Replace('\\', '/');
    return s;
}

CTextBuf ToNativePath(const CTextBuf& path)
{
    CTextBuf s(path);
    s.Replace('/', '\\');
    return s;
}

CTextBuf EnsureTrailingSlash(const CTextBuf& path)
{
    CTextBuf s = ToInternalPath(path);
    if (!s.IsEmpty() && !EndsWithSlash(s))
        s += '/';
    return s;
}

CTextBuf StripTrailingSlash(const CTextBuf& path)
{
    CTextBuf s = ToInternalPath(path);
    int n = s.GetLength();
    bool driveRoot = n == 3 && s.GetAt(1) == ':';
    if (n > 1 && !driveRoot && EndsWithSlash(s))
        return s.Left(n - 1);
    return s;
}

int IsValidPath(const CTextBuf& path)
{
    return !path.IsEmpty() && path.Find('\\') < 0;
}

int IsFilePath(const CTextBuf& path)
{
    return IsValidPath(path) && !EndsWithSlash(path);
}

int IsFolderPath(const CTextBuf& path)
{
    return IsValidPath(path) && EndsWithSlash(path);
}

CTextBuf GetFileName(const CTextBuf& path)
{
    if (!IsFilePath(path))
        return CTextBuf("");
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return CTextBuf(path);
    return path.Mid(slash + 1, path.GetLength() - slash - 1);
}

CTextBuf GetFolderPart(const CTextBuf& path)
{
    if (IsFolderPath(path))
        return CTextBuf(path);
    int slash = path.ReverseFind('/');
    if (slash < 0)
        return CTextBuf("");
    return path.Left(slash + 1);
}

// ---------------------------------------------------------------------------
// Existence

int FileExists(const CTextBuf& path)
{
    uint32_t a;
    return Attributes(path, &a) && !(a & OS_ATTR_DIRECTORY);
}

int FolderExists(const CTextBuf& folderPath)
{
    if (!IsFolderPath(folderPath))
        return 0;
    if (folderPath.GetLength() < 4) {
        uint32_t type = OsGetDriveType(Text(folderPath));
        return type != OS_DRIVE_UNKNOWN && type != OS_DRIVE_NO_ROOT_DIR;
    }
    uint32_t a;
    return Attributes(StripTrailingSlash(folderPath), &a) && (a & OS_ATTR_DIRECTORY) != 0;
}

// ---------------------------------------------------------------------------
// Changes

int DeleteFile(const CTextBuf& path)
{
    return OsDeleteFile(Text(path)) == OS_OK ? FT_OK : FT_ERR_CANNOTDELETEFILE;
}

int RemoveFolder(const CTextBuf& path)
{
    CTextBuf folder = StripTrailingSlash(path);
    return OsRemoveFolder(Text(folder)) == OS_OK ? FT_OK : FT_ERR_CANNOTREMOVEFOLDER;
}

namespace {

// The levels of one folder path, each a prefix of the same text handed to
// the system with a NUL put in for the call: a path of any depth costs one
// copy of its text.
class PathLevels {
public:
    explicit PathLevels(const CTextBuf& path) : m_text(Text(path)) {}

    size_t Length() const { return m_text.size(); }
    // The prefix of n characters without one trailing '/' (as
    // StripTrailingSlash: a drive root and a one-character path keep it).
    size_t Strip(size_t n) const
    {
        const bool driveRoot = n == 3 && m_text[1] == ':';
        return n > 1 && !driveRoot && m_text[n - 1] == '/' ? n - 1 : n;
    }
    // The folder part of the prefix of n characters (as GetFolderPart): the
    // prefix itself when it ends in '/', else up to its last '/', 0 when it
    // has none.
    size_t FolderPart(size_t n) const
    {
        if (n > 0 && m_text[n - 1] == '/')
            return n;
        const size_t slash = m_text.rfind('/', n ? n - 1 : 0);
        return slash == std::string::npos ? 0 : slash + 1;
    }
    // Creates the folder named by the first n characters.
    bool Create(size_t n) { return Call(n, [](const char* p) { return OsCreateFolder(p); }); }
    // FolderExists on the folder path of the first n characters (n > 4).
    bool Exists(size_t n)
    {
        return Call(Strip(n), [](const char* p) {
            uint32_t a = 0;
            return OsGetAttributes(p, &a) == OS_OK && (a & OS_ATTR_DIRECTORY) ? OS_OK
                                                                               : OS_ERR_NOTFOUND;
        });
    }

private:
    template <class F>
    bool Call(size_t n, F f)
    {
        const char kept = m_text[n];
        m_text[n] = 0;
        const bool ok = f(m_text.c_str()) == OS_OK;
        m_text[n] = kept;
        return ok;
    }

    std::string m_text;
};

} // namespace

int CreatePath(const CTextBuf& folderPath)
{
    if (!IsFolderPath(folderPath) || folderPath.GetLength() <= 4)
        return FT_ERR_INVALIDARG;
    if (FolderExists(folderPath))
        return FT_OK;
    // Up the path: each level that cannot be made now waits for its parent,
    // until a level is made or its parent exists.
    PathLevels path(folderPath);
    std::vector<size_t> waiting; // deepest first
    size_t level = path.Strip(path.Length());
    while (!path.Create(level)) {
        waiting.push_back(level);
        const size_t parent = path.FolderPart(level);
        if (parent <= 4)
            return FT_ERR_CANNOTCREATEPARENT; // no parent that can be made
        if (path.Exists(parent))
            break;
        level = path.Strip(parent);
    }
    // Down again: each waiting level is tried once more under its parent.
    while (!waiting.empty()) {
        const size_t n = waiting.back();
        waiting.pop_back();
        if (!path.Create(n))
            return waiting.empty() ? FT_ERR_SYSTEM : FT_ERR_CANNOTCREATEPARENT;
    }
    return FT_OK;
}

int DeleteFolderTree(const CTextBuf& folderPath)
{
    uint32_t a;
    if (IsFolderPath(folderPath) && Attributes(StripTrailingSlash(folderPath), &a) &&
        (a & OS_ATTR_DIRECTORY) && (a & OS_ATTR_REPARSEPOINT))
        return RemoveFolder(folderPath); // the link only, not what it points to
    int rc = WalkFolder(folderPath, CTextBuf(""), DeleteEntry, 0, 0,
                        WALK_FOLDERSAFTER | WALK_SPECIALFOLDERS);
    if (rc != FT_OK)
        return rc;
    return RemoveFolder(folderPath);
}

// ---------------------------------------------------------------------------
// Information lists

int GetFileInfo(const CTextBuf& path, CParamList& info)
{
    uint32_t a;
    if (!Attributes(path, &a))
        return FT_ERR_SYSTEM;
    AddAttributes(a, info);
    OsFileTimes t;
    if (!(a & OS_ATTR_DIRECTORY) && OsGetFileTimes(Text(path), &t) == OS_OK) {
        AddTime(info, FILEINFO_CREATIONTIME, t.creation);
        AddTime(info, FILEINFO_LASTACCESSTIME, t.lastAccess);
        AddTime(info, FILEINFO_LASTWRITETIME, t.lastWrite);
    }
    return FT_OK;
}

int SetFileInfo(const CTextBuf& path, const CParamList& info)
{
    uint32_t a;
    if (!Attributes(path, &a))
        return FT_ERR_SYSTEM;
    uint64_t c, r, w;
    bool hasC = GetTime(info, FILEINFO_CREATIONTIME, &c);
    bool hasR = GetTime(info, FILEINFO_LASTACCESSTIME, &r);
    bool hasW = GetTime(info, FILEINFO_LASTWRITETIME, &w);
    if (hasC || hasR || hasW)
        OsSetFileTimes(Text(path), hasC ? &c : nullptr, hasR ? &r : nullptr, hasW ? &w : nullptr);
    return OsSetAttributes(Text(path), AttributesFrom(info)) == OS_OK ? FT_OK : FT_ERR_SYSTEM;
}

int GetFolderInfo(const CTextBuf& folderPath, CParamList& info)
{
    uint32_t a;
    if (!Attributes(StripTrailingSlash(folderPath), &a) || !(a & OS_ATTR_DIRECTORY))
        return FT_ERR_SYSTEM;
    AddAttributes(a, info);
    return FT_OK;
}

int SetFolderInfo(const CTextBuf& folderPath, const CParamList& info)
{
    CTextBuf folder = StripTrailingSlash(folderPath);
    uint32_t a;
    if (!Attributes(folder, &a) || !(a & OS_ATTR_DIRECTORY))
        return FT_ERR_SYSTEM;
    return OsSetAttributes(Text(folder), AttributesFrom(info)) == OS_OK ? FT_OK : FT_ERR_SYSTEM;
}

long GetFileLength(FILE* file)
{
    if (!file)
        return -1;
    int64_t old = 0;
    int64_t length = 0;
    if (OsTellStream(file, &old) != OS_OK || OsSeekStream(file, 0, SEEK_END) != OS_OK ||
        OsTellStream(file, &length) != OS_OK)
        return -1;
    if (OsSeekStream(file, old, SEEK_SET) != OS_OK)
        return -1; // the caller would read from the wrong place
    return length <= 0x7FFFFFFF ? static_cast<long>(length) : -1;
}

// ---------------------------------------------------------------------------
// Walking

int IsSpecialFolder(const CTextBuf& folderPath)
{
    CTextBuf folder = StripTrailingSlash(folderPath);
    uint32_t a;
    if (!Attributes(folder, &a) || !(a & OS_ATTR_DIRECTORY))
        return 0;
    int slash = folder.ReverseFind('/');
    CTextBuf name = slash < 0 ? folder : folder.Mid(slash + 1, folder.GetLength() - slash - 1);
    return IsSpecialName(Text(name), a);
}

int WalkFolder(const CTextBuf& root, const CTextBuf& subfolder, WalkFolderCallback callback,
               int context, int userData, int flags)
{
    if (!callback)
        return FT_ERR_INVALIDARG;
    if (!FolderExists(root))
        return FT_ERR_NOSTARTFOLDER;
    if (!(flags & WALK_SPECIALFOLDERS) && IsSpecialFolder(root + subfolder))
        return FT_OK;
    Walk w = {&root, callback, context, userData, flags};
    return WalkIn(w, subfolder);
}

int WalkFolderTree(const CTextBuf& root, const CTextBuf& subfolder, WalkFolderCallback callback,
                   int context, int userData, int flags)
{
    return WalkFolder(root, subfolder, callback, context, userData, flags);
}
