// Registry tools on a key of their own under HKEY_CURRENT_USER: text and
// binary values with their type and size limits, values stored without a
// terminator, key handles left open, reading a key the user may only read;
// and the system, name and clipboard tools.
#include "common/regtools.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/osname.h"
#include "common/systools.h"

namespace {

std::string Str(const CTextBuf& t) { return t.GetText() ? t.GetText() : "<unassigned>"; }

DWORD HandleCount()
{
    DWORD n = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &n);
    return n;
}

class RegToolsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_key = "Software\\VxRegToolsTest" + std::to_string(::GetCurrentProcessId()) + "_" +
                std::to_string(::GetTickCount());
        ASSERT_EQ(CreateRegistryKey(HKEY_CURRENT_USER, m_key.c_str(), nullptr), 1);
    }
    void TearDown() override
    {
        for (const char* sub : {"\\ReadOnly", "\\Created", "\\Deep\\Er", "\\Deep"})
            ::RegDeleteKeyA(HKEY_CURRENT_USER, (m_key + sub).c_str());
        EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, m_key.c_str()), 1);
    }

    // Stores a value of any type and size, as another program might.
    void SetRaw(const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, m_key.c_str(), &key), 1);
        ASSERT_EQ(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        CloseRegistryKey(key);
    }

    std::string m_key;
};

TEST_F(RegToolsTest, TextRoundTripAndItsLimit)
{
    const std::string t259(259, 'a'), t260(260, 'b'), t300(300, 'c');
    struct Case {
        const char* name;
        const std::string* text;
        int ok;
    };
    const std::string empty, plain("C:/Program Files/suite/");
    const Case cases[] = {
        {"empty", &empty, 1},    {"plain", &plain, 1}, {"259", &t259, 1},
        {"260", &t260, 0},       {"300", &t300, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(WriteRegistryText(HKEY_CURRENT_USER, m_key.c_str(), c.name, c.text->c_str()), 1);
        CTextBuf out("unchanged");
        EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), c.name, out), c.ok) << c.name;
        EXPECT_EQ(Str(out), c.ok ? *c.text : std::string("unchanged")) << c.name;
    }
    CTextBuf out("unchanged");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), "missing", out), 0);
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, (m_key + "\\NoKey").c_str(), "plain", out), 0);
    EXPECT_EQ(Str(out), "unchanged");
}

TEST_F(RegToolsTest, TextOfAnotherTypeFails)
{
    SetRaw("expand", REG_EXPAND_SZ, "%TEMP%", 7);
    const DWORD number = 42;
    SetRaw("number", REG_DWORD, &number, 4);
    SetRaw("binary", REG_BINARY, "abc", 4);
    for (const char* name : {"expand", "number", "binary"}) {
        CTextBuf out("unchanged");
        EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), name, out), 0) << name;
        EXPECT_EQ(Str(out), "unchanged") << name;
    }
}

TEST_F(RegToolsTest, TextStoredWithoutTerminatorIsTerminated)
{
    SetRaw("short", REG_SZ, "abc", 3);
    const std::string t259(259, 'x'), t260(260, 'y');
    SetRaw("259", REG_SZ, t259.data(), 259);
    SetRaw("260", REG_SZ, t260.data(), 260);
    SetRaw("inner", REG_SZ, "ab\0cd", 6);

    CTextBuf out;
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), "short", out), 1);
    EXPECT_EQ(Str(out), "abc");
    EXPECT_EQ(out.GetLength(), 3);
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), "259", out), 1);
    EXPECT_EQ(Str(out), t259);
    CTextBuf kept("kept");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), "260", kept), 0);
    EXPECT_EQ(Str(kept), "kept");
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, m_key.c_str(), "inner", out), 1);
    EXPECT_EQ(Str(out), "ab");
}

TEST_F(RegToolsTest, BinaryRoundTripAndTypeCheck)
{
    std::vector<uint8_t> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(WriteRegistryBinary(HKEY_CURRENT_USER, m_key.c_str(), "big", bytes.data(),
                                  static_cast<uint32_t>(bytes.size())),
              1);
    uint8_t* buffer = reinterpret_cast<uint8_t*>(1);
    uint32_t length = 99;
    ASSERT_EQ(ReadRegistryBinary(HKEY_CURRENT_USER, m_key.c_str(), "big", &buffer, &length), 1);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(length, bytes.size());
    EXPECT_EQ(std::memcmp(buffer, bytes.data(), length), 0);
    std::free(buffer);

    ASSERT_EQ(WriteRegistryBinary(HKEY_CURRENT_USER, m_key.c_str(), "none", "", 0), 1);
    ASSERT_EQ(ReadRegistryBinary(HKEY_CURRENT_USER, m_key.c_str(), "none", &buffer, &length), 1);
    EXPECT_NE(buffer, nullptr);
    EXPECT_EQ(length, 0u);
    std::free(buffer);

    // A text is no binary value: nothing is handed out.
    ASSERT_EQ(WriteRegistryText(HKEY_CURRENT_USER, m_key.c_str(), "text", "abc"), 1);
    for (const char* name : {"text", "missing"}) {
        buffer = reinterpret_cast<uint8_t*>(1);
        length = 99;
        EXPECT_EQ(ReadRegistryBinary(HKEY_CURRENT_USER, m_key.c_str(), name, &buffer, &length), 0)
            << name;
        EXPECT_EQ(buffer, nullptr) << name;
        EXPECT_EQ(length, 0u) << name;
    }
}

TEST_F(RegToolsTest, KeysOpenedForTheCallerOrClosedAtOnce)
{
    const std::string sub = m_key + "\\Created";
    HKEY key = nullptr;
    ASSERT_EQ(CreateRegistryKey(HKEY_CURRENT_USER, sub.c_str(), &key), 1);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(CloseRegistryKey(key), 1);

    // A closed handle's slot is the next one handed out: when the calls
    // without an out handle closed theirs, the slot is free again.
    HKEY first = nullptr, again = nullptr;
    ASSERT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, sub.c_str(), &first), 1);
    CloseRegistryKey(first);
    const DWORD before = HandleCount(); // 0 where the system does not count
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(CreateRegistryKey(HKEY_CURRENT_USER, sub.c_str(), nullptr), 1);
    ASSERT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, sub.c_str(), &again), 1);
    EXPECT_EQ(again, first);
    CloseRegistryKey(again);
    EXPECT_EQ(HandleCount(), before);

    key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, (m_key + "\\Missing").c_str(), &key), 0);
    EXPECT_EQ(key, nullptr);
    ASSERT_EQ(OpenRegistryKey(HKEY_CURRENT_USER, sub.c_str(), &key), 1);
    EXPECT_EQ(CloseRegistryKey(key), 1);

    // Parents are created on the way; a key with sub-keys stays.
    ASSERT_EQ(CreateRegistryKey(HKEY_CURRENT_USER, (m_key + "\\Deep\\Er").c_str(), nullptr), 1);
    EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, (m_key + "\\Deep").c_str()), 0);
    EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, (m_key + "\\Deep\\Er").c_str()), 1);
    EXPECT_EQ(DeleteRegistryKey(HKEY_CURRENT_USER, (m_key + "\\Deep").c_str()), 1);
}

// Gives everyone only read access to the key (or full access again).
bool SetKeyAccess(HKEY key, DWORD access)
{
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                    &everyone))
        return false;
    std::vector<uint8_t> aclBytes(256);
    ACL* acl = reinterpret_cast<ACL*>(aclBytes.data());
    SECURITY_DESCRIPTOR sd;
    bool ok = ::InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION) &&
              ::AddAccessAllowedAce(acl, ACL_REVISION, access, everyone) &&
              ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
              ::SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
              ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    ::FreeSid(everyone);
    return ok;
}

TEST_F(RegToolsTest, ReadingNeedsOnlyReadAccess)
{
    const std::string sub = m_key + "\\ReadOnly";
    ASSERT_EQ(WriteRegistryText(HKEY_CURRENT_USER, sub.c_str(), "text", "readable"), 1);
    ASSERT_EQ(WriteRegistryBinary(HKEY_CURRENT_USER, sub.c_str(), "bin", "\x01\x02", 2), 1);
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, sub.c_str(), 0, WRITE_DAC | READ_CONTROL, &key),
              ERROR_SUCCESS);
    ASSERT_TRUE(SetKeyAccess(key, KEY_READ));

    HKEY full = nullptr;
    const bool enforced = OpenRegistryKey(HKEY_CURRENT_USER, sub.c_str(), &full) == 0;
    if (!enforced)
        CloseRegistryKey(full);
    CTextBuf out;
    const int textOk = ReadRegistryText(HKEY_CURRENT_USER, sub.c_str(), "text", out);
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    const int binOk = ReadRegistryBinary(HKEY_CURRENT_USER, sub.c_str(), "bin", &buffer, &length);
    std::free(buffer);

    // Full access again, so the key can be removed.
    EXPECT_TRUE(SetKeyAccess(key, KEY_ALL_ACCESS | DELETE | WRITE_DAC | READ_CONTROL));
    ::RegCloseKey(key);
    if (!enforced)
        GTEST_SKIP() << "this system does not enforce key access rights";
    EXPECT_EQ(textOk, 1);
    EXPECT_EQ(Str(out), "readable");
    EXPECT_EQ(binOk, 1);
    EXPECT_EQ(length, 2u);
}

TEST(SystemToolsWin32, FamilyAndName)
{
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(::GetVersionExA(&info));
    EXPECT_EQ(IsWindowsNT(), info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0);
    EXPECT_EQ(Str(GetOsName()), Str(OsNameFromCode(GetOsVersionCode())));
    if (GetOsVersionCode() == OSVERSION_NT5) { // the test prefix runs as Windows XP
        EXPECT_EQ(Str(GetOsName()), "Windows 2000");
    }
}

// The clipboard belongs to the window station, which every other program
// (other tests among them) shares. The test works in a window station of its
// own, on a thread of its own, so that it neither disturbs nor sees them.
struct ClipboardRun {
    int windowMade;
    int textBefore;
    int textAfter;
    int ownerAfter;
};

DWORD WINAPI EmptyOnPrivateStation(void* p)
{
    ClipboardRun* run = static_cast<ClipboardRun*>(p);
    HDESK desk = ::CreateDesktopA("vxclipdesk", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desk || !::SetThreadDesktop(desk))
        return 1;
    HWND w = ::CreateWindowExA(0, "STATIC", "vx", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr,
                               nullptr);
    run->windowMade = w != nullptr;
    if (w) {
        SetClipboardText(w, "to be emptied");
        run->textBefore = ::IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
        EmptyClipboardOf(w);
        run->textAfter = ::IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
        // Emptying makes the window that opened the clipboard its owner.
        run->ownerAfter = ::GetClipboardOwner() == w ? 1 : 0;
        ::DestroyWindow(w);
    }
    ::CloseDesktop(desk);
    return 0;
}

TEST(SystemToolsWin32, EmptyClipboardOfAWindow)
{
    HWINSTA shared = ::GetProcessWindowStation();
    HWINSTA own = ::CreateWindowStationA(nullptr, 0, WINSTA_ALL_ACCESS, nullptr);
    if (!own)
        GTEST_SKIP() << "no window station of our own on this system";
    ASSERT_TRUE(::SetProcessWindowStation(own));
    ClipboardRun run = {0, 0, 1, 0};
    HANDLE t = ::CreateThread(nullptr, 0, EmptyOnPrivateStation, &run, 0, nullptr);
    DWORD rc = 1;
    if (t) {
        ::WaitForSingleObject(t, 10000);
        ::GetExitCodeThread(t, &rc);
        ::CloseHandle(t);
    }
    ::SetProcessWindowStation(shared);
    ::CloseWindowStation(own);
    ASSERT_EQ(rc, 0u);
    if (!run.windowMade)
        GTEST_SKIP() << "no windows on this display";
    EXPECT_EQ(run.textBefore, 1);
    EXPECT_EQ(run.textAfter, 0);
    EXPECT_EQ(run.ownerAfter, 1);
}

} // namespace
