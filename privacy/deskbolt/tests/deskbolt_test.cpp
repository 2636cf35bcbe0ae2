// DeskboltObject under Wine, with the registered configuration, support,
// password-dialog and hash modules behind it. The Windows version, the
// binding of LockWorkStation and the taskbar's state are answered by the
// test; a dialog script types passwords and answers the boxes. Whatever a
// test locks is taken down by a guard even when the test fails: the window,
// the key block and the hidden cursor.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/filetools.h"
#include "common/protocol/deskbolt.h"
#include "common/protocol/groundwork.h"
#include "common/systools.h"
#include "privacy/deskbolt/deskboltobject.h"
#include "privacy/deskbolt/deskboltsystem.h"
#include "testing/bmpfiles.h"
#include "testing/dialogscript.h"
#include "testing/stubsuite/stubsuite.h"

namespace {

const char kCaption[] = "Desktop Lock"; // the lock's caption (its message string 1)
const char kSection[] = "\\Deskbolt";
const char kPolicyKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const char kPolicyValue[] = "NoDriveTypeAutoRun";

// SHA-1 of "abc", and SHA-1 of those 20 bytes.
const uint8_t kAbcHash[20] = {0xa9, 0x99, 0x3e, 0x36, 0x47, 0x06, 0x81, 0x6a, 0xba, 0x3e,
                              0x25, 0x71, 0x78, 0x50, 0xc2, 0x6c, 0x9c, 0xd0, 0xd8, 0x9d};
const uint8_t kAbcHash2[20] = {0x0d, 0x3c, 0xed, 0x9b, 0xec, 0x10, 0xa7, 0x77, 0xae, 0xc2,
                               0x3c, 0xcc, 0x35, 0x3a, 0x8c, 0x08, 0xa6, 0x33, 0x04, 0x5e};

const CLSID kStubSupport = StubClassId(0);
const IID kStubSupportIid = StubInterfaceId(0);

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// ---- the system as the test wants it --------------------------------------------

int g_nt = 1;
uint32_t g_version = OSVERSION_NT5;
UINT g_taskbar = 0;
BOOL g_lockAnswer = TRUE;
int g_lockCalls = 0;
std::string g_askedName;
HMODULE g_askedModule = nullptr;

int IsNt() { return g_nt; }
uint32_t Version() { return g_version; }
UINT Taskbar() { return g_taskbar; }
BOOL WINAPI RecordingLock()
{
    ++g_lockCalls;
    return g_lockAnswer;
}
FARPROC FindProc(HMODULE module, const char* name)
{
    g_askedName = name;
    g_askedModule = module;
    if (g_askedName == "LockWorkStation")
        return reinterpret_cast<FARPROC>(&RecordingLock);
    return ::GetProcAddress(module, name);
}

enum class Os { Win98, Nt4, Nt5 };
void UseOs(Os os)
{
    g_nt = os == Os::Win98 ? 0 : 1;
    g_version = os == Os::Win98 ? OSVERSION_WIN98 : os == Os::Nt4 ? OSVERSION_NT4 : OSVERSION_NT5;
}

// ---- the AutoRun policy value, kept and given back -------------------------------

struct RegValue {
    bool exists = false;
    DWORD type = REG_NONE;
    std::string bytes;
};

RegValue ReadPolicy()
{
    RegValue v;
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kPolicyKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return v;
    char data[64] = {0};
    DWORD size = sizeof data;
    if (::RegQueryValueExA(key, kPolicyValue, nullptr, &v.type, reinterpret_cast<BYTE*>(data), &size) ==
        ERROR_SUCCESS) {
        v.exists = true;
        v.bytes.assign(data, size);
    }
    ::RegCloseKey(key);
    return v;
}

void WritePolicy(const RegValue& v)
{
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kPolicyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return;
    if (v.exists)
        ::RegSetValueExA(key, kPolicyValue, 0, v.type, reinterpret_cast<const BYTE*>(v.bytes.data()),
                         static_cast<DWORD>(v.bytes.size()));
    else
        ::RegDeleteValueA(key, kPolicyValue);
    ::RegCloseKey(key);
}

RegValue Policy(DWORD type, const std::string& bytes)
{
    RegValue v;
    v.exists = true;
    v.type = type;
    v.bytes = bytes;
    return v;
}

// ---- the guard of the shared desktop ---------------------------------------------

// The cursor's display count of this thread.
int CursorCount()
{
    const int c = ::ShowCursor(TRUE);
    ::ShowCursor(FALSE);
    return c - 1;
}

BOOL ScreenSaverRunning()
{
    BOOL running = FALSE;
    ::SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    return running;
}

HWND FindLockWindow()
{
    dialogs::WindowQuery q;
    q.className = CLockWindow::ClassName();
    q.thread = ::GetCurrentThreadId();
    q.visibleOnly = false;
    const std::vector<HWND> found = dialogs::FindWindows(q);
    return found.empty() ? nullptr : found.front();
}

class CDesktopGuard {
public:
    CDesktopGuard() : m_cursor(CursorCount()) {}
    ~CDesktopGuard()
    {
        while (HWND w = FindLockWindow())
            ::DestroyWindow(w);
        BOOL previous = FALSE;
        ::SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0);
        for (int c = CursorCount(); c < m_cursor; ++c)
            ::ShowCursor(TRUE);
    }
    const int m_cursor;
};

// Runs the thread's messages until done() holds or timeoutMs passed.
template <class F> bool PumpUntil(F done, DWORD timeoutMs = 10000)
{
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    }
    return true;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

class DeskboltTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        ClearValues();
        for (const char* name : {"Deskbolt_Locked", "Deskbolt_UnLocked", "Deskbolt_NT2000Warning"})
            m_config.SetDontShow(name, 0);
        m_policy = ReadPolicy();
        WritePolicy(Policy(REG_BINARY, std::string("\xFF\0\0\0", 4)));
        UseOs(Os::Nt5);
        g_taskbar = 0;
        g_lockAnswer = TRUE;
        g_lockCalls = 0;
        g_askedName.clear();
        g_askedModule = nullptr;
        DeskboltSystem calls = DeskboltRealSystem();
        calls.isWindowsNT = &IsNt;
        calls.osVersion = &Version;
        calls.findProc = &FindProc;
        calls.taskbarState = &Taskbar;
        SetDeskboltSystem(&calls);
        ASSERT_EQ(Init(m_object), 0u) << "are the modules registered?";
    }
    void TearDown() override
    {
        Exit(m_object);
        SetDeskboltSystem(nullptr);
        ClearValues();
        WritePolicy(m_policy);
        m_config.Release();
        ::CoUninitialize();
    }
    void ClearValues()
    {
        for (const char* name : {"PasswordHash", "PasswordHash2", "Locked", "LockAtOnce", "DisplayBitmap",
                                 "Bitmap", "BitmapFitToScreen"})
            m_config.DeleteValue(kSection, name);
    }

    uint32_t Init(CDeskboltObject& object)
    {
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "caller";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        DWORD result = 0xDEAD;
        EXPECT_EQ(object.API(APICMD_INIT, 0, &init, &result), S_OK);
        return result;
    }
    void Exit(CDeskboltObject& object)
    {
        CParamList none;
        DWORD result = 0;
        object.API(APICMD_EXIT, 0, &none, &result);
    }
    uint32_t Call(uint32_t command, CParamList& params, CDeskboltObject* object = nullptr)
    {
        DWORD result = 0xDEAD;
        EXPECT_EQ((object ? *object : m_object).API(command, 0, &params, &result), S_OK) << command;
        return result;
    }
    uint32_t Call(uint32_t command, CDeskboltObject* object = nullptr)
    {
        CParamList params;
        return Call(command, params, object);
    }
    uint32_t SetInitial(const char* password)
    {
        CParamList params;
        params.SetString(DESKBOLTKEY_PASSWORD, password);
        return Call(DESKBOLTCMD_SETINITIALPASSWORD, params);
    }
    std::string Stored(const char* name)
    {
        CParamValue v;
        m_config.GetValue(kSection, name, CONFIG_ROOT_USER, v);
        if (!v.GetData() || !CParamValue::IsBlobType(v.GetType()))
            return "";
        return std::string(reinterpret_cast<const char*>(v.GetData()), v.GetLength());
    }
    void StoreBytes(const char* name, const std::string& bytes)
    {
        CParamValue v;
        v.SetData(bytes.data(), static_cast<int>(bytes.size()));
        m_config.SetValue(kSection, name, CONFIG_ROOT_USER, v);
    }
    // Windows 98 with the password "abc" stored.
    void With98AndAbc()
    {
        UseOs(Os::Win98);
        ASSERT_EQ(SetInitial("abc"), 0u);
        ASSERT_EQ(Call(DESKBOLTCMD_HASPASSWORD), 1u);
    }
    // An interactive lock, its note answered.
    uint32_t LockWithDesk()
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        return Call(DESKBOLTCMD_LOCK);
    }

    CDesktopGuard m_guard;
    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    RegValue m_policy;
    CDeskboltObject m_object;
};

const std::string kAbc(reinterpret_cast<const char*>(kAbcHash), 20);
const std::string kAbc2(reinterpret_cast<const char*>(kAbcHash2), 20);

TEST_F(DeskboltTest, InitialPasswordIsStoredAsTheHashPairOnce)
{
    UseOs(Os::Win98);
    EXPECT_EQ(Call(DESKBOLTCMD_HASPASSWORD), 0u);
    EXPECT_EQ(SetInitial("abc"), 0u);
    EXPECT_EQ(Hex(Stored("PasswordHash")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(Stored("PasswordHash2")), Hex(kAbc2));
    EXPECT_EQ(Call(DESKBOLTCMD_HASPASSWORD), 1u);
    // A password already set is not replaced.
    EXPECT_EQ(SetInitial("other"), 0u);
    EXPECT_EQ(Stored("PasswordHash"), kAbc);
    EXPECT_FALSE(m_config.ValueExists(kSection, "Bitmap")) << "no deskbolt.bmp beside the module";
}

TEST_F(DeskboltTest, APairThatDoesNotMatchCountsAsNoPassword)
{
    struct {
        const char* name;
        std::string h1, h2;
        uint32_t set;
    } cases[] = {
        {"matching", kAbc, kAbc2, 1},
        {"second value of another password", kAbc, std::string(20, '\x01'), 0},
        {"first value 19 bytes", kAbc.substr(0, 19), kAbc2, 0},
        {"second value 21 bytes", kAbc, kAbc2 + "x", 0},
        {"no second value", kAbc, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearValues();
        StoreBytes("PasswordHash", c.h1);
        if (!c.h2.empty())
            StoreBytes("PasswordHash2", c.h2);
        EXPECT_EQ(Call(DESKBOLTCMD_HASPASSWORD), c.set);
    }
}

TEST_F(DeskboltTest, InitialPasswordOnWindowsNtStoresNothing)
{
    for (Os os : {Os::Nt4, Os::Nt5}) {
        UseOs(os);
        EXPECT_EQ(SetInitial("abc"), 0u);
        EXPECT_EQ(Stored("PasswordHash"), "");
        EXPECT_EQ(Call(DESKBOLTCMD_HASPASSWORD), 0u);
    }
}

TEST_F(DeskboltTest, InitialPasswordTakesThePictureBesideTheModule)
{
    const std::string picture = std::string(VX_BIN_DIR) + "/deskbolt.bmp";
    {
        std::ofstream out(picture, std::ios::binary);
        out << BmpFileBytes(SolidBmp24(2, 2, 0x00FF00));
    }
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } remove{picture};
    UseOs(Os::Win98);
    ASSERT_EQ(SetInitial("abc"), 0u);
    CTextBuf path = m_config.GetString(kSection, "Bitmap");
    EXPECT_NE(std::string(path.GetText()).find("deskbolt.bmp"), std::string::npos) << path.GetText();
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(m_config.GetInt(kSection, "DisplayBitmap"), 1);

    // Values of the user's own stay.
    ClearValues();
    m_config.SetString(kSection, "Bitmap", "C:/mine.bmp");
    m_config.SetInt(kSection, "DisplayBitmap", 0);
    ASSERT_EQ(SetInitial("abc"), 0u);
    EXPECT_STREQ(m_config.GetString(kSection, "Bitmap").GetText(), "C:/mine.bmp");
    EXPECT_EQ(m_config.GetInt(kSection, "DisplayBitmap"), 0);
}

TEST_F(DeskboltTest, OnNt5WindowsLocksTheWorkstation)
{
    for (BOOL answer : {TRUE, FALSE}) {
        SCOPED_TRACE(answer);
        g_lockAnswer = answer;
        g_lockCalls = 0;
        m_config.SetDontShow("Deskbolt_NT2000Warning", 0);
        CDialogScript desk(dialogs::ByKind);
        EXPECT_EQ(Call(DESKBOLTCMD_LOCK), answer ? 0u : 50u);
        EXPECT_EQ(g_lockCalls, 1);
        EXPECT_EQ(g_askedName, "LockWorkStation");
        EXPECT_EQ(g_askedModule, ::GetModuleHandleA("user32"));
        const std::vector<std::string> said = desk.Messages();
        ASSERT_EQ(said.size(), answer ? 1u : 2u);
        EXPECT_NE(said[0].find("workstation"), std::string::npos) << said[0];
        if (!answer) {
            EXPECT_NE(said[1].find("could not lock"), std::string::npos) << said[1];
        }
        EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 0u);
        EXPECT_EQ(FindLockWindow(), nullptr);
    }
    // At start-up only with the lock asked for, and without a box.
    g_lockCalls = 0;
    g_lockAnswer = TRUE;
    EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 0u);
    EXPECT_EQ(g_lockCalls, 0);
    m_config.SetInt(kSection, "LockAtOnce", 1);
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 0u);
        EXPECT_EQ(desk.Kinds().size(), 0u);
    }
    EXPECT_EQ(g_lockCalls, 1);
}

TEST_F(DeskboltTest, OnNt4TheLockIsNotAvailable)
{
    UseOs(Os::Nt4);
    m_config.SetInt(kSection, "LockAtOnce", 1);
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_LOCK), 50u);
        EXPECT_TRUE(desk.Said("not available")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 0u);
    EXPECT_EQ(SetInitial("abc"), 0u);
    EXPECT_EQ(g_lockCalls, 0);
    EXPECT_EQ(FindLockWindow(), nullptr);
}

TEST_F(DeskboltTest, LockWindowStaysUntilTheRightPassword)
{
    With98AndAbc();
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        ASSERT_EQ(Call(DESKBOLTCMD_LOCK), 0u);
        EXPECT_TRUE(desk.Said("desktop is locked")) << ::testing::PrintToString(desk.Messages());
    }
    HWND window = FindLockWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_TRUE(::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT r;
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom - r.top, ::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 1u);
    EXPECT_EQ(m_config.GetInt(kSection, "Locked"), 1);
    EXPECT_TRUE(ScreenSaverRunning()) << "the system key combinations are off";
    // Windows does not end, the window does not close, the password does not change.
    EXPECT_EQ(::SendMessageA(window, WM_QUERYENDSESSION, 0, 0), FALSE);
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(Call(DESKBOLTCMD_SETPASSWORD), DESKBOLTRESULT_LOCKED);
    EXPECT_EQ(Call(DESKBOLTCMD_LOCK), 0u) << "already locked";

    {
        CDialogScript desk({dialogs::Password("abd"), dialogs::Box()}, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_UNLOCK), DESKBOLTRESULT_REFUSED);
        EXPECT_EQ(desk.Kinds(), (std::vector<dialogs::Kind>{dialogs::Kind::Password, dialogs::Kind::Box}));
    }
    {
        CDialogScript desk({dialogs::Password("")}, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_UNLOCK), 40u);
    }
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 1u);

    // A key on the lock window asks; the right password takes it away.
    CDialogScript desk({dialogs::Password("abc"), dialogs::Box()}, kCaption);
    ::PostMessageA(window, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }));
    EXPECT_TRUE(desk.Said("unlocked")) << ::testing::PrintToString(desk.Messages());
    EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 0u);
    EXPECT_FALSE(m_config.ValueExists(kSection, "Locked"));
    EXPECT_FALSE(ScreenSaverRunning());
}

TEST_F(DeskboltTest, CursorIsHiddenOnceAndShownAgainAfterUnlocking)
{
    With98AndAbc();
    const int before = CursorCount();
    ASSERT_EQ(LockWithDesk(), 0u);
    HWND window = FindLockWindow();
    ASSERT_NE(window, nullptr);
    // Several ticks of the timer hide it once.
    ASSERT_TRUE(PumpUntil([&] { return CursorCount() < before; }, 3000));
    const DWORD start = ::GetTickCount();
    PumpUntil([&] { return ::GetTickCount() - start > 450; });
    EXPECT_EQ(CursorCount(), before - 1);
    CDialogScript desk({dialogs::Password("abc"), dialogs::Box()}, kCaption);
    EXPECT_EQ(Call(DESKBOLTCMD_UNLOCK), 0u);
    EXPECT_EQ(CursorCount(), before);
}

TEST_F(DeskboltTest, InteractiveLockWithoutPasswordAsksForOne)
{
    UseOs(Os::Win98);
    {
        CDialogScript desk({dialogs::NewPassword("")}, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_LOCK), 40u);
    }
    EXPECT_EQ(FindLockWindow(), nullptr);
    EXPECT_FALSE(m_config.ValueExists(kSection, "Locked"));
    {
        CDialogScript desk({dialogs::NewPassword("fresh one"), dialogs::Box()}, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_LOCK), 0u);
    }
    EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 1u);
    CDialogScript desk({dialogs::Password("fresh one"), dialogs::Box()}, kCaption);
    EXPECT_EQ(Call(DESKBOLTCMD_UNLOCK), 0u);
}

TEST_F(DeskboltTest, StartupLocksAgainOnlyWithAPassword)
{
    UseOs(Os::Win98);
    m_config.SetInt(kSection, "Locked", 1);
    {
        // No password: the desktop stays open, and the stale mark goes.
        CDialogScript desk(dialogs::ByKind, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 0u);
        EXPECT_EQ(desk.Kinds().size(), 0u);
    }
    EXPECT_EQ(FindLockWindow(), nullptr);
    EXPECT_FALSE(m_config.ValueExists(kSection, "Locked"));

    ASSERT_EQ(SetInitial("abc"), 0u);
    EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 0u) << "neither Locked nor LockAtOnce";
    EXPECT_EQ(FindLockWindow(), nullptr);
    m_config.SetInt(kSection, "Locked", 1);
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 0u);
        EXPECT_EQ(desk.Kinds().size(), 0u) << "no box at start-up";
    }
    EXPECT_NE(FindLockWindow(), nullptr);
    EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 1u);
}

TEST_F(DeskboltTest, DebugSwitchLeavesTheKeyBlockOn)
{
    With98AndAbc();
    const int32_t debug = m_config.GetInt("", "Debug");
    m_config.SetInt("", "Debug", 1);
    const uint32_t locked = LockWithDesk();
    m_config.SetInt("", "Debug", debug);
    ASSERT_EQ(locked, 0u);
    EXPECT_TRUE(ScreenSaverRunning());
}

TEST_F(DeskboltTest, TaskbarThatHidesOnTopRefusesTheLock)
{
    With98AndAbc();
    g_taskbar = ABS_AUTOHIDE | ABS_ALWAYSONTOP;
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_LOCK), 1u);
        EXPECT_TRUE(desk.Said("taskbar")) << ::testing::PrintToString(desk.Messages());
    }
    m_config.SetInt(kSection, "LockAtOnce", 1);
    {
        CDialogScript desk(dialogs::ByKind, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_STARTUP), 1u);
        EXPECT_EQ(desk.Kinds().size(), 0u);
    }
    EXPECT_EQ(FindLockWindow(), nullptr);
    EXPECT_EQ(Call(DESKBOLTCMD_ISLOCKED), 0u);
    // Either setting alone is fine.
    g_taskbar = ABS_AUTOHIDE;
    EXPECT_EQ(LockWithDesk(), 0u);
}

// The support object replaced by a recording stand-in, whose answer to the
// AutoRun question the test sets.
struct Stubs {
    HMODULE library = ::LoadLibraryA(VX_BIN_DIR "/Stubsuite.dll");
    template <class F> F Get(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    }
    int Count(uint32_t command)
    {
        auto count = Get<StubLogCountFn>("StubLogCount");
        auto at = Get<StubLogAtFn>("StubLogAt");
        int k = 0;
        for (int i = 0; i < count(); ++i) {
            int n;
            uint32_t c, p;
            at(i, &n, &c, &p);
            k += n == 0 && c == command;
        }
        return k;
    }
};

TEST_F(DeskboltTest, AutoRunPolicyIsSetOnlyWhenTheUserAgrees)
{
    Stubs stubs;
    ASSERT_NE(stubs.library, nullptr);
    With98AndAbc();
    struct {
        const char* name;
        RegValue before;
        int32_t answer;
        RegValue after;
    } cases[] = {
        {"absent, no", RegValue{}, 0, RegValue{}},
        {"absent, yes", RegValue{}, 1, Policy(REG_BINARY, std::string("\xFF\0\0\0", 4))},
        {"4-byte number, yes", Policy(REG_DWORD, std::string("\x91\x01\0\0", 4)), 1,
         Policy(REG_DWORD, std::string("\xFF\x01\0\0", 4))},
        {"4 bytes, yes", Policy(REG_BINARY, std::string("\x95\0\0\x07", 4)), 1,
         Policy(REG_BINARY, std::string("\xFF\0\0\x07", 4))},
        {"2 bytes, yes", Policy(REG_BINARY, std::string("\xFF\0", 2)), 1,
         Policy(REG_BINARY, std::string("\xFF\0\0\0", 4))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stubs.Get<StubResetFn>("StubReset")();
        stubs.Get<StubSetReplyFn>("StubSetReply")(0, GROUNDWORKCMD_QUESTION, static_cast<uint32_t>(c.answer));
        WritePolicy(c.before);
        CDeskboltObject object(kStubSupport, kStubSupportIid);
        ASSERT_EQ(Init(object), 0u);
        EXPECT_EQ(Call(DESKBOLTCMD_LOCK, &object), 1u);
        EXPECT_EQ(stubs.Count(GROUNDWORKCMD_QUESTION), 1);
        EXPECT_EQ(stubs.Count(GROUNDWORKCMD_RUNMODULE), c.answer);
        const RegValue now = ReadPolicy();
        EXPECT_EQ(now.exists, c.after.exists);
        EXPECT_EQ(now.type, c.after.type);
        EXPECT_EQ(Hex(now.bytes), Hex(c.after.bytes));
        EXPECT_EQ(FindLockWindow(), nullptr);
        // At start-up: refused without a question.
        m_config.SetInt(kSection, "LockAtOnce", 1);
        WritePolicy(c.before);
        EXPECT_EQ(Call(DESKBOLTCMD_STARTUP, &object), 1u);
        EXPECT_EQ(stubs.Count(GROUNDWORKCMD_QUESTION), 1);
        m_config.DeleteValue(kSection, "LockAtOnce");
        Exit(object);
    }
}

TEST_F(DeskboltTest, ChangePasswordNeedsTheCurrentOne)
{
    With98AndAbc();
    {
        CDialogScript desk({dialogs::Password("")}, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_SETPASSWORD), 0u);
    }
    {
        CDialogScript desk({dialogs::Password("nope"), dialogs::Box()}, kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_SETPASSWORD), 0u);
        EXPECT_TRUE(desk.Said("not changed")) << ::testing::PrintToString(desk.Messages());
    }
    EXPECT_EQ(Stored("PasswordHash"), kAbc);
    {
        CDialogScript desk({dialogs::Password("abc"), dialogs::NewPassword("second"), dialogs::Box()},
                           kCaption);
        EXPECT_EQ(Call(DESKBOLTCMD_SETPASSWORD), 0u);
        EXPECT_EQ(desk.Kinds().size(), 3u);
    }
    EXPECT_NE(Stored("PasswordHash"), kAbc);
    EXPECT_EQ(Call(DESKBOLTCMD_HASPASSWORD), 1u);
    // An empty initial password runs the change; with none set, only the new
    // password is asked for.
    ClearValues();
    {
        CDialogScript desk({dialogs::NewPassword("third"), dialogs::Box()}, kCaption);
        CParamList params;
        params.SetString(DESKBOLTKEY_PASSWORD, "");
        EXPECT_EQ(Call(DESKBOLTCMD_SETINITIALPASSWORD, params), 0u);
        EXPECT_EQ(desk.Kinds(), (std::vector<dialogs::Kind>{dialogs::Kind::NewPassword, dialogs::Kind::Box}));
    }
    EXPECT_EQ(Call(DESKBOLTCMD_HASPASSWORD), 1u);
}

TEST_F(DeskboltTest, PictureIsShownOnTheLockWindow)
{
    With98AndAbc();
    const std::string picture = std::string(VX_BIN_DIR) + "/deskbolt_test_picture.bmp";
    {
        std::ofstream out(picture, std::ios::binary);
        out << BmpFileBytes(SolidBmp24(8, 8, 0xFF0000));
    }
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } remove{picture};
    m_config.SetInt(kSection, "DisplayBitmap", 1);
    m_config.SetString(kSection, "Bitmap", picture.c_str());
    ASSERT_EQ(LockWithDesk(), 0u);
    EXPECT_EQ(m_object.LockWindow().m_bPictureLoaded, 1);
    EXPECT_EQ(m_object.LockWindow().m_picture.GetWidth(), 8);
    CDialogScript desk({dialogs::Password("abc"), dialogs::Box()}, kCaption);
    EXPECT_EQ(Call(DESKBOLTCMD_UNLOCK), 0u);
    EXPECT_EQ(m_object.LockWindow().m_bPictureLoaded, 0);
    EXPECT_EQ(m_object.LockWindow().m_picture.GetSafeHandle(), nullptr);
}

} // namespace
