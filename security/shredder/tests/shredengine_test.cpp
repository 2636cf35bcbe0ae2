// Tests of the shredder's engine on real files in a fresh temporary folder.
//
// In-place overwriting is shown through a hard link (the witness) kept in
// another folder: it shares the file's data, so after each pass it shows
// what is on disk under the shredded file's name, and after the command it
// still holds whatever the shredder left there. The rename and the delete
// are watched through the seam's system-call table; the volume's cluster
// size is injected there too (8 sectors of 512 bytes unless a test says
// otherwise). Links: real symbolic links on POSIX; under Wine, which makes
// none, a folder is made to look like a junction through the seam.
#ifndef _WIN32
// The seam's own stat and statvfs layouts, for the replacements below.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64
#endif

#include "security/shredder/shredengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/os.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <errno.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#include "testing/scratchfolder.h"

namespace {

struct CallSwap {
    const char* name;
    CallSwap(const char* n, OsSystemCall call) : name(n) { EXPECT_EQ(OsSetSystemCall(n, call), OS_OK) << n; }
    ~CallSwap() { OsSetSystemCall(name, nullptr); }
};

// ---------------------------------------------------------------------------
// Injected and watched system calls. Paths are recorded in internal form.

std::string Internal(const char* p)
{
    std::string s = p ? p : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

struct Watch {
    bool diskOk = true;
    uint32_t sectors = 8, bytes = 512;
    std::string spaceRoot;                                // last root asked
    std::vector<std::pair<std::string, std::string>> renames;
    std::vector<std::string> deletes;
    std::function<void()> onRename;                       // before each rename
    bool refuseRename = false, refuseDelete = false;
    std::string refuseOpenOf;                             // fopen of a path holding this fails
    std::string bigName;                                  // files with this in their name ...
    uint64_t bigSize = 0;                                 // ... report this size
};
Watch g_watch;

#ifdef _WIN32
const char* const kDiskCall = "GetDiskFreeSpaceA";
const char* const kRenameCall = "MoveFileA";
const char* const kDeleteCall = "DeleteFileA";
const char* const kFindCall = "FindFirstFileA";
BOOL WINAPI FakeDisk(LPCSTR root, LPDWORD sectors, LPDWORD bytes, LPDWORD freeClusters, LPDWORD total)
{
    g_watch.spaceRoot = Internal(root);
    if (!g_watch.diskOk) {
        ::SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    *sectors = g_watch.sectors;
    *bytes = g_watch.bytes;
    *freeClusters = 1000;
    *total = 2000;
    return TRUE;
}
BOOL WINAPI WatchedRename(LPCSTR from, LPCSTR to)
{
    if (g_watch.onRename)
        g_watch.onRename();
    g_watch.renames.emplace_back(Internal(from), Internal(to));
    if (g_watch.refuseRename) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ::MoveFileA(from, to);
}
BOOL WINAPI WatchedDelete(LPCSTR path)
{
    g_watch.deletes.push_back(Internal(path));
    if (g_watch.refuseDelete) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ::DeleteFileA(path);
}
FILE* RefusingOpen(const char* path, const char* mode)
{
    if (!g_watch.refuseOpenOf.empty() && std::strstr(path, g_watch.refuseOpenOf.c_str())) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return nullptr;
    }
    return std::fopen(path, mode);
}
HANDLE WINAPI FindWithBigSizes(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    HANDLE h = ::FindFirstFileA(pattern, data);
    if (h != INVALID_HANDLE_VALUE && std::strstr(data->cFileName, g_watch.bigName.c_str())) {
        data->nFileSizeHigh = static_cast<DWORD>(g_watch.bigSize >> 32);
        data->nFileSizeLow = static_cast<DWORD>(g_watch.bigSize);
    }
    return h;
}
#else
const char* const kDiskCall = "statvfs";
const char* const kRenameCall = "rename";
const char* const kDeleteCall = "unlink";
const char* const kFindCall = "stat";
int FakeDisk(const char* root, struct statvfs* vfs)
{
    g_watch.spaceRoot = Internal(root);
    if (!g_watch.diskOk) {
        errno = EIO;
        return -1;
    }
    std::memset(vfs, 0, sizeof *vfs);
    vfs->f_frsize = static_cast<unsigned long>(g_watch.sectors) * g_watch.bytes;
    vfs->f_bsize = vfs->f_frsize;
    vfs->f_bavail = 1000;
    vfs->f_blocks = 2000;
    return 0;
}
int WatchedRename(const char* from, const char* to)
{
    if (g_watch.onRename)
        g_watch.onRename();
    g_watch.renames.emplace_back(Internal(from), Internal(to));
    if (g_watch.refuseRename) {
        errno = EACCES;
        return -1;
    }
    return ::rename(from, to);
}
int WatchedDelete(const char* path)
{
    g_watch.deletes.push_back(Internal(path));
    if (g_watch.refuseDelete) {
        errno = EACCES;
        return -1;
    }
    return ::unlink(path);
}
FILE* RefusingOpen(const char* path, const char* mode)
{
    if (!g_watch.refuseOpenOf.empty() && std::strstr(path, g_watch.refuseOpenOf.c_str())) {
        errno = EBUSY;
        return nullptr;
    }
    return std::fopen(path, mode);
}
int FindWithBigSizes(const char* path, struct stat* st)
{
    int rc = ::stat(path, st);
    if (rc == 0 && std::strstr(path, g_watch.bigName.c_str()))
        st->st_size = static_cast<off_t>(g_watch.bigSize);
    return rc;
}
#endif

// ---------------------------------------------------------------------------
// The progress sink: every notification with the nesting depth it came at
// (START raises the depth, CLOSE lowers it), and an answer chosen per call.

struct Event {
    uint32_t code, value;
    int depth;
    bool operator==(const Event& o) const { return code == o.code && value == o.value; }
};

struct Sink {
    std::vector<Event> events;
    int depth = 0;
    std::function<uint32_t(const Event&)> answer;  // answer to a position, 0 when unset
    std::function<void(const Event&)> onEvent;     // after recording
    ProgressSink record;

    Sink()
    {
        std::memset(&record, 0, sizeof record);
        record.pfnSink = &Sink::Call;
        record.dwExtra = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    }
    static uint32_t Call(uint32_t code, uint32_t value, uint32_t, uint32_t extra)
    {
        Sink* s = reinterpret_cast<Sink*>(static_cast<uintptr_t>(extra));
        if (code == PROGRESS_CLOSE)
            --s->depth;
        Event e{code, value, s->depth};
        if (code == PROGRESS_START)
            ++s->depth;
        s->events.push_back(e);
        if (s->onEvent)
            s->onEvent(e);
        return code == PROGRESS_SETPOS && s->answer ? s->answer(e) : 0;
    }
    // The events at one depth, in order.
    std::vector<Event> At(int d) const
    {
        std::vector<Event> out;
        for (const Event& e : events) {
            if (e.depth == d)
                out.push_back(e);
        }
        return out;
    }
};

const Event kStart{PROGRESS_START, 100, 0};
const Event kClose{PROGRESS_CLOSE, 0, 0};
Event Pos(uint32_t v) { return {PROGRESS_SETPOS, v, 0}; }
Event Step(uint32_t v) { return {PROGRESS_BEGINSTEP, v, 0}; }
const Event kEndStep{PROGRESS_ENDSTEP, 0, 0};

// One pass over 5000 bytes in 4096-byte clusters: two blocks, at 0 and at
// 4096 / (5000 / 100 + 1) = 80 percent.
std::vector<Event> PassOf5000()
{
    return {kStart, Pos(0), Pos(80), kClose};
}

std::vector<Event> Join(std::initializer_list<std::vector<Event>> parts)
{
    std::vector<Event> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool IsTempName(const std::string& name)
{
    return name.size() > 5 && name[0] == '~' && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
           std::all_of(name.begin() + 1, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

// ---------------------------------------------------------------------------

class ShredEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("vx_shred", &m_dir, &m_root));
        MakeDir("w");  // the witnesses' folder
        MakeDir("in"); // what the tests shred
        g_watch = Watch();
        m_swaps.emplace_back(new CallSwap(kDiskCall, reinterpret_cast<OsSystemCall>(&FakeDisk)));
        m_swaps.emplace_back(new CallSwap(kRenameCall, reinterpret_cast<OsSystemCall>(&WatchedRename)));
        m_swaps.emplace_back(new CallSwap(kDeleteCall, reinterpret_cast<OsSystemCall>(&WatchedDelete)));
        m_swaps.emplace_back(new CallSwap("fopen", reinterpret_cast<OsSystemCall>(&RefusingOpen)));
    }
    void TearDown() override
    {
        for (CallSwap* s : m_swaps)
            delete s;
        m_swaps.clear();
        RemoveScratchFolder(m_dir);
    }

    CTextBuf P(const std::string& rel) const { return CTextBuf((m_root + rel).c_str()); }
    fs::path F(const std::string& rel) const { return fs::path(m_root + rel); }

    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directories(F(rel))) << rel; }
    void MakeFile(const std::string& rel, size_t size, char fill = 'S')
    {
        FILE* f = std::fopen((m_root + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::string content(size, fill);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    std::string Read(const std::string& rel) const
    {
        std::string s;
        FILE* f = std::fopen((m_root + rel).c_str(), "rb");
        if (!f)
            return "<missing>";
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
        return s;
    }
    // A second name for the file's data, outside the shredded folder.
    void MakeWitness(const std::string& rel, const std::string& witness)
    {
#ifdef _WIN32
        ASSERT_TRUE(::CreateHardLinkA((m_root + witness).c_str(), (m_root + rel).c_str(), nullptr));
#else
        ASSERT_EQ(::link((m_root + rel).c_str(), (m_root + witness).c_str()), 0);
#endif
    }
    size_t Entries(const std::string& rel) const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(F(rel)), fs::directory_iterator()));
    }

    fs::path m_dir;
    std::string m_root;
    std::vector<CallSwap*> m_swaps;
};

} // namespace

// ---------------------------------------------------------------------------
// One file

TEST_F(ShredEngineTest, OnePassOverwritesInPlaceThenCutsRenamesAndDeletes)
{
    MakeFile("in/secret.txt", 5000);
    MakeWitness("in/secret.txt", "w/secret");
    Sink sink;
    std::vector<std::string> afterPass;
    std::vector<size_t> lengths; // at every report: the file is never cut or grown during the pass
    sink.onEvent = [&](const Event& e) {
        lengths.push_back(Read("w/secret").size());
        if (e.code == PROGRESS_CLOSE)
            afterPass.push_back(Read("w/secret"));
    };
    std::string atRename;
    g_watch.onRename = [&] { atRename = Read("w/secret"); };

    CShredder shredder(0, &sink.record);
    EXPECT_EQ(shredder.ShredFile(P("in/secret.txt")), SHRED_OK);

    // The pass wrote zeros over every byte of the same data, in two blocks,
    // and the file never grew.
    EXPECT_EQ(sink.events, PassOf5000());
    ASSERT_EQ(afterPass.size(), 1u);
    EXPECT_EQ(afterPass[0], std::string(5000, '\0'));
    EXPECT_EQ(lengths, std::vector<size_t>(4, 5000));
    EXPECT_EQ(g_watch.spaceRoot, m_root.substr(0, 3)); // the drive of the path
    // Cut to length 0 before the rename; renamed in its folder; deleted
    // under that name.
    EXPECT_EQ(atRename, "");
    ASSERT_EQ(g_watch.renames.size(), 1u);
    EXPECT_EQ(g_watch.renames[0].first, m_root + "in/secret.txt");
    std::string temp = g_watch.renames[0].second;
    EXPECT_EQ(temp.compare(0, m_root.size() + 3, m_root + "in/"), 0) << temp;
    EXPECT_TRUE(IsTempName(temp.substr(m_root.size() + 3))) << temp;
    EXPECT_EQ(g_watch.deletes, std::vector<std::string>{temp});
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(Read("w/secret"), "");
}

TEST_F(ShredEngineTest, ThreePassesWriteFFThenZerosThenRandomBlocks)
{
    MakeFile("in/secret.txt", 5000);
    MakeWitness("in/secret.txt", "w/secret");
    Sink sink;
    std::vector<std::string> afterPass;
    sink.onEvent = [&](const Event& e) {
        if (e.code == PROGRESS_CLOSE && e.depth == 1)
            afterPass.push_back(Read("w/secret"));
    };
    CShredder shredder(1, &sink.record);
    EXPECT_EQ(shredder.ShredFile(P("in/secret.txt")), SHRED_OK);

    EXPECT_EQ(sink.events, Join({{kStart, Step(20)}, PassOf5000(), {kEndStep, Pos(20), Step(20)},
                                 PassOf5000(), {kEndStep, Pos(40), Step(60)}, PassOf5000(),
                                 {kEndStep, kClose}}));
    ASSERT_EQ(afterPass.size(), 3u);
    EXPECT_EQ(afterPass[0], std::string(5000, '\xFF'));
    EXPECT_EQ(afterPass[1], std::string(5000, '\0'));
    // The random pass: each block one byte, repeated.
    ASSERT_EQ(afterPass[2].size(), 5000u);
    EXPECT_EQ(afterPass[2].substr(0, 4096), std::string(4096, afterPass[2][0]));
    EXPECT_EQ(afterPass[2].substr(4096), std::string(904, afterPass[2][4096]));
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(Read("w/secret"), "");
}

TEST_F(ShredEngineTest, CancelLeavesTheFileUnderItsName)
{
    struct Case {
        int threePasses;
        int cancelAt; // index of the position report that answers 40
        std::string left; // what the file holds afterwards
    } cases[] = {
        {1, 0, std::string(5000, 'S')},                               // before the 0xFF pass writes
        {0, 1, std::string(4096, '\0') + std::string(904, 'S')},     // after the first block
    };
    for (const Case& c : cases) {
        MakeFile("in/secret.txt", 5000);
        g_watch.renames.clear();
        Sink sink;
        int positions = 0;
        sink.answer = [&](const Event&) { return positions++ == c.cancelAt ? 40u : 0u; };
        CShredder shredder(c.threePasses, &sink.record);
        EXPECT_EQ(shredder.ShredFile(P("in/secret.txt")), SHRED_CANCELLED) << c.threePasses;
        EXPECT_EQ(Read("in/secret.txt"), c.left) << c.threePasses;
        EXPECT_TRUE(g_watch.renames.empty());
        EXPECT_EQ(sink.events.back(), kClose); // closed also after the stop
        if (c.threePasses) {
            // The remaining passes are skipped; the outer reports still close.
            EXPECT_EQ(sink.events, Join({{kStart, Step(20)}, {kStart, Pos(0), kClose},
                                         {kEndStep, Pos(20), Pos(40), kClose}}));
        }
    }
}

TEST_F(ShredEngineTest, EmptyReadOnlyAndMissingFiles)
{
    MakeFile("in/empty", 0);
    MakeFile("in/readonly", 10);
    fs::permissions(F("in/readonly"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#ifdef _WIN32
    ::SetFileAttributesA((m_root + "in/readonly").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
#endif
    Sink sink;
    CShredder shredder(0, &sink.record);
    EXPECT_EQ(shredder.ShredFile(P("in/empty")), SHRED_OK);
    EXPECT_EQ(sink.events, (std::vector<Event>{kStart, kClose})); // nothing to write
    EXPECT_EQ(shredder.ShredFile(P("in/readonly")), SHRED_OK);
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(shredder.ShredFile(P("in/missing")), SHRED_ERR_NOTFOUND);
    EXPECT_EQ(shredder.ShredFile(P("in")), SHRED_ERR_NOTFOUND); // a folder is no file
    EXPECT_EQ(shredder.ShredFile(CTextBuf("")), SHRED_ERR_NOTFOUND);
    CShredder silent(1, nullptr); // no sink: no notifications, same work
    MakeFile("in/quiet", 5000);
    EXPECT_EQ(silent.ShredFile(P("in/quiet")), SHRED_OK);
    EXPECT_EQ(Entries("in"), 0u);
}

TEST_F(ShredEngineTest, UnknownClusterSizeIsAnErrorNotALoop)
{
    struct Case {
        bool diskOk;
        uint32_t sectors, bytes;
    } cases[] = {{false, 8, 512}, {true, 0, 512}, {true, 8, 0}};
    for (const Case& c : cases) {
        MakeFile("in/secret.txt", 5000);
        g_watch.diskOk = c.diskOk;
        g_watch.sectors = c.sectors;
        g_watch.bytes = c.bytes;
        for (int three = 0; three <= 1; ++three) {
            // A pass that went ahead with an empty buffer would report the
            // same position for ever: the sink stops it after 100.
            Sink sink;
            int positions = 0;
            sink.answer = [&](const Event&) { return ++positions > 100 ? 40u : 0u; };
            CShredder shredder(three, &sink.record);
            EXPECT_EQ(shredder.ShredFile(P("in/secret.txt")), SHRED_ERR_NOBUFFER)
                << c.diskOk << c.sectors << c.bytes;
            EXPECT_EQ(Read("in/secret.txt"), std::string(5000, 'S'));
        }
    }
}

TEST_F(ShredEngineTest, FailuresAfterTheOverwriteAreReported)
{
    MakeFile("in/a", 100);
    g_watch.refuseRename = true;
    CShredder shredder(0, nullptr);
    EXPECT_EQ(shredder.ShredFile(P("in/a")), SHRED_ERR_CANNOTRENAME);
    EXPECT_EQ(Read("in/a"), ""); // overwritten and cut, but still there
    g_watch.refuseRename = false;
    g_watch.refuseDelete = true;
    EXPECT_EQ(shredder.ShredFile(P("in/a")), SHRED_ERR_CANNOTDELETE);
    ASSERT_EQ(Entries("in"), 1u); // under its temporary name
    g_watch.refuseDelete = false;
    g_watch.refuseOpenOf = "locked";
    MakeFile("in/locked", 10);
    EXPECT_EQ(shredder.ShredFile(P("in/locked")), SHRED_ERR_CANNOTWRITE);
    EXPECT_EQ(Read("in/locked"), std::string(10, 'S'));
}

// ---------------------------------------------------------------------------
// Folders

TEST_F(ShredEngineTest, FolderIsEmptiedRenamedAndRemoved)
{
    MakeDir("in/t/sub/deeper");
    MakeFile("in/t/a", 3000);
    MakeFile("in/t/sub/b", 5000);
    MakeFile("in/t/sub/deeper/c", 0);
    MakeWitness("in/t/sub/b", "w/b");
    Sink sink;
    CShredder shredder(0, &sink.record);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 0), SHRED_OK);
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(Read("w/b"), "");
    // Every file and folder took a temporary name before it went.
    EXPECT_EQ(g_watch.renames.size(), 6u);
    for (const auto& r : g_watch.renames)
        EXPECT_TRUE(IsTempName(r.second.substr(r.second.rfind('/') + 1))) << r.second;
    // The folder's own reports: T = 8000 bytes, U = 81 bytes per percent.
    std::vector<Event> outer = sink.At(0);
    ASSERT_FALSE(outer.empty());
    EXPECT_EQ(outer.front(), kStart);
    EXPECT_EQ(outer.back(), kClose);
    uint32_t steps = 0, last = 0;
    for (const Event& e : sink.At(1)) {
        if (e.code == PROGRESS_BEGINSTEP)
            steps += e.value;
        if (e.code == PROGRESS_SETPOS) {
            EXPECT_GE(e.value, last);
            last = e.value;
        }
    }
    EXPECT_EQ(steps, 3000u / 81 + 5000u / 81 + 0u);
    EXPECT_EQ(last, 8000u / 81);
}

TEST_F(ShredEngineTest, KeepFlagKeepsTheEmptiedFolder)
{
    MakeDir("in/t/sub");
    MakeFile("in/t/sub/b", 10);
    CShredder shredder(0, nullptr);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 1), SHRED_OK);
    EXPECT_TRUE(fs::is_directory(F("in/t")));
    EXPECT_EQ(Entries("in/t"), 0u);
    EXPECT_EQ(shredder.ShredFolder(P("in/t"), 0), SHRED_OK); // named without its '/'
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(shredder.ShredFolder(P("in/missing/"), 0), SHRED_ERR_NOFOLDER);
}

TEST_F(ShredEngineTest, AFileThatCannotBeWrittenKeepsItsFoldersAndIsTheAnswer)
{
    MakeDir("in/t/sub");
    MakeFile("in/t/locked", 10);
    MakeFile("in/t/a", 10);
    MakeFile("in/t/sub/b", 10);
    g_watch.refuseOpenOf = "locked";
    CShredder shredder(0, nullptr);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 0), SHRED_ERR_CANNOTWRITE);
    EXPECT_EQ(Read("in/t/locked"), std::string(10, 'S'));
    EXPECT_FALSE(fs::exists(F("in/t/a")));
    EXPECT_EQ(Entries("in/t"), 1u); // the emptied subfolder went, the rest stays
}

TEST_F(ShredEngineTest, CancelStopsTheFolderWalkAtOnce)
{
    MakeDir("in/t");
    MakeFile("in/t/a", 100);
    MakeFile("in/t/b", 100);
    Sink sink;
    sink.answer = [](const Event& e) { return e.depth >= 2 ? 40u : 0u; }; // inside a pass
    CShredder shredder(0, &sink.record);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 0), SHRED_CANCELLED);
    EXPECT_EQ(Read("in/t/a"), std::string(100, 'S'));
    EXPECT_EQ(Read("in/t/b"), std::string(100, 'S'));
    EXPECT_EQ(sink.events.back(), kClose);
    EXPECT_EQ(sink.depth, 0);
    int passes = 0;
    for (const Event& e : sink.events)
        passes += e.code == PROGRESS_START && e.depth == 1;
    EXPECT_EQ(passes, 1); // the second file was never started
}

TEST_F(ShredEngineTest, FolderProgressOfFilesFrom4GiBOnIsIn64Bits)
{
    // Two files the search reports as 3 GiB each: T = 6 GiB. The walk is
    // cancelled inside the first pass, before anything is written.
    MakeDir("in/t");
    MakeFile("in/t/big1", 10);
    MakeFile("in/t/big2", 10);
    g_watch.bigName = "big";
    g_watch.bigSize = 3ull << 30;
    CallSwap sizes(kFindCall, reinterpret_cast<OsSystemCall>(&FindWithBigSizes));
    Sink sink;
    sink.answer = [](const Event& e) { return e.depth >= 2 ? 40u : 0u; };
    CShredder shredder(0, &sink.record);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 0), SHRED_CANCELLED);
    const uint64_t unit = (6ull << 30) / 100 + 1;
    const uint32_t share = static_cast<uint32_t>((3ull << 30) / unit); // 49; 150 if cut to 32 bits
    EXPECT_EQ(share, 49u);
    EXPECT_EQ(sink.At(1), (std::vector<Event>{Pos(0), Step(share), kStart, kClose, kEndStep, Pos(share)}));
    EXPECT_EQ(Read("in/t/big1"), std::string(10, 'S'));
}

TEST_F(ShredEngineTest, ShredPathTakesFilesAndFolders)
{
    MakeFile("in/f", 10);
    MakeDir("in/d/sub");
    MakeFile("in/d/sub/g", 10);
    CShredder shredder(0, nullptr);
    EXPECT_EQ(shredder.ShredPath(P("in/f")), SHRED_OK);
    EXPECT_EQ(shredder.ShredPath(P("in/d")), SHRED_OK);
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(shredder.ShredPath(P("in/missing")), SHRED_ERR_NOTFOUND);
}

// ---------------------------------------------------------------------------
// Links

#ifndef _WIN32
TEST_F(ShredEngineTest, LinksAreRemovedAsLinksAndTheirTargetsStay)
{
    MakeDir("outside/folder");
    MakeFile("outside/folder/keep", 10);
    MakeFile("outside/file", 10);
    MakeDir("in/t");
    MakeFile("in/t/a", 10);
    fs::create_directory_symlink(F("outside/folder"), F("in/t/dirlink"));
    fs::create_symlink(F("outside/file"), F("in/t/filelink"));
    fs::create_directory_symlink(F("outside/folder"), F("in/rootlink"));
    fs::permissions(F("outside/file"), fs::perms::owner_write, fs::perm_options::remove);

    CShredder shredder(1, nullptr);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 0), SHRED_OK);
    EXPECT_EQ(shredder.ShredFolder(P("in/rootlink/"), 0), SHRED_OK);
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(Read("outside/folder/keep"), std::string(10, 'S'));
    EXPECT_EQ(Read("outside/file"), std::string(10, 'S'));
    // The target's write bit was not touched either.
    EXPECT_EQ(fs::status(F("outside/file")).permissions() & fs::perms::owner_write, fs::perms::none);
}
#else
namespace {

// Folders that the seam's calls present as junctions: their attributes
// carry the reparse bit; a rename carries the mark along; removing one takes
// the real folder out of the tree (as removing a junction leaves its
// target), and what was done to the marked folder is recorded.
struct Junctions {
    std::set<std::string> marked;      // native paths
    std::map<HANDLE, std::string> finds; // search handle -> its folder
    std::string graveyard;             // where removed ones go, with their contents
    int removed = 0;
    int attributeWrites = 0;
};
Junctions g_junctions;

std::string FolderOf(const char* pattern)
{
    std::string p = pattern;
    size_t slash = p.rfind('\\');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}
void MarkFound(const std::string& folder, LPWIN32_FIND_DATAA data)
{
    if (g_junctions.marked.count(folder + data->cFileName))
        data->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
}
HANDLE WINAPI JFindFirst(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    HANDLE h = ::FindFirstFileA(pattern, data);
    if (h != INVALID_HANDLE_VALUE) {
        g_junctions.finds[h] = FolderOf(pattern);
        MarkFound(g_junctions.finds[h], data);
    }
    return h;
}
BOOL WINAPI JFindNext(HANDLE h, LPWIN32_FIND_DATAA data)
{
    BOOL ok = ::FindNextFileA(h, data);
    if (ok)
        MarkFound(g_junctions.finds[h], data);
    return ok;
}
BOOL WINAPI JFindClose(HANDLE h)
{
    g_junctions.finds.erase(h);
    return ::FindClose(h);
}
DWORD WINAPI JGetAttributes(LPCSTR path)
{
    DWORD a = ::GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES && g_junctions.marked.count(path))
        a |= FILE_ATTRIBUTE_REPARSE_POINT;
    return a;
}
BOOL WINAPI JSetAttributes(LPCSTR path, DWORD a)
{
    if (g_junctions.marked.count(path))
        ++g_junctions.attributeWrites;
    return ::SetFileAttributesA(path, a);
}
BOOL WINAPI JMove(LPCSTR from, LPCSTR to)
{
    BOOL ok = WatchedRename(from, to);
    if (ok && g_junctions.marked.erase(from))
        g_junctions.marked.insert(to);
    return ok;
}
BOOL WINAPI JRemoveFolder(LPCSTR path)
{
    if (g_junctions.marked.count(path)) {
        g_junctions.marked.erase(path);
        ++g_junctions.removed;
        std::string grave = g_junctions.graveyard + std::to_string(g_junctions.removed);
        return ::MoveFileA(path, grave.c_str());
    }
    return ::RemoveDirectoryA(path);
}

std::string Native(const std::string& p)
{
    std::string s = p;
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

} // namespace

TEST_F(ShredEngineTest, JunctionsAreRemovedAsLinksAndTheirTargetsStay)
{
    // "link" stands for a junction whose target holds keep.txt (read-only).
    MakeDir("in/t/link");
    MakeFile("in/t/link/keep.txt", 10);
    MakeFile("in/t/a", 10);
    MakeDir("in/rootlink");
    MakeFile("in/rootlink/keep.txt", 10);
    MakeDir("graves");
    ::SetFileAttributesA((m_root + "in/t/link/keep.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    g_junctions = Junctions();
    g_junctions.marked = {Native(m_root + "in/t/link"), Native(m_root + "in/rootlink")};
    g_junctions.graveyard = Native(m_root + "graves/");
    CallSwap s1("FindFirstFileA", reinterpret_cast<OsSystemCall>(&JFindFirst));
    CallSwap s2("FindNextFileA", reinterpret_cast<OsSystemCall>(&JFindNext));
    CallSwap s3("FindClose", reinterpret_cast<OsSystemCall>(&JFindClose));
    CallSwap s4("GetFileAttributesA", reinterpret_cast<OsSystemCall>(&JGetAttributes));
    CallSwap s5("SetFileAttributesA", reinterpret_cast<OsSystemCall>(&JSetAttributes));
    CallSwap s6("MoveFileA", reinterpret_cast<OsSystemCall>(&JMove));
    CallSwap s7("RemoveDirectoryA", reinterpret_cast<OsSystemCall>(&JRemoveFolder));

    CShredder shredder(1, nullptr);
    EXPECT_EQ(shredder.ShredFolder(P("in/t/"), 0), SHRED_OK);
    EXPECT_EQ(shredder.ShredFolder(P("in/rootlink/"), 0), SHRED_OK);
    EXPECT_EQ(Entries("in"), 0u);
    EXPECT_EQ(g_junctions.removed, 2);
    EXPECT_EQ(g_junctions.attributeWrites, 0);
    // The targets, with their contents and attributes, as they were.
    EXPECT_EQ(Read("graves/1/keep.txt"), std::string(10, 'S'));
    EXPECT_EQ(Read("graves/2/keep.txt"), std::string(10, 'S'));
    EXPECT_NE(::GetFileAttributesA((m_root + "graves/1/keep.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ::SetFileAttributesA((m_root + "graves/1/keep.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}
#endif
