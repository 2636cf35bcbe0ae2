// Tests of the modules' further file and folder tools and the seam services
// they use, on real files in a fresh temporary folder. They run in both
// trees; fixtures are made and checked with std::filesystem.
#ifndef _WIN32
// The seam's own stat layout, for the replacement below.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64
#endif

#include "common/moduletools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "platform/os.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <errno.h>
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

#include "testing/scratchfolder.h"

namespace {

std::string Str(const CTextBuf& t)
{
    return t.GetText() ? t.GetText() : "";
}

class ModuleToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("vx_mt", &m_dir, &m_root));
    }

    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }

    CTextBuf P(const std::string& rel) const { return CTextBuf((m_root + rel).c_str()); }
    fs::path F(const std::string& rel) const { return fs::path(m_root + rel); }

    void MakeFile(const std::string& rel, size_t size = 1, char fill = 'x')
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
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
        return s;
    }
    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directories(F(rel))) << rel; }
    size_t EntryCount() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
    std::string m_root; // internal form, ends in '/'
};

// Replaces one system call of the seam for a scope.
struct CallSwap {
    const char* name;
    CallSwap(const char* n, OsSystemCall call) : name(n) { EXPECT_EQ(OsSetSystemCall(n, call), OS_OK) << n; }
    ~CallSwap() { OsSetSystemCall(name, nullptr); }
};

// Injected failures and counters, one set per tree.
int g_calls = 0;
#ifdef _WIN32
const char* const kRenameCall = "MoveFileA";
const char* const kAttributesCall = "GetFileAttributesA";
const char* const kSetAttributesCall = "SetFileAttributesA";
const char* const kSetTimesCall = "SetFileTime";
BOOL WINAPI FailingMove(LPCSTR, LPCSTR)
{
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
BOOL WINAPI FailingSetAttributes(LPCSTR, DWORD)
{
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
// Everything exists, as a folder.
DWORD WINAPI EverythingExists(LPCSTR)
{
    return FILE_ATTRIBUTE_DIRECTORY;
}
BOOL WINAPI CountingSetTimes(HANDLE, const FILETIME*, const FILETIME*, const FILETIME*)
{
    ++g_calls;
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
#else
const char* const kRenameCall = "rename";
const char* const kAttributesCall = "lstat";
const char* const kSetAttributesCall = "chmod";
const char* const kSetTimesCall = "utimensat";
int FailingMove(const char*, const char*)
{
    errno = EACCES;
    return -1;
}
int FailingSetAttributes(const char*, mode_t)
{
    errno = EACCES;
    return -1;
}
int EverythingExists(const char*, struct stat* st)
{
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFDIR | 0755;
    return 0;
}
int CountingSetTimes(int, const char*, const struct timespec*, int)
{
    ++g_calls;
    errno = EACCES;
    return -1;
}
#endif
const OsSystemCall kFailingMove = reinterpret_cast<OsSystemCall>(&FailingMove);
const OsSystemCall kFailingSetAttributes = reinterpret_cast<OsSystemCall>(&FailingSetAttributes);
const OsSystemCall kEverythingExists = reinterpret_cast<OsSystemCall>(&EverythingExists);
const OsSystemCall kCountingSetTimes = reinterpret_cast<OsSystemCall>(&CountingSetTimes);

bool IsTempName(const std::string& name)
{
    if (name.size() < 6 || name[0] != '~' || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + 1, name.end() - 4, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// ---------------------------------------------------------------------------
// Paths and names

TEST(ModuleToolsNames, ExtensionDriveNameAndDriveNames)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* drive;
        int isDrive;
    } cases[] = {
        {"C:/a/b.txt", "txt", "C:", 0},
        {"C:/a.b/c", "b/c", "C:", 0}, // the last '.', wherever it is
        {"archive.tar.gz", "gz", "", 0},
        {"C:", "", "C:", 1},
        {"ab:", "", "ab:", 1},
        {"C:/", "", "C:", 0},
        {":", "", ":", 0}, // one character is no drive
        {"", "", "", 0},
        {"name.", "", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str(GetFileExtension(CTextBuf(c.path))), c.extension) << c.path;
        EXPECT_EQ(Str(GetDriveName(CTextBuf(c.path))), c.drive) << c.path;
        EXPECT_EQ(IsDriveName(CTextBuf(c.path)), c.isDrive) << c.path;
    }
    // No drive name: nothing is asked, nothing exists.
    EXPECT_EQ(DriveExists(CTextBuf("C:/")), 0);
    EXPECT_EQ(Str(DriveRootFolder(CTextBuf("nodrive"))), "");
}

TEST_F(ModuleToolsTest, ParentFolder)
{
    MakeDir("a/b");
    MakeFile("a/f.txt");
    EXPECT_EQ(Str(GetParentFolder(CTextBuf("C:/"))), "");
    EXPECT_EQ(Str(GetParentFolder(CTextBuf("C:/a/b/"))), "C:/a/");
    EXPECT_EQ(Str(GetParentFolder(CTextBuf("C:/a/"))), "C:/");
    EXPECT_EQ(Str(GetParentFolder(CTextBuf("abcd/"))), ""); // no '/' left
    EXPECT_EQ(Str(GetParentFolder(P("a/b/"))), m_root + "a/");
    // Files: their folder when they exist.
    EXPECT_EQ(Str(GetParentFolder(P("a/f.txt"))), m_root + "a/");
    EXPECT_EQ(Str(GetParentFolder(P("a/missing.txt"))), "");
}

// ---------------------------------------------------------------------------
// Temporary names and renaming

TEST_F(ModuleToolsTest, TempNamesAreFreeInTheirFolder)
{
    EXPECT_EQ(Str(MakeTempFileName(P("missing/"))), "");
    EXPECT_EQ(Str(MakeTempFilePath(P("missing/"))), "");

    std::time_t before = std::time(nullptr);
    std::string first = Str(MakeTempFileName(P("")));
    std::string again = Str(MakeTempFileName(P("")));
    bool sameSecond = std::time(nullptr) == before;
    ASSERT_TRUE(IsTempName(first)) << first;
    EXPECT_FALSE(fs::exists(F(first)));
    if (sameSecond) {
        EXPECT_EQ(again, first); // seeded with the same second, nothing created between
    }

    // Once that name is taken the next draw is another one.
    MakeFile(first);
    std::string second = Str(MakeTempFileName(P("")));
    EXPECT_TRUE(IsTempName(second)) << second;
    EXPECT_NE(second, first);

    std::string path = Str(MakeTempFilePath(P("")));
    EXPECT_EQ(path.compare(0, m_root.size(), m_root), 0) << path;
    EXPECT_TRUE(IsTempName(path.substr(m_root.size()))) << path;
}

TEST_F(ModuleToolsTest, TempNameGivesUpWhenEveryNameIsTaken)
{
    CallSwap swap(kAttributesCall, kEverythingExists);
    EXPECT_EQ(Str(MakeTempFileName(P(""))), "");
}

TEST_F(ModuleToolsTest, RenameFile)
{
    MakeFile("f.txt", 3, 'f');
    MakeFile("g.txt", 3, 'g');
    EXPECT_EQ(RenameFile(P("missing.txt"), CTextBuf("x.txt")), FT_ERR_NOSOURCEFILE);
    EXPECT_EQ(RenameFile(P("f.txt"), CTextBuf("g.txt")), FT_ERR_CANNOTRENAMEFILE);
    EXPECT_EQ(Read("f.txt"), "fff");
    EXPECT_EQ(Read("g.txt"), "ggg");
    {
        CallSwap swap(kRenameCall, kFailingMove);
        EXPECT_EQ(RenameFile(P("f.txt"), CTextBuf("h.txt")), FT_ERR_CANNOTRENAMEFILE);
    }
    EXPECT_EQ(RenameFile(P("f.txt"), CTextBuf("h.txt")), FT_OK);
    EXPECT_FALSE(fs::exists(F("f.txt")));
    EXPECT_EQ(Read("h.txt"), "fff");
}

TEST_F(ModuleToolsTest, RenameFolderByName)
{
    MakeDir("d/inner");
    MakeFile("d/inner/x.txt");
    MakeDir("taken");
    EXPECT_EQ(RenameFolder(P("missing/"), CTextBuf("e")), FT_ERR_NOSOURCEFOLDER);
    EXPECT_EQ(RenameFolder(P("d/"), CTextBuf("taken")), FT_ERR_CANNOTRENAMEFOLDER);
    {
        CallSwap swap(kRenameCall, kFailingMove);
        EXPECT_EQ(RenameFolder(P("d/"), CTextBuf("e")), FT_ERR_CANNOTRENAMEFOLDER);
    }
    EXPECT_TRUE(fs::exists(F("d/inner/x.txt")));
    EXPECT_EQ(RenameFolder(P("d"), CTextBuf("e")), FT_OK); // with or without its '/'
    EXPECT_FALSE(fs::exists(F("d")));
    EXPECT_TRUE(fs::exists(F("e/inner/x.txt")));
}

// ---------------------------------------------------------------------------
// Sizes

TEST_F(ModuleToolsTest, SizesOfFilesAndFolders)
{
    MakeDir("t/sub");
    MakeFile("t/one", 1);
    MakeFile("t/empty", 0);
    MakeFile("t/sub/block", 4096);
    MakeFile("t/sub/odd", 5000);
    EXPECT_EQ(GetFileSizeByFind(P("t/sub/odd")), 5000u);
    EXPECT_EQ(GetFileSizeByFind(P("t/empty")), 0u);
    EXPECT_EQ(GetFileSizeByFind(P("t/sub")), 0xFFFFFFFFu); // a folder
    EXPECT_EQ(GetFileSizeByFind(P("t/missing")), 0xFFFFFFFFu);
    EXPECT_EQ(GetFolderSize(P("t/")), 1u + 4096u + 5000u);
    EXPECT_EQ(GetFolderSize(P("t/sub/")), 9096u);
    EXPECT_EQ(GetFolderSize(P("missing/")), 0u);
}

// ---------------------------------------------------------------------------
// Attributes

TEST_F(ModuleToolsTest, ClearFileStatusOfFilesAndFolders)
{
    MakeFile("ro.txt");
    MakeDir("d");
    ASSERT_EQ(OsSetAttributes((m_root + "ro.txt").c_str(), OS_ATTR_READONLY | OS_ATTR_HIDDEN), OS_OK);
    EXPECT_EQ(ClearFileStatus(P("ro.txt"), 0), 1);
    uint32_t a = 0;
    ASSERT_EQ(OsGetAttributes((m_root + "ro.txt").c_str(), &a), OS_OK);
    // (Wine reports every file as archived whatever is stored.)
    EXPECT_EQ(a & (OS_ATTR_READONLY | OS_ATTR_HIDDEN | OS_ATTR_SYSTEM), 0u);
    EXPECT_EQ(ClearFileStatus(P("missing.txt"), 0), 0);
    ASSERT_EQ(OsSetAttributes((m_root + "ro.txt").c_str(), OS_ATTR_READONLY), OS_OK);
    {
        CallSwap swap(kSetAttributesCall, kFailingSetAttributes);
        EXPECT_EQ(ClearFileStatusIfExists(P("ro.txt")), 0);
    }
    EXPECT_EQ(ClearFileStatusIfExists(P("ro.txt")), 1);

    // A folder: its times only when asked, and a failure there is reported.
    g_calls = 0;
    {
        CallSwap swap(kSetTimesCall, kCountingSetTimes);
        EXPECT_EQ(ClearFileStatus(P("d/"), 0), 1);
        EXPECT_EQ(g_calls, 0);
        EXPECT_EQ(ClearFileStatus(P("d/"), 1), 0);
        EXPECT_EQ(g_calls, 1);
    }
    EXPECT_EQ(ClearFileStatus(P("d"), 1), 1);
    EXPECT_EQ(ClearFolderStatusIfExists(P("d/")), 1);
    // Missing entries are no failure for the "if exists" forms.
    EXPECT_EQ(ClearFileStatusIfExists(P("missing.txt")), 1);
    EXPECT_EQ(ClearFolderStatusIfExists(P("missing/")), 1);
}

// ---------------------------------------------------------------------------
// Removing and listing

TEST_F(ModuleToolsTest, RemovePathTakesFilesAndTrees)
{
    MakeFile("f.txt");
    MakeDir("t/sub");
    MakeFile("t/sub/x");
    MakeDir("u");
    EXPECT_EQ(RemovePath(P("f.txt")), FT_OK);
    EXPECT_EQ(RemovePath(P("t/")), FT_OK);
    EXPECT_EQ(RemovePath(P("u")), FT_OK); // a folder named without its '/'
    EXPECT_EQ(EntryCount(), 0u);
    EXPECT_EQ(RemovePath(P("f.txt")), FT_ERR_NOSUCHPATH);
    EXPECT_EQ(RemovePath(CTextBuf("")), FT_ERR_NOSUCHPATH);
}

TEST_F(ModuleToolsTest, ListFolderAppendsTheFolderOwnFiles)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeDir("sub");
    MakeFile("sub/c.txt");
    CTextBufArray out;
    out.Add(CTextBuf("kept"));
    EXPECT_EQ(ListFolder(P(""), out), FT_OK);
    ASSERT_EQ(out.GetCount(), 3);
    CTextBuf t;
    out.GetAt(0, t);
    EXPECT_EQ(Str(t), "kept");
    std::vector<std::string> listed;
    for (int i = 1; i < out.GetCount(); ++i) {
        out.GetAt(i, t);
        listed.push_back(Str(t));
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{m_root + "a.txt", m_root + "b.txt"}));
    EXPECT_EQ(ListFolder(P("missing/"), out), FT_ERR_NOSTARTFOLDER);
    EXPECT_EQ(out.GetCount(), 3);
}

// ---------------------------------------------------------------------------
// The seam services these tools use

TEST_F(ModuleToolsTest, SeamRenameNeverReplaces)
{
    MakeFile("a", 1, 'a');
    MakeFile("b", 1, 'b');
    MakeDir("d");
    EXPECT_EQ(OsRename((m_root + "a").c_str(), (m_root + "b").c_str()), OS_ERR_EXISTS);
    EXPECT_EQ(OsRename((m_root + "a").c_str(), (m_root + "d").c_str()), OS_ERR_EXISTS);
    EXPECT_EQ(Read("b"), "b");
    EXPECT_EQ(OsRename((m_root + "missing").c_str(), (m_root + "c").c_str()), OS_ERR_NOTFOUND);
    EXPECT_EQ(OsRename((m_root + "d").c_str(), (m_root + "e").c_str()), OS_OK);
    EXPECT_TRUE(fs::is_directory(F("e")));
}

TEST_F(ModuleToolsTest, SeamFindEntryAndStreams)
{
    MakeFile("f", 1234);
    MakeDir("d");
    uint32_t a = 1;
    uint64_t size = 1;
    ASSERT_EQ(OsFindEntry((m_root + "f").c_str(), &a, &size), OS_OK);
    EXPECT_EQ(a & OS_ATTR_DIRECTORY, 0u);
    EXPECT_EQ(size, 1234u);
    ASSERT_EQ(OsFindEntry((m_root + "d").c_str(), &a, &size), OS_OK);
    EXPECT_NE(a & OS_ATTR_DIRECTORY, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(OsFindEntry((m_root + "missing").c_str(), &a, &size), OS_ERR_NOTFOUND);
    EXPECT_EQ(a, 0u);

    FILE* f = reinterpret_cast<FILE*>(1);
    EXPECT_EQ(OsOpenStream((m_root + "missing").c_str(), "rb", &f), OS_ERR_NOTFOUND);
    EXPECT_EQ(f, nullptr);
    ASSERT_EQ(OsOpenStream((m_root + "f").c_str(), "r+b", &f), OS_OK);
    std::fputs("AB", f);
    std::fclose(f);
    EXPECT_EQ(Read("f"), "AB" + std::string(1232, 'x'));
}

TEST_F(ModuleToolsTest, SeamDiskSpaceOfTheTemporaryVolume)
{
#ifdef _WIN32
    std::string root = m_root.substr(0, 3); // "C:/"
#else
    std::string root = m_root;
#endif
    OsDiskSpace space;
    ASSERT_EQ(OsGetDiskSpace(root.c_str(), &space), OS_OK);
    EXPECT_GT(space.sectorsPerCluster, 0u);
    EXPECT_GT(space.bytesPerSector, 0u);
    EXPECT_GT(space.totalClusters, 0u);
    EXPECT_LE(space.freeClusters, space.totalClusters);
    EXPECT_NE(OsGetDiskSpace((m_root + "missing/").c_str(), &space), OS_OK);
    EXPECT_EQ(space.bytesPerSector, 0u);
}
