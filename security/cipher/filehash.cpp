// Digests of files and folder trees (see filehash.h).
#include "security/cipher/filehash.h"

#include <cstdio>
#include <cstring>

#include "common/filetools.h"
#include "common/memtools.h"
#include "common/progress.h"
#include "platform/os.h"

static_assert(sizeof(void*) == sizeof(int), "the walk carries the state's address as an int");

namespace {

inline const char* Text(const CTextBuf& s) { return s.GetText() ? s.GetText() : ""; }

// The size of an open file, found by seeking to its end (64-bit offsets in
// both trees, so files of 2 GiB and more report their size); the file stands
// at its start afterwards. false when the file cannot seek.
bool TakeSize(FILE* file, uint64_t* size)
{
    int64_t end = -1;
    if (OsSeekStream(file, 0, SEEK_END) != OS_OK || OsTellStream(file, &end) != OS_OK ||
        OsSeekStream(file, 0, SEEK_SET) != OS_OK)
        return false;
    *size = static_cast<uint64_t>(end);
    return true;
}

// The file at path opened (through the file-system seam, which keeps the
// cause of a failure) and measured; NULL when either fails.
FILE* OpenMeasured(const CTextBuf& path, uint64_t* size)
{
    FILE* file = nullptr;
    if (OsOpenStream(Text(path), "rb", &file) != OS_OK)
        return nullptr;
    if (!TakeSize(file, size)) {
        OsCloseStream(file);
        file = nullptr;
    }
    return file;
}

// One command's digest context and read buffer. fed records whether
// anything was added, for the digest a failure returns.
struct HashRun {
    HashRun() : fed(false) {}
    ~HashRun() { WipeMemory(buffer, sizeof buffer); }
    HashRun(const HashRun&) = delete;
    HashRun& operator=(const HashRun&) = delete;

    void AddName(const char* name)
    {
        sha.Add(name, std::strlen(name));
        fed = true;
    }

    // Steps 4 to 7 of the file procedure on an opened file; closes it.
    uint32_t AddFile(FILE* file, uint64_t size, const ProgressSink* sink)
    {
        fed = true;
        const uint32_t rc = HashOpenFile(sha, file, size, buffer, sink);
        OsCloseStream(file);
        return rc;
    }

    // Finishes the digest when anything was added (else the context's
    // buffer still reads 20 zero bytes) and copies it out.
    void Result(uint8_t digest[SHA1_DIGEST_SIZE])
    {
        if (fed)
            sha.Finish();
        std::memcpy(digest, sha.Digest(), SHA1_DIGEST_SIZE);
    }

    Sha1Context sha;
    bool fed;
    uint8_t buffer[HASH_READ_SIZE];
};

// The folder walk's state.
struct FolderRun {
    HashRun run;
    const ProgressSink* sink;
    int includeNames;
    int wholeTree;
    uint64_t total; // T
    uint64_t done;  // D
};

template <class T> T* FromInt(int value)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
}

template <class T> int ToInt(T* p)
{
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}

CTextBuf EntryPath(const char* root, const char* relativeFolder, const char* name)
{
    CTextBuf path(root);
    path += relativeFolder;
    path += name;
    return path;
}

// First walk: the sizes of all files. A file that cannot be measured counts
// 0 here; the second walk reports it.
int AddSize(const char* root, const char* relativeFolder, const char* name, int kind, int context,
            int)
{
    if (kind != WALK_KIND_FILE)
        return 0;
    uint64_t size = 0;
    FILE* file = OpenMeasured(EntryPath(root, relativeFolder, name), &size);
    if (file) {
        OsCloseStream(file);
        *FromInt<uint64_t>(context) += size;
    }
    return 0;
}

// The whole-tree entry record: kind letter ('D' folder, 'F' file), the
// entry's path relative to the walk's root, a 0 byte, and for a file its
// size as 8 bytes, least significant first.
void AddTreeRecord(HashRun& run, int kind, const char* relativeFolder, const char* name,
                   uint64_t size)
{
    const char letter = kind == WALK_KIND_FILE ? 'F' : 'D';
    run.sha.Add(&letter, 1);
    run.sha.Add(relativeFolder, std::strlen(relativeFolder));
    run.sha.Add(name, std::strlen(name) + 1);
    if (kind == WALK_KIND_FILE) {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<uint8_t>(size >> (8 * i));
        run.sha.Add(bytes, sizeof bytes);
    }
    run.fed = true;
}

// Second walk: each file into the one context (and, for the whole tree,
// each folder's record).
int AddFolderFile(const char* root, const char* relativeFolder, const char* name, int kind,
                  int context, int)
{
    FolderRun& f = *FromInt<FolderRun>(context);
    if (kind != WALK_KIND_FILE) {
        if (f.wholeTree)
            AddTreeRecord(f.run, kind, relativeFolder, name, 0);
        return 0;
    }
    uint64_t size = 0;
    FILE* file = OpenMeasured(EntryPath(root, relativeFolder, name), &size);
    InvokeCallback(f.sink, PROGRESS_SETPOS, FolderHashPosition(f.done, f.total));
    InvokeCallback(f.sink, PROGRESS_BEGINSTEP, FolderHashShare(size, f.total));
    if (f.wholeTree)
        AddTreeRecord(f.run, kind, relativeFolder, name, file ? size : 0);
    if (f.includeNames)
        f.run.AddName(name);
    if (!file)
        return static_cast<int>(HASH_CANNOTREAD);
    const uint32_t rc = f.run.AddFile(file, size, f.sink);
    if (rc != HASH_OK)
        return static_cast<int>(rc);
    InvokeCallback(f.sink, PROGRESS_ENDSTEP, 0);
    f.done += size;
    InvokeCallback(f.sink, PROGRESS_SETPOS, FolderHashPosition(f.done, f.total));
    return 0;
}

} // namespace

uint32_t FileHashPosition(uint64_t done, uint64_t size)
{
    return static_cast<uint32_t>(done * 100 / (size + 1));
}

uint32_t FolderHashPosition(uint64_t done, uint64_t total)
{
    return static_cast<uint32_t>((done / 100) * 100 / (total / 100 + 1));
}

uint32_t FolderHashShare(uint64_t size, uint64_t total)
{
    return static_cast<uint32_t>(size * 100 / (total + 1));
}

uint32_t HashOpenFile(Sha1Context& sha, FILE* file, uint64_t size, uint8_t* buffer,
                      const ProgressSink* sink)
{
    InvokeCallback(sink, PROGRESS_START, 100);
    uint64_t read = 0;
    size_t n = 0;
    bool failed = false;
    do {
        failed = OsReadStream(file, buffer, HASH_READ_SIZE, &n) != OS_OK;
        sha.Add(buffer, n);
        read += n;
        InvokeCallback(sink, PROGRESS_SETPOS, FileHashPosition(read, size));
    } while (n == HASH_READ_SIZE && !failed);
    InvokeCallback(sink, PROGRESS_CLOSE, 0);
    return failed ? HASH_CANNOTREAD : HASH_OK;
}

uint32_t HashFile(const CTextBuf& path, int includeNames, const ProgressSink* sink,
                  uint8_t digest[SHA1_DIGEST_SIZE])
{
    HashRun run;
    uint32_t rc = HASH_NOFILE;
    if (FileExists(path)) {
        if (includeNames)
            run.AddName(Text(GetFileName(path)));
        uint64_t size = 0;
        FILE* file = OpenMeasured(path, &size);
        rc = file ? run.AddFile(file, size, sink) : HASH_CANNOTREAD;
    }
    run.Result(digest);
    return rc;
}

uint32_t HashFolder(const CTextBuf& folderPath, int includeNames, const ProgressSink* sink,
                    uint8_t digest[SHA1_DIGEST_SIZE])
{
    return HashFolderTree(folderPath, includeNames, 0, sink, digest);
}

uint32_t HashFolderTree(const CTextBuf& folderPath, int includeNames, int wholeTree,
                        const ProgressSink* sink, uint8_t digest[SHA1_DIGEST_SIZE])
{
    FolderRun f;
    f.sink = sink;
    f.includeNames = includeNames;
    f.wholeTree = wholeTree;
    f.total = 0;
    f.done = 0;
    if (!FolderExists(folderPath)) {
        f.run.Result(digest);
        return HASH_NOFOLDER;
    }
    InvokeCallback(sink, PROGRESS_START, 100);
    const int flags = wholeTree ? WALK_SPECIALFOLDERS : 0;
    WalkFolder(folderPath, CTextBuf(""), AddSize, ToInt(&f.total), 0, flags);
    const int walked = WalkFolder(folderPath, CTextBuf(""), AddFolderFile, ToInt(&f), 0, flags);
    InvokeCallback(sink, PROGRESS_CLOSE, 0);
    // Everything walked, even nothing at all, makes a digest.
    f.run.fed = f.run.fed || walked == FT_OK;
    f.run.Result(digest);
    if (walked == FT_OK)
        return HASH_OK;
    if (walked == FT_ERR_NOSTARTFOLDER)
        return HASH_NOFOLDER;
    return HASH_CANNOTREAD;
}

uint32_t HashPath(const CTextBuf& path, int includeNames, const ProgressSink* sink,
                  uint8_t digest[SHA1_DIGEST_SIZE])
{
    if (FileExists(path))
        return HashFile(path, includeNames, sink, digest);
    if (FolderExists(path))
        return HashFolder(path, includeNames, sink, digest);
    std::memset(digest, 0, SHA1_DIGEST_SIZE);
    return HASH_BADPATH;
}
