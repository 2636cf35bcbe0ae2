// Tests of the file and folder tools that need Win32: attributes and times
// as the system keeps them, special folders by attribute, drive roots,
// junctions, the shell's copy and move and the folder browser. They run
// under Wine on Wine's file system, in a fresh temporary folder.
#include "platform/win32.h"

#include <commctrl.h>

#include "common/filetools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/os.h"
#include "testing/dialogdriver.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

std::string Str(const CTextBuf& t)
{
    return t.GetText() ? t.GetText() : "";
}

class FileToolsWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("vx_ftw", &m_dir, &m_root));
    }

    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }

    CTextBuf P(const std::string& rel) const { return CTextBuf((m_root + rel).c_str()); }
    std::string N(const std::string& rel) const // native form for direct system calls
    {
        std::string s = m_root + rel;
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }

    void MakeFile(const std::string& rel, const std::string& content = "x")
    {
        std::ofstream f(N(rel), std::ios::binary);
        ASSERT_TRUE(f) << rel;
        f << content;
    }
    std::string Read(const std::string& rel) const
    {
        std::ifstream f(N(rel), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directories(N(rel))) << rel; }
    bool Exists(const std::string& rel) const
    {
        return ::GetFileAttributesA(N(rel).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    DWORD Attr(const std::string& rel) const { return ::GetFileAttributesA(N(rel).c_str()); }

    fs::path m_dir;
    std::string m_root;
};

const DWORD kRHS = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const DWORD kFour = kRHS | FILE_ATTRIBUTE_ARCHIVE;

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

uint64_t U64(const FILETIME& ft)
{
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME Ft(int year, int month, int day)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = 12;
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    return ft;
}

bool FileTimes(const std::string& native, FILETIME* c, FILETIME* a, FILETIME* w)
{
    HANDLE h = ::CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = ::GetFileTime(h, c, a, w);
    ::CloseHandle(h);
    return ok != 0;
}

bool SetTimes(const std::string& native, const FILETIME* a, const FILETIME* w)
{
    HANDLE h = ::CreateFileA(native.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = ::SetFileTime(h, nullptr, a, w);
    ::CloseHandle(h);
    return ok != 0;
}

// Walk callback collecting "D rel" and "F rel+name".
int Collect(const char*, const char* rel, const char* name, int kind, int, int userData)
{
    auto* keys = reinterpret_cast<std::set<std::string>*>(static_cast<intptr_t>(userData));
    keys->insert(std::string(kind == WALK_KIND_FOLDER ? "D " : "F ") + rel + name);
    return 0;
}

std::set<std::string> Walked(const CTextBuf& root, int flags)
{
    std::set<std::string> keys;
    EXPECT_EQ(WalkFolder(root, "", Collect, 0, static_cast<int>(reinterpret_cast<intptr_t>(&keys)),
                         flags),
              FT_OK);
    return keys;
}

// A hidden message-only window; NULL where windows cannot be made.
HWND MakeWindow()
{
    return ::CreateWindowExA(0, "STATIC", "vx", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                             nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Attributes and times

TEST_F(FileToolsWin32Test, FileAttributesBothWays)
{
    MakeFile("a.txt");
    CParamList all;
    for (uint16_t key : {FILEINFO_SYSTEM, FILEINFO_READONLY, FILEINFO_ARCHIVE, FILEINFO_HIDDEN})
        all.SetByte(key, 1);
    ASSERT_EQ(SetFileInfo(P("a.txt"), all), FT_OK);
    EXPECT_EQ(Attr("a.txt") & kFour, kFour);

    CParamList info;
    ASSERT_EQ(GetFileInfo(P("a.txt"), info), FT_OK);
    for (uint16_t key : {FILEINFO_SYSTEM, FILEINFO_READONLY, FILEINFO_ARCHIVE, FILEINFO_HIDDEN}) {
        ASSERT_NE(info.FindItem(key), nullptr) << key;
        EXPECT_EQ(info.FindItem(key)->GetType(), PARAM_BYTE) << key;
        EXPECT_EQ(info.GetByte(key), 1) << key;
    }

    // One attribute at a time: each key sets its own bit only.
    struct Case {
        uint16_t key;
        DWORD bit;
    } cases[] = {{FILEINFO_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
                 {FILEINFO_READONLY, FILE_ATTRIBUTE_READONLY},
                 {FILEINFO_HIDDEN, FILE_ATTRIBUTE_HIDDEN}};
    for (const Case& c : cases) {
        CParamList one;
        one.SetByte(c.key, 1);
        ASSERT_EQ(SetFileInfo(P("a.txt"), one), FT_OK) << c.key;
        EXPECT_EQ(Attr("a.txt") & kRHS, c.bit) << c.key;
        CParamList got;
        ASSERT_EQ(GetFileInfo(P("a.txt"), got), FT_OK);
        for (const Case& d : cases)
            EXPECT_EQ(got.HasKey(d.key) != 0, d.key == c.key) << c.key << " " << d.key;
    }
}

TEST_F(FileToolsWin32Test, FolderAttributesBothWays)
{
    MakeDir("d");
    CParamList hs;
    hs.SetByte(FILEINFO_HIDDEN, 1);
    hs.SetByte(FILEINFO_SYSTEM, 1);
    ASSERT_EQ(SetFolderInfo(P("d/"), hs), FT_OK);
    EXPECT_EQ(Attr("d") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    CParamList info;
    ASSERT_EQ(GetFolderInfo(P("d/"), info), FT_OK);
    EXPECT_EQ(info.GetByte(FILEINFO_HIDDEN), 1);
    EXPECT_EQ(info.GetByte(FILEINFO_SYSTEM), 1);
    EXPECT_EQ(info.HasKey(FILEINFO_LASTWRITETIME), 0);
    CParamList none;
    ASSERT_EQ(SetFolderInfo(P("d"), none), FT_OK);
    EXPECT_EQ(Attr("d") & kRHS, 0u);
    EXPECT_NE(Attr("d") & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(FileToolsWin32Test, TimesAreTheSystemsFileTimes)
{
    MakeFile("t.txt");
    FILETIME a = Ft(2002, 5, 20), w = Ft(2001, 1, 2);
    ASSERT_TRUE(SetTimes(N("t.txt"), &a, &w));
    FILETIME c0, a0, w0;
    ASSERT_TRUE(FileTimes(N("t.txt"), &c0, &a0, &w0));
    CParamList info;
    ASSERT_EQ(GetFileInfo(P("t.txt"), info), FT_OK);
    EXPECT_EQ(TimeOf(info, FILEINFO_CREATIONTIME), U64(c0));
    EXPECT_EQ(TimeOf(info, FILEINFO_LASTACCESSTIME), U64(a));
    EXPECT_EQ(TimeOf(info, FILEINFO_LASTWRITETIME), U64(w));
}

TEST_F(FileToolsWin32Test, InfoListCarriesAFileOntoAnother)
{
    MakeFile("src.txt");
    FILETIME a = Ft(2003, 3, 3), w = Ft(1998, 8, 8);
    ASSERT_TRUE(SetTimes(N("src.txt"), &a, &w));
    ASSERT_TRUE(::SetFileAttributesA(N("src.txt").c_str(),
                                     FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    CParamList info;
    ASSERT_EQ(GetFileInfo(P("src.txt"), info), FT_OK);

    MakeFile("copy.txt");
    ASSERT_EQ(SetFileInfo(P("copy.txt"), info), FT_OK);
    FILETIME c1, a1, w1;
    ASSERT_TRUE(FileTimes(N("copy.txt"), &c1, &a1, &w1));
    EXPECT_EQ(U64(a1), U64(a));
    EXPECT_EQ(U64(w1), U64(w));
    EXPECT_EQ(Attr("copy.txt") & kRHS,
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

    // Onto the copy again, now read-only: the times still apply.
    FILETIME w2 = Ft(1997, 7, 7);
    ASSERT_TRUE(::SetFileAttributesA(N("src.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetTimes(N("src.txt"), nullptr, &w2));
    ASSERT_TRUE(::SetFileAttributesA(N("src.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    CParamList info2;
    ASSERT_EQ(GetFileInfo(P("src.txt"), info2), FT_OK);
    ASSERT_EQ(SetFileInfo(P("copy.txt"), info2), FT_OK);
    ASSERT_TRUE(FileTimes(N("copy.txt"), &c1, &a1, &w1));
    EXPECT_EQ(U64(w1), U64(w2));
    EXPECT_EQ(Attr("copy.txt") & kRHS, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST_F(FileToolsWin32Test, FileHeldExclusivelyGivesAttributesWithoutTimes)
{
    MakeFile("held.txt");
    ASSERT_TRUE(::SetFileAttributesA(N("held.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    HANDLE h = ::CreateFileA(N("held.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CParamList info;
    EXPECT_EQ(GetFileInfo(P("held.txt"), info), FT_OK);
    ::CloseHandle(h);
    EXPECT_EQ(info.GetByte(FILEINFO_HIDDEN), 1);
    EXPECT_EQ(info.HasKey(FILEINFO_CREATIONTIME), 0);
    EXPECT_EQ(info.HasKey(FILEINFO_LASTACCESSTIME), 0);
    EXPECT_EQ(info.HasKey(FILEINFO_LASTWRITETIME), 0);
}

// ---------------------------------------------------------------------------
// Drive roots ask the drive type

namespace {
UINT g_driveType = DRIVE_UNKNOWN;
std::string g_driveAsked;
UINT WINAPI FakeGetDriveType(LPCSTR root)
{
    g_driveAsked = root ? root : "(null)";
    return g_driveType;
}
} // namespace

TEST(FileToolsWin32Drive, RootExistsByItsDriveType)
{
    EXPECT_EQ(FolderExists("C:/"), 1);
    EXPECT_EQ(FolderExists("C:"), 0);
    struct Case {
        UINT type;
        int exists;
    } cases[] = {{DRIVE_UNKNOWN, 0}, {DRIVE_NO_ROOT_DIR, 0}, {DRIVE_REMOVABLE, 1},
                 {DRIVE_FIXED, 1},   {DRIVE_REMOTE, 1},      {DRIVE_CDROM, 1},
                 {DRIVE_RAMDISK, 1}};
    ASSERT_EQ(OsSetSystemCall("GetDriveTypeA", reinterpret_cast<OsSystemCall>(&FakeGetDriveType)),
              OS_OK);
    for (const Case& c : cases) {
        g_driveType = c.type;
        g_driveAsked.clear();
        EXPECT_EQ(FolderExists("K:/"), c.exists) << c.type;
        EXPECT_EQ(g_driveAsked, "K:\\");
    }
    // Longer paths are looked up as folders, not as drives.
    g_driveAsked.clear();
    g_driveType = DRIVE_FIXED;
    EXPECT_EQ(FolderExists("K:/nothing/"), 0);
    EXPECT_EQ(g_driveAsked, "");
    OsSetSystemCall("GetDriveTypeA", nullptr);
}

// ---------------------------------------------------------------------------
// Special folders by attribute

TEST_F(FileToolsWin32Test, TemporaryInternetFilesNeedsTheSystemAttribute)
{
    MakeDir("Temporary Internet Files");
    MakeFile("Temporary Internet Files/c.htm");
    EXPECT_EQ(IsSpecialFolder(P("Temporary Internet Files/")), 0);
    EXPECT_EQ(Walked(P(""), 0), (std::set<std::string>{"D Temporary Internet Files/",
                                                       "F Temporary Internet Files/c.htm"}));
    ASSERT_TRUE(::SetFileAttributesA(N("Temporary Internet Files").c_str(), FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(IsSpecialFolder(P("Temporary Internet Files/")), 1);
    EXPECT_EQ(IsSpecialFolder(P("temporary internet FILES")), 1);
    EXPECT_TRUE(Walked(P(""), 0).empty());
    EXPECT_EQ(Walked(P(""), WALK_SPECIALFOLDERS).size(), 2u);
}

// ---------------------------------------------------------------------------
// Tree deletion with real Win32 refusals

TEST_F(FileToolsWin32Test, DeleteFolderTreeStopsAtAReadOnlyFile)
{
    MakeDir("t/sub");
    MakeFile("t/sub/ro.txt");
    ASSERT_TRUE(::SetFileAttributesA(N("t/sub/ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(DeleteFolderTree(P("t/")), FT_ERR_CANNOTDELETEFILE);
    EXPECT_TRUE(Exists("t/sub/ro.txt"));
    ASSERT_TRUE(::SetFileAttributesA(N("t/sub/ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(DeleteFolderTree(P("t/")), FT_OK);
    EXPECT_FALSE(Exists("t"));
}

// ---------------------------------------------------------------------------
// Junctions. Wine makes none, so the system calls present one: a folder
// named "junction" carries the reparse-point bit, and removing it moves it
// out of the tree, as removing a junction leaves its target where it is.

namespace {
std::string g_parking; // where a removed junction's "target" goes

bool IsJunctionName(const char* name)
{
    return _stricmp(name, "junction") == 0;
}
bool IsJunctionPath(LPCSTR path)
{
    const char* slash = std::strrchr(path, '\\');
    return IsJunctionName(slash ? slash + 1 : path);
}
HANDLE WINAPI JFindFirst(LPCSTR pattern, LPWIN32_FIND_DATAA d)
{
    HANDLE h = ::FindFirstFileA(pattern, d);
    if (h != INVALID_HANDLE_VALUE && IsJunctionName(d->cFileName))
        d->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return h;
}
BOOL WINAPI JFindNext(HANDLE h, LPWIN32_FIND_DATAA d)
{
    BOOL ok = ::FindNextFileA(h, d);
    if (ok && IsJunctionName(d->cFileName))
        d->dwFileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return ok;
}
DWORD WINAPI JGetAttributes(LPCSTR path)
{
    DWORD a = ::GetFileAttributesA(path);
    if (a != INVALID_FILE_ATTRIBUTES && IsJunctionPath(path))
        a |= FILE_ATTRIBUTE_REPARSE_POINT;
    return a;
}
BOOL WINAPI JRemoveDirectory(LPCSTR path)
{
    if (IsJunctionPath(path))
        return ::MoveFileA(path, g_parking.c_str());
    return ::RemoveDirectoryA(path);
}

struct Junctions {
    Junctions()
    {
        OsSetSystemCall("FindFirstFileA", reinterpret_cast<OsSystemCall>(&JFindFirst));
        OsSetSystemCall("FindNextFileA", reinterpret_cast<OsSystemCall>(&JFindNext));
        OsSetSystemCall("GetFileAttributesA", reinterpret_cast<OsSystemCall>(&JGetAttributes));
        OsSetSystemCall("RemoveDirectoryA", reinterpret_cast<OsSystemCall>(&JRemoveDirectory));
    }
    ~Junctions()
    {
        for (const char* n : {"FindFirstFileA", "FindNextFileA", "GetFileAttributesA",
                              "RemoveDirectoryA"})
            OsSetSystemCall(n, nullptr);
    }
};
} // namespace

TEST_F(FileToolsWin32Test, WalkReportsAJunctionButDoesNotEnterIt)
{
    MakeDir("t/junction/deep");
    MakeFile("t/junction/deep/secret.txt");
    MakeFile("t/plain.txt");
    Junctions j;
    for (int flags : {0, int(WALK_FOLDERSAFTER), int(WALK_SPECIALFOLDERS)})
        EXPECT_EQ(Walked(P("t/"), flags), (std::set<std::string>{"D junction/", "F plain.txt"}))
            << flags;
}

TEST_F(FileToolsWin32Test, DeleteFolderTreeRemovesAJunctionNotItsTarget)
{
    MakeDir("t/a/junction/deep");
    MakeFile("t/a/junction/deep/keep.txt");
    MakeFile("t/a/f.txt");
    MakeDir("parked");
    g_parking = N("parked/target");
    {
        Junctions j;
        EXPECT_EQ(DeleteFolderTree(P("t/")), FT_OK);
    }
    EXPECT_FALSE(Exists("t"));
    EXPECT_EQ(Read("parked/target/deep/keep.txt"), "x");
}

TEST_F(FileToolsWin32Test, DeleteFolderTreeOfAJunctionRemovesOnlyTheLink)
{
    MakeDir("junction/deep");
    MakeFile("junction/deep/keep.txt");
    MakeDir("parked");
    g_parking = N("parked/target");
    {
        Junctions j;
        EXPECT_EQ(DeleteFolderTree(P("junction/")), FT_OK);
    }
    EXPECT_FALSE(Exists("junction"));
    EXPECT_EQ(Read("parked/target/deep/keep.txt"), "x");
}

// ---------------------------------------------------------------------------
// Shell copy and move

TEST_F(FileToolsWin32Test, CopyAndMoveFolders)
{
    MakeDir("src/sub");
    MakeFile("src/sub/f.txt", "folder copy");
    MakeFile("src/top.txt", "top");
    EXPECT_EQ(CopyMoveFolder(P("src/"), P("dst/"), 0, 0, nullptr), FT_OK);
    EXPECT_EQ(Read("dst/sub/f.txt"), "folder copy");
    EXPECT_EQ(Read("dst/top.txt"), "top");
    EXPECT_EQ(Read("src/sub/f.txt"), "folder copy");

    EXPECT_EQ(CopyMoveFolder(P("src/"), P("dst/"), 0, 0, nullptr), FT_ERR_TARGETFOLDEREXISTS);
    EXPECT_EQ(CopyMoveFolder(P("src/"), P("dst"), 1, 0, nullptr), FT_ERR_TARGETFOLDEREXISTS);
    EXPECT_TRUE(Exists("src/top.txt"));

    EXPECT_EQ(CopyMoveFolder(P("src"), P("moved/"), 1, 0, nullptr), FT_OK);
    EXPECT_FALSE(Exists("src"));
    EXPECT_EQ(Read("moved/sub/f.txt"), "folder copy");

    EXPECT_EQ(CopyMoveFolder(P("src/"), P("again/"), 0, 1, nullptr), FT_ERR_NOSOURCEFOLDER);
    EXPECT_EQ(CopyMoveFolder(P("moved/top.txt"), P("again/"), 0, 1, nullptr),
              FT_ERR_NOSOURCEFOLDER);
    EXPECT_FALSE(Exists("again"));
}

TEST_F(FileToolsWin32Test, CopyFolderWithClientBlock)
{
    HWND owner = MakeWindow();
    if (!owner)
        GTEST_SKIP() << "no windows on this display";
    MakeDir("src");
    MakeFile("src/f.txt", "with block");
    ClientBlock block = {};
    block.m_pszCaption = "Copying the test folder";
    block.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner));
    EXPECT_EQ(CopyMoveFolder(P("src/"), P("dst/"), 0, 0, &block), FT_OK);
    EXPECT_EQ(Read("dst/f.txt"), "with block");
    ::DestroyWindow(owner);
}

TEST_F(FileToolsWin32Test, CopyAndMoveFiles)
{
    MakeFile("a.txt", "first");
    EXPECT_EQ(CopyMoveFile(P("a.txt"), P("b.txt"), 0, 0, nullptr), FT_OK);
    EXPECT_EQ(Read("b.txt"), "first");
    EXPECT_EQ(Read("a.txt"), "first");

    MakeFile("b.txt", "changed");
    EXPECT_EQ(CopyMoveFile(P("a.txt"), P("b.txt"), 0, 0, nullptr), FT_ERR_TARGETFILEEXISTS);
    EXPECT_EQ(Read("b.txt"), "changed");
    EXPECT_EQ(CopyMoveFile(P("a.txt"), P("b.txt"), 1, 0, nullptr), FT_ERR_TARGETFILEEXISTS);
    EXPECT_TRUE(Exists("a.txt"));
    EXPECT_EQ(CopyMoveFile(P("a.txt"), P("b.txt"), 0, 1, nullptr), FT_OK);
    EXPECT_EQ(Read("b.txt"), "first");

    EXPECT_EQ(CopyMoveFile(P("a.txt"), P("c.txt"), 1, 0, nullptr), FT_OK);
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(Read("c.txt"), "first");

    EXPECT_EQ(CopyMoveFile(P("a.txt"), P("d.txt"), 0, 1, nullptr), FT_ERR_NOSOURCEFILE);
    MakeDir("folder");
    EXPECT_EQ(CopyMoveFile(P("folder"), P("d.txt"), 0, 1, nullptr), FT_ERR_NOSOURCEFILE);
    EXPECT_FALSE(Exists("d.txt"));
}

TEST_F(FileToolsWin32Test, ShellFailureIsReported)
{
    MakeFile("held.txt", "busy");
    HANDLE h = ::CreateFileA(N("held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CopyMoveFile(P("held.txt"), P("copy.txt"), 0, 0, nullptr), FT_ERR_SYSTEM);
    ::CloseHandle(h);
    EXPECT_EQ(CopyMoveFile(P("held.txt"), P("copy.txt"), 0, 0, nullptr), FT_OK);
}

// ---------------------------------------------------------------------------
// Folder browser: the dialog driver answers the dialog once it shows,
// selecting a folder first (a sent message, so it is done before OK arrives)
// or not.

namespace {
// Runs BrowseForFolder with the dialog answered: select (a native path) is
// chosen before OK, an empty one cancels. *answered tells whether the
// dialog came and was answered.
int Browse(const std::string& select, CTextBuf& out, bool* answered)
{
    CDialogDriver driver([&select](HWND dlg) {
        if (select.empty()) {
            dialogs::Command(dlg, IDCANCEL);
            return;
        }
        // The dialog may still be filling its tree: select until the
        // selection holds, then press OK.
        HWND tree = ::FindWindowExA(dlg, nullptr, "SysTreeView32", nullptr);
        std::string leaf = select.substr(select.find_last_of('\\') + 1);
        for (int k = 0; k < 100; ++k) {
            ::SendMessageA(dlg, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(select.c_str()));
            ::Sleep(20);
            char text[MAX_PATH] = {0};
            TVITEMA item = {};
            item.mask = TVIF_TEXT;
            item.hItem =
                reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
            item.pszText = text;
            item.cchTextMax = sizeof(text) - 1;
            if (item.hItem &&
                ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) &&
                leaf == text)
                break;
        }
        dialogs::Command(dlg, IDOK);
    });
    int rc = BrowseForFolder(0, "Choose", out);
    *answered = driver.Wait();
    return rc;
}
} // namespace

TEST_F(FileToolsWin32Test, BrowseForFolderAnswers)
{
    HWND probe = MakeWindow();
    if (!probe)
        GTEST_SKIP() << "no windows on this display";
    ::DestroyWindow(probe);
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));

    MakeDir("pick me");
    CTextBuf out("old");
    bool answered = false;
    EXPECT_EQ(Browse(N("pick me"), out, &answered), 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(Str(out), m_root + "pick me/");

    answered = false;
    EXPECT_EQ(Browse("", out, &answered), 1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(Str(out), "");

    ::CoUninitialize();
}
