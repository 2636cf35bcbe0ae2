// Tests of the Win32 system tools under Wine (prefix set to Windows XP):
// the version code, module and host paths (also from inside a library),
// starting programs, Explorer, file versions of two small test libraries
// built beside this program, the clipboard and the key state.
#include "platform/win32.h"

#include "common/systools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/filetools.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

std::string Str(const CTextBuf& t)
{
    return t.GetText() ? t.GetText() : "";
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Native(std::string s)
{
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string Internal(std::string s)
{
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string ModuleName(HMODULE m)
{
    char buffer[MAX_PATH + 1] = {0};
    DWORD n = ::GetModuleFileNameA(m, buffer, MAX_PATH);
    return std::string(buffer, n);
}

// The two test libraries lie beside this program.
std::string Fixture(const char* name)
{
    return Native(Str(GetHostFolder()) + name);
}

class SysToolsWin32Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string root;
        ASSERT_TRUE(MakeScratchFolder("vx_stw", &m_dir, &root));
    }
    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }
    std::string N(const std::string& name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

std::vector<char> ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Offset of the UTF-16 key "VS_VERSION_INFO" in a file, or -1.
long FindVersionKey(const std::vector<char>& bytes)
{
    const char* key = "VS_VERSION_INFO";
    size_t n = std::strlen(key);
    for (size_t i = 0; i + 2 * n <= bytes.size(); ++i) {
        size_t k = 0;
        while (k < n && bytes[i + 2 * k] == key[k] && bytes[i + 2 * k + 1] == 0)
            ++k;
        if (k == n)
            return static_cast<long>(i);
    }
    return -1;
}

HWND MakeWindow()
{
    return ::CreateWindowExA(0, "STATIC", "vx", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                             nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Version code

TEST(SysToolsWin32, VersionCodeOfTheTestSystemIsNt5)
{
    uint32_t code = GetOsVersionCode();
    EXPECT_EQ(code, 0x20009u);
    EXPECT_EQ(IsNt5(code), 1);
    EXPECT_EQ(IsOldWindows(code), 0);
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    ASSERT_TRUE(::GetVersionExA(&vi));
    EXPECT_EQ(code, DecodeOsVersion(vi.dwPlatformId, vi.dwMajorVersion, vi.dwMinorVersion));
}

// ---------------------------------------------------------------------------
// Module and host paths

TEST(SysToolsWin32, HostPathIsThisProgramInInternalForm)
{
    std::string host = Str(GetHostPath());
    EXPECT_EQ(host, Internal(ModuleName(nullptr)));
    EXPECT_EQ(host.find('\\'), std::string::npos);
    EXPECT_EQ(Lower(Str(GetHostName())), "common_win32_tests.exe");
    EXPECT_EQ(Str(GetHostFolder()) + Str(GetHostName()), host);
    EXPECT_EQ(FileExists(GetHostPath()), 1);
    EXPECT_EQ(FolderExists(GetHostFolder()), 1);
    // In the program itself, this module is the program.
    EXPECT_EQ(Str(GetThisModulePath()), host);
    EXPECT_EQ(Str(GetThisModuleFolder()), Str(GetHostFolder()));
    EXPECT_EQ(Str(GetThisModuleName()), Str(GetHostName()));
}

TEST(SysToolsWin32, ThisModuleInsideALibraryIsTheLibrary)
{
    HMODULE lib = ::LoadLibraryA(Fixture("vx_testmod.dll").c_str());
    ASSERT_NE(lib, nullptr);
    typedef void (*PathsFn)(char*, char*, int);
    PathsFn paths = reinterpret_cast<PathsFn>(
        reinterpret_cast<void*>(::GetProcAddress(lib, "VxModulePaths")));
    ASSERT_NE(paths, nullptr);
    char self[1024], host[1024];
    paths(self, host, sizeof(self));
    EXPECT_EQ(std::string(self), Internal(ModuleName(lib)));
    EXPECT_EQ(Lower(Str(GetFileName(self))), "vx_testmod.dll");
    EXPECT_EQ(std::string(host), Str(GetHostPath()));
    ::FreeLibrary(lib);
}

// ---------------------------------------------------------------------------
// Starting programs and Explorer

TEST(SysToolsWin32, RunProgram)
{
    EXPECT_EQ(RunProgram("C:\\no such folder\\none.exe", nullptr, nullptr), ST_ERR_SHELL);
    // This program once more, listing its tests only.
    std::string self = Native(Str(GetHostPath()));
    std::string folder = Native(Str(GetHostFolder()));
    EXPECT_EQ(RunProgram(self.c_str(), "--gtest_list_tests", folder.c_str()), ST_OK);
}

TEST_F(SysToolsWin32Files, OpenInExplorerRefusesWhatIsNoFolder)
{
    std::string file = N("file.txt");
    std::ofstream(file) << "x";
    const std::string cases[] = {
        N("missing"),
        N("missing") + "\\",
        file,
        N("a\" /root,C:\\"),
        "",
    };
    for (const std::string& c : cases)
        EXPECT_EQ(OpenInExplorer(c.c_str()), ST_ERR_NOFOLDER) << c;
}

// ---------------------------------------------------------------------------
// File versions

TEST_F(SysToolsWin32Files, FileVersionOfTheTestLibraries)
{
    uint16_t a = 9, b = 9, c = 9, d = 9;
    ASSERT_EQ(GetFileVersion(Fixture("vx_testmod.dll").c_str(), &a, &b, &c, &d), ST_OK);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 12);
    ASSERT_EQ(GetFileVersion(Fixture("vx_testver.dll").c_str(), nullptr, nullptr, &c, nullptr),
              ST_OK);
    EXPECT_EQ(c, 1);
    FixedFileInfo info;
    ASSERT_EQ(GetFileVersionInfo(Fixture("vx_testver.dll").c_str(), &info), ST_OK);
    EXPECT_EQ(info.dwSignature, FIXEDFILEINFO_SIGNATURE);
    EXPECT_EQ(info.dwFileVersionMS, 0x00030000u);
    EXPECT_EQ(info.dwFileVersionLS, 0x0001000Cu);
    EXPECT_EQ(info.dwFileType, 2u);
}

TEST_F(SysToolsWin32Files, CompareFileVersions)
{
    std::string mod = Fixture("vx_testmod.dll");
    std::string ver = Fixture("vx_testver.dll");
    std::string twin = N("twin.dll");
    ASSERT_TRUE(::CopyFileA(mod.c_str(), twin.c_str(), FALSE));
    std::string text = N("plain.txt");
    std::ofstream(text) << "no version here";

    EXPECT_EQ(CompareFileVersions(mod.c_str(), twin.c_str()), 1);   // 3.0.0.12 twice
    EXPECT_EQ(CompareFileVersions(mod.c_str(), mod.c_str()), 1);
    EXPECT_EQ(CompareFileVersions(mod.c_str(), ver.c_str()), 0);    // 3.0.1.12
    EXPECT_EQ(CompareFileVersions(text.c_str(), text.c_str()), 0);  // none, itself included
    EXPECT_EQ(CompareFileVersions(mod.c_str(), text.c_str()), 0);
    EXPECT_EQ(CompareFileVersions(N("missing.dll").c_str(), mod.c_str()), 0);

    char system[MAX_PATH + 1] = {0};
    ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
    std::string kernel = std::string(system) + "\\kernel32.dll";
    EXPECT_EQ(CompareFileVersions(kernel.c_str(), kernel.c_str()), 1);
}

TEST_F(SysToolsWin32Files, FilesWithoutVersionInformation)
{
    std::string text = N("plain.txt");
    std::ofstream(text) << "no version here";
    const std::string noVersion[] = {text, N("missing.dll"), Native(Str(GetHostPath()))};
    for (const std::string& path : noVersion) {
        FixedFileInfo info;
        std::memset(&info, 0x5A, sizeof(info));
        EXPECT_EQ(GetFileVersionInfo(path.c_str(), &info), ST_ERR_NOVERSIONINFO) << path;
        EXPECT_EQ(info.dwSignature, 0u);
        uint16_t a = 7, b = 7, c = 7, d = 7;
        EXPECT_EQ(GetFileVersion(path.c_str(), &a, &b, &c, &d), ST_ERR_NOVERSIONINFO) << path;
        EXPECT_EQ(a + b + c + d, 0);
    }
}

TEST_F(SysToolsWin32Files, MalformedVersionBlocksAreRefused)
{
    std::vector<char> good = ReadAll(Fixture("vx_testver.dll"));
    long key = FindVersionKey(good);
    ASSERT_GT(key, 6);
    // Before the key: length, value length, type (16 bits each). The fixed
    // information follows the key, aligned to 4 bytes.
    long fixedAt = (key + 32 + 3) & ~3L;
    ASSERT_EQ(static_cast<unsigned char>(good[fixedAt]), 0xBD);

    std::vector<char> shortValue = good;
    shortValue[key - 4] = 20; // value length 20 instead of 52
    shortValue[key - 3] = 0;
    WriteAll(N("short.dll"), shortValue);

    std::vector<char> badSignature = good;
    badSignature[fixedAt] = 0x00;
    WriteAll(N("badsig.dll"), badSignature);

    for (const char* name : {"short.dll", "badsig.dll"}) {
        FixedFileInfo info;
        EXPECT_EQ(GetFileVersionInfo(N(name).c_str(), &info), ST_ERR_VERSIONBLOCK) << name;
        EXPECT_EQ(info.dwFileVersionLS, 0u) << name;
        EXPECT_EQ(CompareFileVersions(N(name).c_str(), N(name).c_str()), 0) << name;
    }
}

// ---------------------------------------------------------------------------
// Clipboard. The clipboard is one for all processes, and CTest runs test
// programs side by side: every clipboard test holds the named mutex
// "VerdanixClipboardTests" while it runs.

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_lock = ::CreateMutexA(nullptr, FALSE, "VerdanixClipboardTests");
        ASSERT_NE(m_lock, nullptr);
        DWORD wait = ::WaitForSingleObject(m_lock, 60000);
        ASSERT_TRUE(wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED);
        m_owned = true;
        m_window = MakeWindow();
        if (!m_window)
            GTEST_SKIP() << "no windows on this display";
    }
    void TearDown() override
    {
        if (m_window) {
            // Leaves the clipboard empty: Wine hands the text of a vanishing
            // owner over to its desktop process, which takes seconds.
            if (::OpenClipboard(m_window)) {
                ::EmptyClipboard();
                ::CloseClipboard();
            }
            ::DestroyWindow(m_window);
        }
        if (m_owned)
            ::ReleaseMutex(m_lock);
        if (m_lock)
            ::CloseHandle(m_lock);
    }

    HANDLE m_lock = nullptr;
    bool m_owned = false;
    HWND m_window = nullptr;
};

TEST_F(ClipboardTest, TextRoundTrip)
{
    HWND w = m_window;
    for (const char* text : {"hello clipboard", "", "line one\r\nline two"}) {
        SetClipboardText(w, text);
        EXPECT_EQ(Str(GetClipboardText(w)), text);
    }
    SetClipboardText(w, nullptr);
    EXPECT_EQ(Str(GetClipboardText(w)), "");
    // Emptied, with no text on it.
    SetClipboardText(w, "gone soon");
    ASSERT_TRUE(::OpenClipboard(w));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_EQ(Str(GetClipboardText(w)), "");
}

namespace {
struct Holder {
    HANDLE opened;
    HANDLE release;
};
DWORD WINAPI HoldClipboard(void* p)
{
    Holder* h = static_cast<Holder*>(p);
    HWND w = MakeWindow();
    BOOL ok = w && ::OpenClipboard(w);
    ::SetEvent(h->opened);
    ::WaitForSingleObject(h->release, 10000);
    if (ok)
        ::CloseClipboard();
    if (w)
        ::DestroyWindow(w);
    return ok ? 0 : 1;
}
} // namespace

TEST_F(ClipboardTest, HeldByAnotherThreadGivesNothing)
{
    HWND w = m_window;
    SetClipboardText(w, "before");
    Holder h = {::CreateEventA(nullptr, TRUE, FALSE, nullptr),
                ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE t = ::CreateThread(nullptr, 0, HoldClipboard, &h, 0, nullptr);
    ASSERT_NE(t, nullptr);
    ::WaitForSingleObject(h.opened, 10000);
    EXPECT_EQ(Str(GetClipboardText(w)), "");
    SetClipboardText(w, "while held");
    ::SetEvent(h.release);
    ::WaitForSingleObject(t, 10000);
    DWORD held = 1;
    ::GetExitCodeThread(t, &held);
    EXPECT_EQ(held, 0u);
    EXPECT_EQ(Str(GetClipboardText(w)), "before");
    ::CloseHandle(t);
    ::CloseHandle(h.opened);
    ::CloseHandle(h.release);
}

// ---------------------------------------------------------------------------
// Key state

TEST(SysToolsWin32, IsKeyDownFollowsTheKey)
{
    const BYTE key = VK_F24; // a key nothing else listens to
    ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(IsKeyDown(key), 0);
    ::keybd_event(key, 0, 0, 0);
    EXPECT_NE(IsKeyDown(key), 0);
    ::keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ(IsKeyDown(key), 0);
}
