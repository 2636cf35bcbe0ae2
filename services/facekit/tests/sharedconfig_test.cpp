// SharedConfigObject over real COM and the real (Wine) registry: every type
// written and read back, the 259-character limit, the root override, the
// tests and deletions, and what happens before the store is opened. Each
// test works below a key of its own, removed afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/modulebase.h"
#include "services/facekit/tests/facekit_test_support.h"

#include <shlwapi.h>

using namespace facekit_test;

namespace {

// Each test gets its own key below this one: test programs run side by side.
const char kTestRoot[] = "Software\\Korvel\\FacekitTests";
const char kSection[] = "\\Section";
const uint32_t kUser = 0x80000001u;
const uint32_t kMachine = 0x80000002u;

class SharedConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = std::string(kTestRoot) + "\\" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_pszBase = m_base.c_str();
        ::SHDeleteKeyA(HKEY_CURRENT_USER, m_pszBase);
        ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, m_pszBase);
        m_block = MakeBlock("Facekit store");
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Facekit registered?";
    }
    void TearDown() override
    {
        m_client.Release();
        ::SHDeleteKeyA(HKEY_CURRENT_USER, m_pszBase);
        ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, m_pszBase);
        // The common parent goes with the last test that leaves it empty.
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kTestRoot);
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kTestRoot);
    }

    uint32_t Open(uint32_t root = kUser, const char* base = nullptr)
    {
        if (!base)
            base = m_pszBase;
        CParamList list;
        list.SetDword(SHAREDCONFIGKEY_ROOT, root);
        list.SetString(SHAREDCONFIGKEY_BASEPATH, base);
        return Send(SHAREDCONFIGCMD_OPEN, list);
    }
    static CParamList Address(const char* name, const char* section = kSection, uint32_t root = 0)
    {
        CParamList list;
        list.SetString(SHAREDCONFIGKEY_SECTION, section);
        list.SetString(SHAREDCONFIGKEY_NAME, name);
        // The override as a 32-bit signed value, the opened root (Open) as an
        // unsigned one: callers use either.
        if (root)
            list.SetInt(SHAREDCONFIGKEY_ROOT, static_cast<int32_t>(root));
        return list;
    }
    uint32_t Write(const char* name, const CParamValue& value, uint32_t root = 0)
    {
        CParamList list = Address(name, kSection, root);
        list.SetValue(SHAREDCONFIGKEY_VALUE, value);
        return Send(SHAREDCONFIGCMD_WRITE, list);
    }
    // READ: the answer, and the value of key 200 into out.
    uint32_t Read(const char* name, CParamValue& out, uint32_t root = 0,
                  const char* section = kSection)
    {
        CParamList list = Address(name, section, root);
        uint32_t answer = Send(SHAREDCONFIGCMD_READ, list);
        EXPECT_TRUE(list.HasKey(SHAREDCONFIGKEY_VALUE)) << "key 200 is always there";
        list.Lookup(out, SHAREDCONFIGKEY_VALUE);
        return answer;
    }
    uint32_t Exists(const char* name, uint32_t root = 0)
    {
        CParamList list = Address(name, kSection, root);
        return Send(SHAREDCONFIGCMD_EXISTS, list);
    }
    uint32_t Send(uint32_t command, CParamList& list)
    {
        uint32_t answer = m_client.Call(command, 0, &list);
        EXPECT_EQ(m_client.LastCallFailed(), 0) << command;
        return answer;
    }

    // Raw registry access, to see what the store really wrote and to plant
    // values it would not write itself.
    bool RawSet(HKEY root, const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key;
        std::string path = std::string(m_pszBase) + kSection;
        if (::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr) != ERROR_SUCCESS)
            return false;
        LONG rc = ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    bool RawGet(const char* name, DWORD& type, std::vector<BYTE>& data)
    {
        HKEY key;
        std::string path = std::string(m_pszBase) + kSection;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        DWORD size = 0;
        LONG rc = ::RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (rc == ERROR_SUCCESS) {
            data.assign(size, 0);
            rc = ::RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
            data.resize(size);
        }
        ::RegCloseKey(key);
        return rc == ERROR_SUCCESS;
    }
    static bool KeyExists(HKEY root, const std::string& path)
    {
        HKEY key;
        if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        ::RegCloseKey(key);
        return true;
    }

    std::string m_base;
    const char* m_pszBase = nullptr; // this test's base path
    ClientBlock m_block;
    Client m_client{CLSID_SharedConfigObject, IID_ISharedConfigObject};
};

TEST_F(SharedConfig, EveryTypeComesBackAsItsRegistryTypeGives)
{
    ASSERT_EQ(Open(), 0u);

    CParamValue text;
    text.SetString("C:/Program Files/Verdanix/");
    CParamValue number;
    number.SetInt(-123456);
    std::vector<uint8_t> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    CParamValue blob;
    blob.SetData(bytes.data(), static_cast<int>(bytes.size()));

    EXPECT_EQ(Write("Text", text), 0u);
    EXPECT_EQ(Write("Number", number), 0u);
    EXPECT_EQ(Write("Blob", blob), 0u);

    // What the registry holds.
    DWORD type = 0;
    std::vector<BYTE> raw;
    ASSERT_TRUE(RawGet("Text", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data())),
              "C:/Program Files/Verdanix/");
    EXPECT_EQ(raw.size(), std::strlen("C:/Program Files/Verdanix/") + 1) << "with its NUL";
    ASSERT_TRUE(RawGet("Number", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    ASSERT_TRUE(RawGet("Blob", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(raw.size(), 1000u);

    // What comes back.
    CParamValue out;
    EXPECT_EQ(Read("Text", out), 0u);
    EXPECT_EQ(out.GetType(), PARAM_TEXT);
    EXPECT_STREQ(out.GetText(), "C:/Program Files/Verdanix/");
    EXPECT_EQ(Read("Number", out), 0u);
    EXPECT_EQ(out.GetType(), PARAM_INT);
    EXPECT_EQ(out.GetIntValue(), -123456);
    EXPECT_EQ(Read("Blob", out), 0u);
    EXPECT_EQ(out.GetType(), PARAM_BLOB);
    ASSERT_EQ(out.GetLength(), 1000u);
    EXPECT_EQ(std::memcmp(out.GetData(), bytes.data(), 1000), 0);
}

TEST_F(SharedConfig, FourBinaryBytesComeBackAsABlobNotANumber)
{
    ASSERT_EQ(Open(), 0u);
    const uint8_t four[4] = {1, 2, 3, 4};
    ASSERT_TRUE(RawSet(HKEY_CURRENT_USER, "Four", REG_BINARY, four, 4));
    CParamValue out;
    EXPECT_EQ(Read("Four", out), 0u);
    EXPECT_EQ(out.GetType(), PARAM_BLOB);
    ASSERT_EQ(out.GetLength(), 4u);
    EXPECT_EQ(std::memcmp(out.GetData(), four, 4), 0);
}

TEST_F(SharedConfig, OtherRegistryTypesAndMissingValuesReadAsEmpty)
{
    ASSERT_EQ(Open(), 0u);
    const char multi[] = "a\0b\0";
    ASSERT_TRUE(RawSet(HKEY_CURRENT_USER, "Multi", REG_MULTI_SZ, multi, sizeof multi));
    ASSERT_TRUE(RawSet(HKEY_CURRENT_USER, "Expand", REG_EXPAND_SZ, "%TEMP%", 7));
    for (const char* name : {"Multi", "Expand", "Missing"}) {
        CParamValue out;
        out.SetInt(99);
        EXPECT_EQ(Read(name, out), 1u) << name;
        EXPECT_EQ(out.GetType(), PARAM_EMPTY) << name;
    }
    CParamValue out;
    EXPECT_EQ(Read("Text", out, 0, "\\NoSuchSection"), 1u);
    EXPECT_EQ(out.GetType(), PARAM_EMPTY);
}

TEST_F(SharedConfig, TextsOfUpTo259CharactersAreRead)
{
    ASSERT_EQ(Open(), 0u);
    CParamValue v259, v260;
    v259.SetString(std::string(259, 'x').c_str());
    v260.SetString(std::string(260, 'y').c_str());
    EXPECT_EQ(Write("Long259", v259), 0u);
    EXPECT_EQ(Write("Long260", v260), 0u) << "writing has no limit";

    CParamValue out;
    EXPECT_EQ(Read("Long259", out), 0u);
    EXPECT_EQ(out.GetType(), PARAM_TEXT);
    EXPECT_EQ(std::string(out.GetText()), std::string(259, 'x'));
    EXPECT_EQ(Read("Long260", out), 1u);
    EXPECT_EQ(out.GetType(), PARAM_EMPTY);
    EXPECT_EQ(Exists("Long260"), 1u) << "a value too big for the buffer still exists";
}

TEST_F(SharedConfig, TextsStoredWithoutTheirNulAreTerminated)
{
    ASSERT_EQ(Open(), 0u);
    struct Case {
        const char* name;
        size_t length;
        uint32_t answer;
    } cases[] = {{"Short", 5, 0}, {"Exact259", 259, 0}, {"Exact260", 260, 1}};
    for (const Case& c : cases) {
        std::string raw(c.length, 'q');
        ASSERT_TRUE(RawSet(HKEY_CURRENT_USER, c.name, REG_SZ, raw.data(),
                           static_cast<DWORD>(raw.size())));
        CParamValue out;
        EXPECT_EQ(Read(c.name, out), c.answer) << c.name;
        if (c.answer == 0) {
            ASSERT_EQ(out.GetType(), PARAM_TEXT) << c.name;
            EXPECT_EQ(std::string(out.GetText()), raw) << c.name;
        } else {
            EXPECT_EQ(out.GetType(), PARAM_EMPTY) << c.name;
        }
    }
}

TEST_F(SharedConfig, RootOverrideReadsTheMachineValues)
{
    ASSERT_EQ(Open(), 0u);
    ASSERT_TRUE(RawSet(HKEY_LOCAL_MACHINE, "Language", REG_SZ, "DE", 3));
    CParamValue out;
    EXPECT_EQ(Read("Language", out), 1u) << "not under the opened user root";
    EXPECT_EQ(Read("Language", out, kMachine), 0u);
    EXPECT_STREQ(out.GetText(), "DE");
    EXPECT_EQ(Exists("Language", kMachine), 1u);
    EXPECT_EQ(Exists("Language"), 0u);

    // A write with the override lands under the machine root.
    CParamValue number;
    number.SetInt(1);
    EXPECT_EQ(Write("Debug", number, kMachine), 0u);
    EXPECT_EQ(Read("Debug", out, kMachine), 0u);
    EXPECT_EQ(out.GetIntValue(), 1);
    EXPECT_EQ(Exists("Debug"), 0u);
}

TEST_F(SharedConfig, MachineValuesReadThroughAReadOnlyKey)
{
    // A key that grants everyone read access only: what a limited user sees
    // of the machine-wide values.
    ASSERT_TRUE(RawSet(HKEY_LOCAL_MACHINE, "Language", REG_SZ, "FR", 3));
    HKEY key;
    std::string path = std::string(m_pszBase) + kSection;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    BYTE aclBuffer[256];
    PACL acl = reinterpret_cast<PACL>(aclBuffer);
    ASSERT_TRUE(::InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION));
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                           &everyone));
    ASSERT_TRUE(::AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone));
    ASSERT_TRUE(::SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
    ASSERT_EQ(::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
    ::RegCloseKey(key);
    ::FreeSid(everyone);

    HKEY full = nullptr;
    bool enforced =
        ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &full) != ERROR_SUCCESS;
    if (full)
        ::RegCloseKey(full);

    ASSERT_EQ(Open(), 0u);
    CParamValue out;
    EXPECT_EQ(Read("Language", out, kMachine), 0u);
    EXPECT_STREQ(out.GetText(), "FR");
    EXPECT_EQ(Exists("Language", kMachine), 1u);

    // Give the key full access back so that it can be removed.
    HKEY restore;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, WRITE_DAC, &restore) ==
        ERROR_SUCCESS) {
        SECURITY_DESCRIPTOR open;
        ::InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
        ::SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
        ::RegSetKeySecurity(restore, DACL_SECURITY_INFORMATION, &open);
        ::RegCloseKey(restore);
    }
    if (!enforced)
        GTEST_SKIP() << "this registry does not enforce key access rights";
}

TEST_F(SharedConfig, ExistsAndDeleteValue)
{
    ASSERT_EQ(Open(), 0u);
    CParamValue v;
    v.SetString("");
    ASSERT_EQ(Write("Empty", v), 0u);
    EXPECT_EQ(Exists("Empty"), 1u);
    EXPECT_EQ(Exists("Nothing"), 0u);

    CParamList list = Address("Empty");
    EXPECT_EQ(Send(SHAREDCONFIGCMD_DELETEVALUE, list), 0u);
    EXPECT_EQ(Exists("Empty"), 0u);
    list = Address("Empty");
    EXPECT_EQ(Send(SHAREDCONFIGCMD_DELETEVALUE, list), 0u) << "deleting again answers 0 too";
}

TEST_F(SharedConfig, DeleteKeyRemovesTheBaseKeyUnlessItHasSubkeys)
{
    CParamValue v;
    v.SetInt(5);
    // The base with a section below: the platform refuses to delete it.
    ASSERT_EQ(Open(), 0u);
    ASSERT_EQ(Write("Five", v), 0u);
    CParamList list;
    EXPECT_EQ(Send(SHAREDCONFIGCMD_DELETEKEY, list), 0u);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, m_pszBase));

    // The section itself as base: it holds only values and goes.
    std::string sectionPath = std::string(m_pszBase) + kSection;
    ASSERT_EQ(Open(kUser, sectionPath.c_str()), 0u);
    list = CParamList();
    EXPECT_EQ(Send(SHAREDCONFIGCMD_DELETEKEY, list), 0u);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sectionPath));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, m_pszBase));
}

TEST_F(SharedConfig, CommandsBeforeOpenFail)
{
    CParamValue v;
    v.SetString("planted");
    ASSERT_TRUE(RawSet(HKEY_CURRENT_USER, "Planted", REG_SZ, "planted", 8));

    // Even with a root in key 300 and the whole path as section, nothing
    // reaches the registry before the store is opened.
    const std::string full = std::string(m_pszBase) + kSection;
    CParamValue out;
    EXPECT_EQ(Read("Planted", out, kUser, full.c_str()), 1u);
    EXPECT_EQ(out.GetType(), PARAM_EMPTY);
    CParamList list = Address("Planted", full.c_str(), kUser);
    EXPECT_EQ(Send(SHAREDCONFIGCMD_EXISTS, list), 0u);
    list = Address("New", full.c_str(), kUser);
    list.SetValue(SHAREDCONFIGKEY_VALUE, v);
    EXPECT_EQ(Send(SHAREDCONFIGCMD_WRITE, list), 1u);
    DWORD type;
    std::vector<BYTE> raw;
    EXPECT_FALSE(RawGet("New", type, raw));
    list = Address("Planted", full.c_str(), kUser);
    EXPECT_EQ(Send(SHAREDCONFIGCMD_DELETEVALUE, list), 0u);
    EXPECT_TRUE(RawGet("Planted", type, raw)) << "nothing deleted";
    list = CParamList();
    EXPECT_EQ(Send(SHAREDCONFIGCMD_DELETEKEY, list), 0u);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, m_pszBase));

    // Once opened, the same value reads.
    ASSERT_EQ(Open(), 0u);
    EXPECT_EQ(Read("Planted", out), 0u);
    EXPECT_STREQ(out.GetText(), "planted");
}

TEST_F(SharedConfig, FailedWritesAnswerOne)
{
    ASSERT_EQ(Open(), 0u);
    CParamValue empty;
    EXPECT_EQ(Write("Nothing", empty), 1u) << "type 0 is refused";
    CParamList missing = Address("NoValue");
    EXPECT_EQ(Send(SHAREDCONFIGCMD_WRITE, missing), 1u) << "no key 200";
    CParamValue v;
    v.SetInt(1);
    EXPECT_EQ(Write("BadRoot", v, 0x1234u), 1u) << "a root that is no key";
    DWORD type;
    std::vector<BYTE> raw;
    EXPECT_FALSE(RawGet("Nothing", type, raw));
    EXPECT_FALSE(RawGet("NoValue", type, raw));
}

TEST_F(SharedConfig, InlineTypesAreStoredAsEmptyBinaryValues)
{
    ASSERT_EQ(Open(), 0u);
    CParamValue b;
    b.SetByte(7);
    EXPECT_EQ(Write("Byte", b), 0u);
    DWORD type = 0;
    std::vector<BYTE> raw(1, 0xAA);
    ASSERT_TRUE(RawGet("Byte", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(raw.size(), 0u);
    CParamValue out;
    EXPECT_EQ(Read("Byte", out), 0u);
    EXPECT_EQ(out.GetType(), PARAM_BLOB);
    EXPECT_EQ(out.GetLength(), 0u);
}

TEST_F(SharedConfig, TheEmptySectionAddressesTheBaseKey)
{
    ASSERT_EQ(Open(), 0u);
    CParamList list;
    list.SetString(SHAREDCONFIGKEY_SECTION, "");
    list.SetString(SHAREDCONFIGKEY_NAME, "AtRoot");
    CParamValue v;
    v.SetString("root value");
    list.SetValue(SHAREDCONFIGKEY_VALUE, v);
    EXPECT_EQ(Send(SHAREDCONFIGCMD_WRITE, list), 0u);
    HKEY key;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, m_pszBase, 0, KEY_READ, &key), ERROR_SUCCESS);
    char text[32] = {0};
    DWORD size = sizeof text - 1, type = 0;
    EXPECT_EQ(::RegQueryValueExA(key, "AtRoot", nullptr, &type, reinterpret_cast<BYTE*>(text),
                                 &size),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    EXPECT_STREQ(text, "root value");
}

} // namespace
