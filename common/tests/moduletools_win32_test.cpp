// Tests of the modules' further file tools that need Win32: drives and
// their space, allocated sizes, full-path folder renames, the shell's
// folders, short paths, documents and the sharing tests. They run under
// Wine on Wine's file system; drive answers are injected through the seam.
#include "platform/win32.h"

#include "common/moduletools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/os.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

std::string Str(const CTextBuf& t)
{
    return t.GetText() ? t.GetText() : "";
}

struct CallSwap {
    const char* name;
    CallSwap(const char* n, OsSystemCall call) : name(n) { EXPECT_EQ(OsSetSystemCall(n, call), OS_OK) << n; }
    ~CallSwap() { OsSetSystemCall(name, nullptr); }
};

// Injected drive answers.
UINT g_driveType = DRIVE_FIXED;
std::string g_driveRoot; // the root the last drive-type query named
UINT WINAPI FakeDriveType(LPCSTR root)
{
    g_driveRoot = root ? root : "";
    return g_driveType;
}

struct Geometry {
    BOOL ok;
    DWORD sectors, bytes, freeClusters, total;
};
Geometry g_geometry = {TRUE, 8, 512, 1000, 2000};
std::string g_spaceRoot;
BOOL WINAPI FakeDiskFreeSpace(LPCSTR root, LPDWORD sectors, LPDWORD bytes, LPDWORD freeClusters,
                              LPDWORD total)
{
    g_spaceRoot = root ? root : "";
    if (!g_geometry.ok) {
        ::SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    *sectors = g_geometry.sectors;
    *bytes = g_geometry.bytes;
    *freeClusters = g_geometry.freeClusters;
    *total = g_geometry.total;
    return TRUE;
}

// A search for one path (no wildcard) reports the size's high word as 1:
// each file is 4 GiB larger than it is.
HANDLE WINAPI FindWithHighSize(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    HANDLE h = ::FindFirstFileA(pattern, data);
    if (h != INVALID_HANDLE_VALUE && !std::strchr(pattern, '*'))
        data->nFileSizeHigh = 1;
    return h;
}

const OsSystemCall kFakeDriveType = reinterpret_cast<OsSystemCall>(&FakeDriveType);
const OsSystemCall kFakeDiskFreeSpace = reinterpret_cast<OsSystemCall>(&FakeDiskFreeSpace);
const OsSystemCall kFindWithHighSize = reinterpret_cast<OsSystemCall>(&FindWithHighSize);

class ModuleToolsWin32Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("vx_mtw", &m_dir, &m_root));
        g_geometry = {TRUE, 8, 512, 1000, 2000};
    }
    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }

    CTextBuf P(const std::string& rel) const { return CTextBuf((m_root + rel).c_str()); }
    fs::path F(const std::string& rel) const { return fs::path(m_root + rel); }
    std::string N(const std::string& rel) const
    {
        std::string s = m_root + rel;
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
    void MakeFile(const std::string& rel, size_t size = 1)
    {
        FILE* f = std::fopen(N(rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::string content(size, 'x');
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
    size_t EntryCount() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
    std::string m_root;
};

} // namespace

TEST(ModuleToolsDrives, DriveExistsByTheSystemsDriveType)
{
    struct Case {
        UINT type;
        int exists;
    } cases[] = {{DRIVE_UNKNOWN, 0}, {DRIVE_NO_ROOT_DIR, 0}, {DRIVE_REMOVABLE, 1},
                 {DRIVE_FIXED, 1},   {DRIVE_REMOTE, 1},      {DRIVE_CDROM, 1}};
    CallSwap swap("GetDriveTypeA", kFakeDriveType);
    for (const Case& c : cases) {
        g_driveType = c.type;
        g_driveRoot.clear();
        EXPECT_EQ(DriveExists(CTextBuf("Q:")), c.exists) << c.type;
        EXPECT_EQ(g_driveRoot, "Q:\\");
        EXPECT_EQ(Str(DriveRootFolder(CTextBuf("Q:"))), c.exists ? "Q:/" : "") << c.type;
    }
}

TEST(ModuleToolsDrives, RealDrives)
{
    EXPECT_EQ(DriveExists(CTextBuf("C:")), 1);
    EXPECT_EQ(Str(DriveRootFolder(CTextBuf("C:"))), "C:/");
}

TEST(ModuleToolsDrives, FreeDiskSpaceNeverOverflows)
{
    CallSwap swap("GetDiskFreeSpaceA", kFakeDiskFreeSpace);
    struct Case {
        Geometry g;
        uint32_t expected;
    } cases[] = {
        {{TRUE, 8, 512, 1000, 2000}, 4096000u},
        {{TRUE, 8, 512, 2000000, 3000000}, 0xFFFFFFFFu}, // 8,192,000,000 bytes
        {{TRUE, 8, 512, 1048575, 2000000}, 4294963200u}, // one cluster below 4 GiB
        {{TRUE, 8, 512, 1048576, 2000000}, 0xFFFFFFFFu}, // exactly 4 GiB
        {{TRUE, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFFFFFFu},
        {{TRUE, 8, 512, 0, 2000}, 0u},
        {{FALSE, 0, 0, 0, 0}, 1u}, // the volume cannot be asked
    };
    for (const Case& c : cases) {
        g_geometry = c.g;
        EXPECT_EQ(GetFreeDiskSpace(CTextBuf("C:")), c.expected) << c.g.freeClusters;
    }
    EXPECT_EQ(g_spaceRoot, "C:\\");
    g_geometry = {TRUE, 8, 512, 1000, 2000};
    EXPECT_EQ(GetFreeDiskSpace(CTextBuf("C:/")), 0u); // not a drive name
    {
        CallSwap noDrive("GetDriveTypeA", kFakeDriveType);
        g_driveType = DRIVE_NO_ROOT_DIR;
        EXPECT_EQ(GetFreeDiskSpace(CTextBuf("Q:")), 0u);
        g_driveType = DRIVE_FIXED;
    }
}

TEST_F(ModuleToolsWin32Test, AllocatedSizeIsWholeClusters)
{
    MakeFile("one", 1);
    MakeFile("exact", 8192);
    MakeFile("odd", 5000);
    MakeFile("empty", 0);
    CallSwap swap("GetDiskFreeSpaceA", kFakeDiskFreeSpace);
    EXPECT_EQ(GetAllocatedSize(P("one")), 4096u);
    EXPECT_EQ(g_spaceRoot, m_root.substr(0, 2) + "\\"); // the path's first three characters
    EXPECT_EQ(GetAllocatedSize(P("exact")), 8192u);
    EXPECT_EQ(GetAllocatedSize(P("odd")), 8192u);
    EXPECT_EQ(GetAllocatedSize(P("empty")), 0u);
    EXPECT_EQ(GetAllocatedSize(P("missing")), 0u);
    g_geometry = {TRUE, 64, 512, 1, 1}; // 32 KiB clusters
    EXPECT_EQ(GetAllocatedSize(P("odd")), 32768u);
    g_geometry = {TRUE, 0, 512, 1, 1}; // no cluster size: never a division by zero
    EXPECT_EQ(GetAllocatedSize(P("odd")), 0u);
    g_geometry = {FALSE, 0, 0, 0, 0};
    EXPECT_EQ(GetAllocatedSize(P("odd")), 0u);
}

TEST_F(ModuleToolsWin32Test, SizesFrom4GiBOn)
{
    fs::create_directory(F("t"));
    MakeFile("t/a", 7);
    MakeFile("t/b", 1);
    CallSwap swap("FindFirstFileA", kFindWithHighSize);
    // The find tool gives the low 32 bits as it always did ...
    EXPECT_EQ(GetFileSizeByFind(P("t/a")), 7u);
    // ... the sums and the allocation do not wrap around.
    EXPECT_EQ(GetFolderSize(P("t/")), 0xFFFFFFFFu);
    CallSwap geometry("GetDiskFreeSpaceA", kFakeDiskFreeSpace);
    EXPECT_EQ(GetAllocatedSize(P("t/a")), 0xFFFFFFFFu);
}

TEST_F(ModuleToolsWin32Test, RenameFolderToAFullPath)
{
    fs::create_directories(F("p/d"));
    fs::create_directories(F("q"));
    EXPECT_EQ(RenameFolder(P("p/d/"), P("q/d/")), FT_ERR_OTHERPARENT);
    EXPECT_TRUE(fs::is_directory(F("p/d")));
    EXPECT_FALSE(fs::exists(F("q/d")));
    EXPECT_EQ(RenameFolder(P("p/d/"), P("p/e")), FT_OK);
    EXPECT_FALSE(fs::exists(F("p/d")));
    EXPECT_TRUE(fs::is_directory(F("p/e")));
}

TEST(ModuleToolsShell, TemporaryAndSpecialFolders)
{
    char buffer[MAX_PATH + 1] = {0};
    ASSERT_GT(::GetTempPathA(sizeof buffer, buffer), 0u);
    std::string expected = buffer;
    std::replace(expected.begin(), expected.end(), '\\', '/');
    std::string temp = Str(GetTempFolder());
    EXPECT_EQ(temp, expected);
    EXPECT_EQ(temp.back(), '/');
    EXPECT_EQ(FolderExists(CTextBuf(temp.c_str())), 1);

    std::string appData = Str(GetSpecialFolderPath(CSIDL_APPDATA));
    ASSERT_FALSE(appData.empty());
    EXPECT_EQ(appData.back(), '/');
    EXPECT_EQ(appData.find('\\'), std::string::npos);
    EXPECT_EQ(FolderExists(CTextBuf(appData.c_str())), 1);
    EXPECT_EQ(Str(GetSpecialFolderPath(0x7F)), ""); // no such folder
}

TEST_F(ModuleToolsWin32Test, ShortPathOfALongName)
{
    MakeFile("a rather long file name.text", 3);
    std::string shortPath = Str(GetShortPath(CTextBuf(N("a rather long file name.text").c_str())));
    ASSERT_FALSE(shortPath.empty());
    EXPECT_NE(::GetFileAttributesA(shortPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Str(GetShortPath(CTextBuf(N("missing.txt").c_str()))), "");
}

TEST_F(ModuleToolsWin32Test, FreeAndReadableFiles)
{
    MakeFile("f.txt", 5);
    EXPECT_EQ(IsFileFree(P("f.txt")), 1);
    EXPECT_EQ(IsFileReadable(P("f.txt")), 1);
    EXPECT_TRUE(fs::exists(F("f.txt"))); // its own name back, nothing else left
    EXPECT_EQ(EntryCount(), 1u);

    // Held by another holder that shares reading and writing: not free,
    // still readable. Held without sharing: neither.
    struct Hold {
        DWORD share;
        int readable;
    } holds[] = {{FILE_SHARE_READ | FILE_SHARE_WRITE, 1}, {0, 0}};
    for (const Hold& hold : holds) {
        HANDLE h = ::CreateFileA(N("f.txt").c_str(), GENERIC_READ | GENERIC_WRITE, hold.share,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(IsFileFree(P("f.txt")), 0) << hold.share;
        EXPECT_EQ(IsFileReadable(P("f.txt")), hold.readable) << hold.share;
        ::CloseHandle(h);
        EXPECT_TRUE(fs::exists(F("f.txt")));
        EXPECT_EQ(EntryCount(), 1u);
    }
    EXPECT_EQ(IsFileFree(P("missing.txt")), 0);
    EXPECT_EQ(IsFileReadable(P("missing.txt")), 0);
    EXPECT_EQ(IsFileFree(P("nofolder/f.txt")), 0);
}

TEST_F(ModuleToolsWin32Test, OpenDocumentReportsFailure)
{
    EXPECT_EQ(OpenDocument(P("missing.txt")), 1);
}
