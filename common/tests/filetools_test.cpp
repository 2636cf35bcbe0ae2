// Tests of the file and folder tools on real files in a fresh temporary
// folder. They run in both trees: natively on the host's file system and
// under Wine on Wine's. Fixtures are made and checked with std::filesystem,
// independently of the code under test.
#include "common/filetools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/os.h"

#include "testing/scratchfolder.h"

#ifdef _WIN32
#include "platform/win32.h"
#else
#include <errno.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string Str(const CTextBuf& t)
{
    return t.GetText() ? t.GetText() : "";
}

// A fresh folder under the system's temporary folder, removed afterwards.
class FileToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("vx_ft", &m_dir, &m_root));
    }

    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }

    // Internal-form path under the folder.
    CTextBuf P(const std::string& rel) const { return CTextBuf((m_root + rel).c_str()); }
    fs::path F(const std::string& rel) const { return fs::path(m_root + rel); }

    void MakeFile(const std::string& rel, const std::string& content = "x")
    {
        FILE* f = std::fopen((m_root + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directories(F(rel))) << rel; }

    fs::path m_dir;
    std::string m_root; // internal form, ends in '/'
};

// ---------------------------------------------------------------------------
// Walk recording

struct Event {
    std::string relativeFolder;
    std::string name;
    int kind;
    std::string Key() const { return (kind == WALK_KIND_FOLDER ? "D " : "F ") + relativeFolder + name; }
};

struct Recorder {
    std::vector<Event> events;
    std::string root;
    int context = 0;
    int badValues = 0;         // calls that got a changed root, context or user value
    int answer = 0;            // returned for every call, or:
    bool numbered = false;     // return 100 + the call's index
    std::string failOn;        // return answer only for this key
    std::set<std::string> Keys() const
    {
        std::set<std::string> k;
        for (const Event& e : events)
            k.insert(e.Key());
        return k;
    }
    // Index of the event with this key, -1 when absent.
    int IndexOf(const std::string& key) const
    {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].Key() == key)
                return static_cast<int>(i);
        }
        return -1;
    }
};

int AsInt(void* p)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(p));
}

int Record(const char* root, const char* relativeFolder, const char* name, int kind, int context,
           int userData)
{
    Recorder* r = reinterpret_cast<Recorder*>(static_cast<intptr_t>(userData));
    if (r->root != root || context != r->context)
        ++r->badValues;
    r->events.push_back(Event{relativeFolder, name, kind});
    if (r->numbered)
        return 100 + static_cast<int>(r->events.size()) - 1;
    if (!r->failOn.empty())
        return r->events.back().Key() == r->failOn ? r->answer : 0;
    return r->answer;
}

// ---------------------------------------------------------------------------
// Injected failures: deleting any file whose name holds "locked" fails.

#ifdef _WIN32
const char* const kDeleteCall = "DeleteFileA";
BOOL WINAPI RefusingDeleteFile(LPCSTR path)
{
    if (std::strstr(path, "locked")) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return ::DeleteFileA(path);
}
const OsSystemCall kRefusingDelete = reinterpret_cast<OsSystemCall>(&RefusingDeleteFile);
#else
const char* const kDeleteCall = "unlink";
int RefusingUnlink(const char* path)
{
    if (std::strstr(path, "locked")) {
        errno = EACCES;
        return -1;
    }
    return ::unlink(path);
}
const OsSystemCall kRefusingDelete = reinterpret_cast<OsSystemCall>(&RefusingUnlink);
#endif

struct RefuseLockedDeletes {
    RefuseLockedDeletes() { EXPECT_EQ(OsSetSystemCall(kDeleteCall, kRefusingDelete), OS_OK); }
    ~RefuseLockedDeletes() { OsSetSystemCall(kDeleteCall, nullptr); }
};

// Creates a symbolic link to a folder; false where the system cannot (Wine
// accepts the call but makes no link).
bool MakeFolderLink(const fs::path& target, const fs::path& link)
{
    std::error_code ec;
    fs::create_directory_symlink(target, link, ec);
    return !ec && fs::is_symlink(fs::symlink_status(link, ec));
}

uint64_t TimeOf(const CParamList& info, uint16_t key)
{
    const CParamValue* v = info.FindItem(key);
    if (!v || v->GetLength() != 8 || !v->GetData())
        return 0;
    uint64_t t = 0;
    for (int i = 7; i >= 0; --i)
        t = (t << 8) | v->GetData()[i];
    return t;
}

void SetTime(CParamList& info, uint16_t key, uint64_t t)
{
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(t >> (8 * i));
    CParamValue v;
    v.SetData(b, 8);
    info.SetValue(key, v);
}

const uint64_t kSecond = 10000000; // FILETIME units

} // namespace

// ---------------------------------------------------------------------------
// Path form

TEST(FileToolsPathForm, Conversions)
{
    struct Case {
        const char* in;
        const char* internal;
        const char* native;
        const char* ensured;
        const char* stripped;
    } cases[] = {
        {"", "", "", "", ""},
        {"/", "/", "\\", "/", "/"},
        {"a", "a", "a", "a/", "a"},
        {"C:/", "C:/", "C:\\", "C:/", "C:/"},
        {"C:\\", "C:/", "C:\\", "C:/", "C:/"},
        {"C:/a/", "C:/a/", "C:\\a\\", "C:/a/", "C:/a"},
        {"C:\\a\\b", "C:/a/b", "C:\\a\\b", "C:/a/b/", "C:/a/b"},
        {"C:/a//", "C:/a//", "C:\\a\\\\", "C:/a//", "C:/a/"},
        {"ab/", "ab/", "ab\\", "ab/", "ab"},
        {"x:/", "x:/", "x:\\", "x:/", "x:/"},
        {"1:2/", "1:2/", "1:2\\", "1:2/", "1:2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str(ToInternalPath(c.in)), c.internal) << c.in;
        EXPECT_EQ(Str(ToNativePath(c.in)), c.native) << c.in;
        EXPECT_EQ(Str(EnsureTrailingSlash(c.in)), c.ensured) << c.in;
        EXPECT_EQ(Str(StripTrailingSlash(c.in)), c.stripped) << c.in;
    }
}

TEST(FileToolsPathForm, KindsAndParts)
{
    struct Case {
        const char* path;
        int valid, file, folder;
        const char* name;
        const char* folderPart;
    } cases[] = {
        {"", 0, 0, 0, "", ""},
        {"C:/", 1, 0, 1, "", "C:/"},
        {"C:/a/b.txt", 1, 1, 0, "b.txt", "C:/a/"},
        {"C:/a/b/", 1, 0, 1, "", "C:/a/b/"},
        {"b.txt", 1, 1, 0, "b.txt", ""},
        {"/b", 1, 1, 0, "b", "/"},
        {"C:\\a\\b.txt", 0, 0, 0, "", ""},
        {"C:\\a/b.txt", 0, 0, 0, "", "C:\\a/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidPath(c.path), c.valid) << c.path;
        EXPECT_EQ(IsFilePath(c.path), c.file) << c.path;
        EXPECT_EQ(IsFolderPath(c.path), c.folder) << c.path;
        EXPECT_EQ(Str(GetFileName(c.path)), c.name) << c.path;
        EXPECT_EQ(Str(GetFolderPart(c.path)), c.folderPart) << c.path;
    }
}

// ---------------------------------------------------------------------------
// Existence

TEST_F(FileToolsTest, ExistenceOfFilesAndFolders)
{
    MakeDir("d");
    MakeFile("f.txt");
    EXPECT_EQ(FileExists(P("f.txt")), 1);
    EXPECT_EQ(FileExists(P("d")), 0);
    EXPECT_EQ(FileExists(P("d/")), 0);
    EXPECT_EQ(FileExists(P("missing")), 0);
    EXPECT_EQ(FileExists(""), 0);
    EXPECT_EQ(FolderExists(P("d/")), 1);
    EXPECT_EQ(FolderExists(P("d")), 0); // not a folder path
    EXPECT_EQ(FolderExists(P("f.txt/")), 0);
    EXPECT_EQ(FolderExists(P("missing/")), 0);
    EXPECT_EQ(FolderExists(P("")), 1);
    EXPECT_EQ(FolderExists(""), 0);
}

TEST_F(FileToolsTest, ShortPathsAreDriveRoots)
{
#ifdef _WIN32
    const char* root = "C:/";
#else
    const char* root = "/";
#endif
    EXPECT_EQ(FolderExists(root), 1);
    EXPECT_EQ(FolderExists("Q:/"), 0); // no such drive
    EXPECT_EQ(FolderExists("Q:"), 0);  // no folder path
}

// ---------------------------------------------------------------------------
// Changes

TEST_F(FileToolsTest, DeleteFileAndRemoveFolder)
{
    MakeFile("f.txt");
    MakeDir("empty");
    MakeDir("full");
    MakeFile("full/x");
    EXPECT_EQ(DeleteFile(P("f.txt")), FT_OK);
    EXPECT_FALSE(fs::exists(F("f.txt")));
    EXPECT_EQ(DeleteFile(P("f.txt")), FT_ERR_CANNOTDELETEFILE);
    EXPECT_EQ(DeleteFile(P("empty")), FT_ERR_CANNOTDELETEFILE);
    EXPECT_EQ(RemoveFolder(P("full/")), FT_ERR_CANNOTREMOVEFOLDER);
    EXPECT_TRUE(fs::exists(F("full/x")));
    EXPECT_EQ(RemoveFolder(P("missing/")), FT_ERR_CANNOTREMOVEFOLDER);
    EXPECT_EQ(RemoveFolder(P("empty/")), FT_OK);
    EXPECT_FALSE(fs::exists(F("empty")));
    fs::remove(F("full/x"));
    EXPECT_EQ(RemoveFolder(P("full")), FT_OK); // the slash is optional
    EXPECT_FALSE(fs::exists(F("full")));
}

TEST_F(FileToolsTest, CreatePathMakesEveryLevel)
{
    EXPECT_EQ(CreatePath(P("x/y/z/")), FT_OK);
    EXPECT_TRUE(fs::is_directory(F("x/y/z")));
    EXPECT_EQ(CreatePath(P("x/y/z/")), FT_OK); // exists already
    EXPECT_EQ(CreatePath(P("x/y/w/")), FT_OK);
    EXPECT_TRUE(fs::is_directory(F("x/y/w")));
}

TEST_F(FileToolsTest, CreatePathRefusesBadPaths)
{
    const char* bad[] = {"", "C:/", "C:/a", "/ab/", "C:/a\\b/", "abc", "a/"};
    for (const char* p : bad)
        EXPECT_EQ(CreatePath(p), FT_ERR_INVALIDARG) << p;
    EXPECT_EQ(CreatePath(P("nofolder")), FT_ERR_INVALIDARG);
    EXPECT_FALSE(fs::exists(F("nofolder")));
}

TEST_F(FileToolsTest, CreatePathReportsWhichLevelFailed)
{
    // A file stands where a parent should be.
    MakeFile("plain");
    EXPECT_EQ(CreatePath(P("plain/sub/")), FT_ERR_CANNOTCREATEPARENT);
    EXPECT_EQ(CreatePath(P("plain/a/b/")), FT_ERR_CANNOTCREATEPARENT);
    // The parent can be made, the folder itself not: its name is too long
    // for any file system.
    std::string longName(300, 'n');
    EXPECT_EQ(CreatePath(P("madeparent/" + longName + "/")), FT_ERR_SYSTEM);
    EXPECT_TRUE(fs::is_directory(F("madeparent")));
}

TEST_F(FileToolsTest, CreatePathOfManyLevels)
{
    // Eighty missing levels at once, all made.
    std::string deep = "deep/";
    for (int i = 0; i < 80; ++i)
        deep += "d/";
    EXPECT_EQ(CreatePath(P(deep)), FT_OK);
    EXPECT_TRUE(fs::is_directory(F(deep)));

    // Twenty thousand levels under a file: every level fails, none is made,
    // and the answer comes without a copy of the path per level.
    MakeFile("blocker");
    std::string hostile = "blocker/";
    for (int i = 0; i < 20000; ++i)
        hostile += "a/";
    EXPECT_EQ(CreatePath(P(hostile)), FT_ERR_CANNOTCREATEPARENT);
    EXPECT_TRUE(fs::is_regular_file(F("blocker")));
}

TEST_F(FileToolsTest, DeleteFolderTreeRemovesEverything)
{
    MakeDir("t/a/b");
    MakeDir("t/RECYCLED/inner");
    MakeDir("t/empty");
    MakeFile("t/top.txt");
    MakeFile("t/a/f.txt");
    MakeFile("t/a/b/g.txt");
    MakeFile("t/RECYCLED/inner/r.txt");
    EXPECT_EQ(DeleteFolderTree(P("t/")), FT_OK);
    EXPECT_FALSE(fs::exists(F("t")));
    EXPECT_TRUE(fs::exists(m_dir));
}

TEST_F(FileToolsTest, DeleteFolderTreeErrors)
{
    EXPECT_EQ(DeleteFolderTree(P("missing/")), FT_ERR_NOSTARTFOLDER);
    MakeDir("t/sub");
    MakeFile("t/sub/locked.txt");
    MakeFile("t/sub/other.txt");
    {
        RefuseLockedDeletes refuse;
        EXPECT_EQ(DeleteFolderTree(P("t/")), FT_ERR_CANNOTDELETEFILE);
    }
    // The walk stopped at the first error: the folder holding the file and the
    // tree's root are still there.
    EXPECT_TRUE(fs::exists(F("t/sub/locked.txt")));
    EXPECT_TRUE(fs::is_directory(F("t/sub")));
    EXPECT_EQ(DeleteFolderTree(P("t/")), FT_OK);
    EXPECT_FALSE(fs::exists(F("t")));
}

TEST_F(FileToolsTest, DeleteFolderTreeRemovesLinksNotTheirTargets)
{
    MakeDir("outside");
    MakeFile("outside/keep.txt");
    MakeDir("t/sub");
    MakeFile("t/sub/x.txt");
    if (!MakeFolderLink(F("outside"), F("t/sub/link")))
        GTEST_SKIP() << "this system makes no symbolic links";
    ASSERT_TRUE(MakeFolderLink(F("outside"), F("rootlink")));

    // The link at the tree's root: only the link goes.
    EXPECT_EQ(DeleteFolderTree(P("rootlink/")), FT_OK);
    EXPECT_FALSE(fs::exists(fs::symlink_status(F("rootlink"))));
    EXPECT_TRUE(fs::exists(F("outside/keep.txt")));

    // A link inside the tree: removed as a link, never entered.
    EXPECT_EQ(DeleteFolderTree(P("t/")), FT_OK);
    EXPECT_FALSE(fs::exists(fs::symlink_status(F("t"))));
    EXPECT_TRUE(fs::exists(F("outside/keep.txt")));
}

// ---------------------------------------------------------------------------
// Walking

class WalkTest : public FileToolsTest {
protected:
    void SetUp() override
    {
        FileToolsTest::SetUp();
        MakeDir("a/b");
        MakeDir("RECYCLED");
        MakeFile("top.txt");
        MakeFile("a/f.txt");
        MakeFile("a/b/g.txt");
        MakeFile("RECYCLED/r.txt");
        rec.root = m_root;
        rec.context = 1234;
    }

    int Walk(int flags, const char* sub = "")
    {
        rec.events.clear();
        return WalkFolder(P(""), sub, Record, rec.context, AsInt(&rec), flags);
    }

    Recorder rec;
};

TEST_F(WalkTest, DefaultReportsFoldersBeforeTheirContents)
{
    EXPECT_EQ(Walk(0), FT_OK);
    EXPECT_EQ(rec.Keys(), (std::set<std::string>{"F top.txt", "D a/", "F a/f.txt", "D a/b/",
                                                 "F a/b/g.txt"}));
    EXPECT_EQ(rec.events.size(), 5u);
    EXPECT_LT(rec.IndexOf("D a/"), rec.IndexOf("F a/f.txt"));
    EXPECT_LT(rec.IndexOf("D a/"), rec.IndexOf("D a/b/"));
    EXPECT_LT(rec.IndexOf("D a/b/"), rec.IndexOf("F a/b/g.txt"));
    EXPECT_EQ(rec.badValues, 0);
    // Folder entries carry an empty name, files their relative folder.
    const Event& f = rec.events[rec.IndexOf("F a/b/g.txt")];
    EXPECT_EQ(f.relativeFolder, "a/b/");
    EXPECT_EQ(f.name, "g.txt");
    EXPECT_EQ(rec.events[rec.IndexOf("D a/")].name, "");
    EXPECT_EQ(rec.events[rec.IndexOf("F top.txt")].relativeFolder, "");
}

TEST_F(WalkTest, FoldersAfterTheirContents)
{
    EXPECT_EQ(Walk(WALK_FOLDERSAFTER), FT_OK);
    EXPECT_EQ(rec.events.size(), 5u);
    EXPECT_GT(rec.IndexOf("D a/"), rec.IndexOf("F a/f.txt"));
    EXPECT_GT(rec.IndexOf("D a/"), rec.IndexOf("D a/b/"));
    EXPECT_GT(rec.IndexOf("D a/b/"), rec.IndexOf("F a/b/g.txt"));
}

TEST_F(WalkTest, FlagsChooseWhatIsReported)
{
    struct Case {
        int flags;
        std::set<std::string> keys;
    } cases[] = {
        {WALK_NOFOLDERS, {"F top.txt", "F a/f.txt", "F a/b/g.txt"}},
        {WALK_NOFOLDERS | WALK_FOLDERSAFTER, {"F top.txt", "F a/f.txt", "F a/b/g.txt"}},
        {WALK_NOSUBFOLDERS, {"F top.txt"}},
        {WALK_NOSUBFOLDERS | WALK_SPECIALFOLDERS, {"F top.txt"}},
        {WALK_SPECIALFOLDERS,
         {"F top.txt", "D a/", "F a/f.txt", "D a/b/", "F a/b/g.txt", "D RECYCLED/",
          "F RECYCLED/r.txt"}},
        {WALK_SPECIALFOLDERS | WALK_NOFOLDERS,
         {"F top.txt", "F a/f.txt", "F a/b/g.txt", "F RECYCLED/r.txt"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.flags), FT_OK) << c.flags;
        EXPECT_EQ(rec.Keys(), c.keys) << c.flags;
        EXPECT_EQ(rec.events.size(), c.keys.size()) << c.flags;
    }
}

TEST_F(WalkTest, SpecialFolderNamesInAnyCase)
{
    MakeDir("sub/Recycler");
    MakeFile("sub/Recycler/x");
    MakeDir("sub/recycled.old");
    EXPECT_EQ(Walk(0, "sub/"), FT_OK);
    EXPECT_EQ(rec.Keys(), (std::set<std::string>{"D sub/recycled.old/"}));
    EXPECT_EQ(IsSpecialFolder(P("sub/Recycler/")), 1);
    EXPECT_EQ(IsSpecialFolder(P("sub/Recycler")), 1);
    EXPECT_EQ(IsSpecialFolder(P("RECYCLED/")), 1);
    EXPECT_EQ(IsSpecialFolder(P("sub/recycled.old/")), 0);
    EXPECT_EQ(IsSpecialFolder(P("sub/recycled/")), 0); // does not exist
    MakeDir("files");
    MakeFile("files/recycled");
    EXPECT_EQ(IsSpecialFolder(P("files/recycled")), 0); // a file
    MakeDir("temporary internet files");
    EXPECT_EQ(IsSpecialFolder(P("temporary internet files/")), 0); // no system attribute
}

TEST_F(WalkTest, SubfolderStartAndSpecialStart)
{
    EXPECT_EQ(Walk(0, "a/"), FT_OK);
    EXPECT_EQ(rec.Keys(), (std::set<std::string>{"F a/f.txt", "D a/b/", "F a/b/g.txt"}));
    EXPECT_EQ(rec.badValues, 0);
    EXPECT_EQ(Walk(0, "RECYCLED/"), FT_OK);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(Walk(WALK_SPECIALFOLDERS, "RECYCLED/"), FT_OK);
    EXPECT_EQ(rec.Keys(), (std::set<std::string>{"F RECYCLED/r.txt"}));
}

TEST_F(WalkTest, StopEndsTheWalkAtOnce)
{
    rec.answer = FT_STOPPED;
    for (int flags : {0, int(WALK_FOLDERSAFTER), int(WALK_CONTINUEONERROR)}) {
        EXPECT_EQ(Walk(flags), FT_STOPPED) << flags;
        EXPECT_EQ(rec.events.size(), 1u) << flags;
    }
    // Stopping deep inside ends the outer levels too.
    rec.answer = FT_STOPPED;
    rec.failOn = "F a/b/g.txt";
    EXPECT_EQ(Walk(WALK_CONTINUEONERROR), FT_STOPPED);
    EXPECT_EQ(rec.events.back().Key(), "F a/b/g.txt");
    EXPECT_EQ(rec.IndexOf("F a/b/g.txt") + 1, static_cast<int>(rec.events.size()));
}

TEST_F(WalkTest, ErrorsEndTheWalkUnlessToldToGoOn)
{
    rec.numbered = true; // every call fails with its own code
    EXPECT_EQ(Walk(0), 100);
    EXPECT_EQ(rec.events.size(), 1u);

    EXPECT_EQ(Walk(WALK_CONTINUEONERROR), 100 + 4); // the last of five
    EXPECT_EQ(rec.events.size(), 5u);

    // An error deep inside, the walk goes on around it.
    rec.numbered = false;
    rec.answer = 7;
    rec.failOn = "F a/b/g.txt";
    EXPECT_EQ(Walk(WALK_CONTINUEONERROR), 7);
    EXPECT_EQ(rec.events.size(), 5u);
    EXPECT_EQ(Walk(0), 7);
    EXPECT_EQ(rec.events.back().Key(), "F a/b/g.txt");
}

TEST_F(WalkTest, BadArguments)
{
    EXPECT_EQ(WalkFolder(P(""), "", nullptr, 0, 0, 0), FT_ERR_INVALIDARG);
    EXPECT_EQ(WalkFolder(P("missing/"), "", Record, 0, AsInt(&rec), 0), FT_ERR_NOSTARTFOLDER);
    EXPECT_EQ(WalkFolder(P("a"), "", Record, 0, AsInt(&rec), 0), FT_ERR_NOSTARTFOLDER);
    EXPECT_EQ(WalkFolder(P("top.txt/"), "", Record, 0, AsInt(&rec), 0), FT_ERR_NOSTARTFOLDER);
    EXPECT_EQ(WalkFolder(P("a/f.txt"), "", Record, 0, AsInt(&rec), 0), FT_ERR_NOSTARTFOLDER);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(WalkTest, SecondNameWalksTheSame)
{
    EXPECT_EQ(Walk(WALK_FOLDERSAFTER), FT_OK);
    std::set<std::string> first = rec.Keys();
    rec.events.clear();
    EXPECT_EQ(WalkFolderTree(P(""), "", Record, rec.context, AsInt(&rec), WALK_FOLDERSAFTER),
              FT_OK);
    EXPECT_EQ(rec.Keys(), first);
    EXPECT_EQ(rec.events.size(), 5u);
}

TEST_F(WalkTest, LinkedFoldersAreReportedButNotEntered)
{
    MakeDir("elsewhere/deep");
    MakeFile("elsewhere/deep/z.txt");
    if (!MakeFolderLink(F("elsewhere"), F("a/link")))
        GTEST_SKIP() << "this system makes no symbolic links";
    EXPECT_EQ(Walk(0, "a/"), FT_OK);
    EXPECT_EQ(rec.Keys(),
              (std::set<std::string>{"F a/f.txt", "D a/b/", "F a/b/g.txt", "D a/link/"}));
}

// ---------------------------------------------------------------------------
// Information lists

TEST_F(FileToolsTest, FileInfoTimesRoundTrip)
{
    MakeFile("t.txt", "hello");
    CParamList info;
    ASSERT_EQ(GetFileInfo(P("t.txt"), info), FT_OK);
    for (uint16_t key : {FILEINFO_CREATIONTIME, FILEINFO_LASTACCESSTIME, FILEINFO_LASTWRITETIME}) {
        const CParamValue* v = info.FindItem(key);
        ASSERT_NE(v, nullptr) << key;
        EXPECT_TRUE(CParamValue::IsBlobType(v->GetType())) << key;
        EXPECT_EQ(v->GetLength(), 8u) << key;
    }
    EXPECT_EQ(info.FindItem(FILEINFO_READONLY), nullptr);

    const uint64_t oldWrite = TimeOf(info, FILEINFO_LASTWRITETIME);
    const auto fsOldWrite = fs::last_write_time(F("t.txt"));
    const uint64_t newWrite = oldWrite - 86400 * kSecond * 400; // 400 days earlier
    const uint64_t newAccess = oldWrite - 3600 * kSecond;
    CParamList restore;
    SetTime(restore, FILEINFO_LASTWRITETIME, newWrite);
    SetTime(restore, FILEINFO_LASTACCESSTIME, newAccess);
    ASSERT_EQ(SetFileInfo(P("t.txt"), restore), FT_OK);

    CParamList after;
    ASSERT_EQ(GetFileInfo(P("t.txt"), after), FT_OK);
    EXPECT_EQ(TimeOf(after, FILEINFO_LASTWRITETIME), newWrite);
    EXPECT_EQ(TimeOf(after, FILEINFO_LASTACCESSTIME), newAccess);
    // The system saw the same shift.
    auto shift = std::chrono::duration_cast<std::chrono::seconds>(
        fsOldWrite - fs::last_write_time(F("t.txt")));
    EXPECT_EQ(shift.count(), 86400 * 400);
}

TEST_F(FileToolsTest, OnlyEightByteBlobsAreTimes)
{
    MakeFile("t.txt");
    CParamList before;
    ASSERT_EQ(GetFileInfo(P("t.txt"), before), FT_OK);
    const uint64_t write = TimeOf(before, FILEINFO_LASTWRITETIME);
    CParamList bad;
    CParamValue shortBlob;
    uint8_t four[4] = {1, 2, 3, 4};
    shortBlob.SetData(four, 4);
    bad.SetValue(FILEINFO_LASTWRITETIME, shortBlob);
    bad.SetString(FILEINFO_LASTACCESSTIME, "12345678");
    CParamValue number;
    number.SetDouble(1.0); // eight bytes, but no blob
    bad.SetValue(FILEINFO_CREATIONTIME, number);
    ASSERT_EQ(SetFileInfo(P("t.txt"), bad), FT_OK);
    CParamList after;
    ASSERT_EQ(GetFileInfo(P("t.txt"), after), FT_OK);
    EXPECT_EQ(TimeOf(after, FILEINFO_LASTWRITETIME), write);
}

TEST_F(FileToolsTest, ReadOnlyFileGetsItsTimesAndStaysReadOnly)
{
    MakeFile("ro.txt");
    CParamList info;
    ASSERT_EQ(GetFileInfo(P("ro.txt"), info), FT_OK);
    const uint64_t write = TimeOf(info, FILEINFO_LASTWRITETIME) - 7 * 86400 * kSecond;
    SetTime(info, FILEINFO_LASTWRITETIME, write);
    info.SetByte(FILEINFO_READONLY, 1);
    ASSERT_EQ(SetFileInfo(P("ro.txt"), info), FT_OK);
    // Once more onto the now read-only file: the times still apply.
    const uint64_t write2 = write - 86400 * kSecond;
    SetTime(info, FILEINFO_LASTWRITETIME, write2);
    ASSERT_EQ(SetFileInfo(P("ro.txt"), info), FT_OK);

    CParamList after;
    ASSERT_EQ(GetFileInfo(P("ro.txt"), after), FT_OK);
    EXPECT_EQ(TimeOf(after, FILEINFO_LASTWRITETIME), write2);
    EXPECT_EQ(after.GetByte(FILEINFO_READONLY), 1);
    EXPECT_EQ(after.FindItem(FILEINFO_READONLY)->GetType(), PARAM_BYTE);
    EXPECT_EQ(fs::status(F("ro.txt")).permissions() & fs::perms::owner_write, fs::perms::none);

    // Without key 2 the file is writable again.
    CParamList plain;
    ASSERT_EQ(SetFileInfo(P("ro.txt"), plain), FT_OK);
    EXPECT_NE(fs::status(F("ro.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
    // Value 1 only: 2 clears as well.
    info.SetByte(FILEINFO_READONLY, 2);
    ASSERT_EQ(SetFileInfo(P("ro.txt"), info), FT_OK);
    EXPECT_NE(fs::status(F("ro.txt")).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(FileToolsTest, InfoOfMissingEntries)
{
    MakeDir("d");
    MakeFile("f");
    CParamList info;
    EXPECT_EQ(GetFileInfo(P("missing"), info), FT_ERR_SYSTEM);
    EXPECT_EQ(SetFileInfo(P("missing"), info), FT_ERR_SYSTEM);
    EXPECT_EQ(GetFolderInfo(P("missing/"), info), FT_ERR_SYSTEM);
    EXPECT_EQ(SetFolderInfo(P("missing/"), info), FT_ERR_SYSTEM);
    EXPECT_EQ(GetFolderInfo(P("f/"), info), FT_ERR_SYSTEM);
    EXPECT_EQ(SetFolderInfo(P("f"), info), FT_ERR_SYSTEM);
    EXPECT_EQ(info.GetCount(), 0);
    EXPECT_EQ(GetFolderInfo(P("d/"), info), FT_OK);
    EXPECT_EQ(GetFolderInfo(P("d"), info), FT_OK);
    EXPECT_EQ(SetFolderInfo(P("d/"), info), FT_OK);
    // A folder has no times in its list.
    EXPECT_EQ(info.FindItem(FILEINFO_LASTWRITETIME), nullptr);
    CParamList viaFile;
    EXPECT_EQ(GetFileInfo(P("d"), viaFile), FT_OK);
    EXPECT_EQ(viaFile.FindItem(FILEINFO_LASTWRITETIME), nullptr);
}

TEST_F(FileToolsTest, FileLengthKeepsThePosition)
{
    MakeFile("len.bin", std::string(1234, 'q'));
    FILE* f = std::fopen((m_root + "len.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, 10, SEEK_SET), 0);
    EXPECT_EQ(GetFileLength(f), 1234);
    EXPECT_EQ(std::ftell(f), 10);
    std::fclose(f);
    MakeFile("empty.bin", "");
    f = std::fopen((m_root + "empty.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetFileLength(f), 0);
    std::fclose(f);
    EXPECT_EQ(GetFileLength(nullptr), -1);
}
