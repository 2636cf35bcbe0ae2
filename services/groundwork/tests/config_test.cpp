// The configuration store against the real (Wine) registry.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/clients.h"
#include "services/groundwork/configobject.h"

namespace {

const char kSection[] = "\\GroundworkTest";
const char kSectionPath[] = "Software\\Korvel\\Verdanix\\3\\GroundworkTest";
const char kWorkDirPath[] = "Software\\Korvel\\Verdanix\\3\\WorkingDirectories";
const char kDontShowPath[] = "Software\\Korvel\\Verdanix\\3\\DontShowDialogs";

void DeleteTree(HKEY root, const char* path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char sub[260];
        DWORD n = sizeof sub;
        while (RegEnumKeyExA(key, 0, sub, &n, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
            std::string child = std::string(path) + "\\" + sub;
            DeleteTree(root, child.c_str());
            n = sizeof sub;
        }
        RegCloseKey(key);
    }
    RegDeleteKeyA(root, path);
}

// The raw registry value: type and bytes; false when missing.
bool Raw(HKEY root, const char* path, const char* name, DWORD& type, std::string& bytes)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buf[4096];
    DWORD size = sizeof buf;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    bytes.assign(buf, size);
    return true;
}

void PutRaw(HKEY root, const char* path, const char* name, DWORD type, const void* data, DWORD size)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

class ConfigStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "config test";
        DeleteTree(HKEY_CURRENT_USER, kSectionPath);
        ASSERT_EQ(m_config.Create(&m_block), 1) << "are Groundwork and Facekit registered?";
    }
    void TearDown() override
    {
        m_config.Release();
        DeleteTree(HKEY_CURRENT_USER, kSectionPath);
        CoUninitialize();
    }

    ClientBlock m_block;
    CVerdanixConfigClient m_config;
};

TEST_F(ConfigStore, TypedValuesRoundTripThroughTheRegistry)
{
    EXPECT_EQ(m_config.SetString(kSection, "Text", "hello"), 0u);
    EXPECT_EQ(m_config.SetInt(kSection, "Number", -42), 0u);
    std::string thousand(1000, '\0');
    for (size_t i = 0; i < thousand.size(); ++i)
        thousand[i] = static_cast<char>(i * 13);
    CParamValue blob;
    blob.SetData(thousand.data(), 1000);
    EXPECT_EQ(m_config.SetValue(kSection, "Blob", 0, blob), 0u);

    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kSectionPath, "Text", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw, std::string("hello", 6)) << "stored with its terminator";
    ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kSectionPath, "Number", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kSectionPath, "Blob", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(raw, thousand);

    CParamValue v;
    ASSERT_EQ(m_config.GetValue(kSection, "Text", 0, v), 0u);
    EXPECT_EQ(v.GetType(), PARAM_TEXT);
    EXPECT_STREQ(v.GetText(), "hello");
    ASSERT_EQ(m_config.GetValue(kSection, "Number", 0, v), 0u);
    EXPECT_EQ(v.GetType(), PARAM_INT);
    EXPECT_EQ(v.GetIntValue(), -42);
    ASSERT_EQ(m_config.GetValue(kSection, "Blob", 0, v), 0u);
    ASSERT_EQ(v.GetType(), PARAM_BLOB);
    ASSERT_EQ(v.GetLength(), 1000u);
    EXPECT_EQ(0, std::memcmp(v.GetData(), thousand.data(), 1000));

    // Four binary bytes stay a blob, not a number.
    PutRaw(HKEY_CURRENT_USER, kSectionPath, "Four", REG_BINARY, "\x01\x02\x03\x04", 4);
    ASSERT_EQ(m_config.GetValue(kSection, "Four", 0, v), 0u);
    EXPECT_EQ(v.GetType(), PARAM_BLOB);
    EXPECT_EQ(v.GetLength(), 4u);

    ASSERT_EQ(m_config.GetValue(kSection, "Missing", 0, v), 0u);
    EXPECT_EQ(v.GetType(), PARAM_EMPTY);
    EXPECT_TRUE(m_config.GetString(kSection, "Number").IsEqual(""));
    EXPECT_EQ(m_config.GetInt(kSection, "Text"), 0);
}

TEST_F(ConfigStore, TextsOfMoreThan259CharactersDoNotRead)
{
    m_config.SetString(kSection, "Long259", std::string(259, 'x').c_str());
    m_config.SetString(kSection, "Long260", std::string(260, 'y').c_str());
    EXPECT_EQ(std::string(m_config.GetString(kSection, "Long259").GetText()), std::string(259, 'x'));
    CParamValue v;
    m_config.GetValue(kSection, "Long260", 0, v);
    EXPECT_EQ(v.GetType(), PARAM_EMPTY);
}

TEST_F(ConfigStore, AFailedWriteIsReported)
{
    CParamValue empty;
    EXPECT_EQ(m_config.SetValue(kSection, "Nothing", 0, empty), 1u) << "type 0 is refused";
    DWORD type;
    std::string raw;
    EXPECT_FALSE(Raw(HKEY_CURRENT_USER, kSectionPath, "Nothing", type, raw));
}

TEST_F(ConfigStore, ExistsDeleteAndTheMachineRoot)
{
    m_config.SetInt(kSection, "Here", 1);
    EXPECT_EQ(m_config.ValueExists(kSection, "Here"), 1);
    EXPECT_EQ(m_config.ValueExists(kSection, "NotHere"), 0);
    m_config.DeleteValue(kSection, "Here");
    EXPECT_EQ(m_config.ValueExists(kSection, "Here"), 0);

    PutRaw(HKEY_LOCAL_MACHINE, kSectionPath, "Machine", REG_SZ, "from HKLM", 10);
    EXPECT_TRUE(m_config.GetString(kSection, "Machine", CONFIG_ROOT_MACHINE).IsEqual("from HKLM"));
    EXPECT_TRUE(m_config.GetString(kSection, "Machine").IsEqual("")) << "not under the user's root";
    DeleteTree(HKEY_LOCAL_MACHINE, kSectionPath);
}

TEST_F(ConfigStore, DontShowAnswersAndTheirReset)
{
    m_config.SetDontShow("GroundworkTest_Box", 1);
    DWORD type = 0;
    std::string raw;
    ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kDontShowPath, "GroundworkTest_Box", type, raw));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(m_config.GetDontShow("GroundworkTest_Box"), 1);
    CParamList none;
    EXPECT_EQ(m_config.Call(VERDANIXCONFIGCMD_RESETDONTSHOW, 0, &none), 0u);
    EXPECT_FALSE(Raw(HKEY_CURRENT_USER, kDontShowPath, "GroundworkTest_Box", type, raw));
    EXPECT_EQ(m_config.GetDontShow("GroundworkTest_Box"), 0);
    CParamList again; // no section left: still 0
    EXPECT_EQ(m_config.Call(VERDANIXCONFIGCMD_RESETDONTSHOW, 0, &again), 0u);
}

TEST_F(ConfigStore, AutostartEntryIsQuoted)
{
    const CTextBuf saved = m_config.GetString("", "ClientDirectory");
    struct {
        const char* folder; // nullptr: value missing
        const char* entry;
    } cases[] = {
        {"C:/Program Files/Verdanix/", "\"C:\\Program Files\\Verdanix\\Trayhost.exe\" /booting"},
        {nullptr, "\"Trayhost.exe\" /booting"},
    };
    for (const auto& c : cases) {
        if (c.folder)
            m_config.SetString("", "ClientDirectory", c.folder);
        else
            m_config.DeleteValue("", "ClientDirectory");
        EXPECT_EQ(m_config.SetAutostart(1), 0u);
        DWORD type = 0;
        std::string raw;
        ASSERT_TRUE(Raw(HKEY_CURRENT_USER, kAutostartKeyPath, "Trayhost", type, raw));
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_STREQ(raw.c_str(), c.entry);
        CParamList list;
        EXPECT_EQ(m_config.Call(VERDANIXCONFIGCMD_GETAUTOSTART, 0, &list), 1u);
    }
    EXPECT_EQ(m_config.SetAutostart(0), 0u);
    CParamList list;
    EXPECT_EQ(m_config.Call(VERDANIXCONFIGCMD_GETAUTOSTART, 0, &list), 0u);
    if (!saved.IsEmpty())
        m_config.SetString("", "ClientDirectory", saved.GetText());
}

TEST_F(ConfigStore, WorkingFolderList)
{
    DeleteTree(HKEY_CURRENT_USER, kWorkDirPath);
    PutRaw(HKEY_CURRENT_USER, kWorkDirPath, "0", REG_SZ, "C:/a/", 6);
    PutRaw(HKEY_CURRENT_USER, kWorkDirPath, "2", REG_SZ, "C:/c/", 6);
    PutRaw(HKEY_CURRENT_USER, kWorkDirPath, "9", REG_DWORD, "\x01\0\0\0", 4);
    CParamList add;
    add.SetString(VERDANIXCONFIGKEY_FOLDER, "C:/b/");
    EXPECT_EQ(m_config.Call(VERDANIXCONFIGCMD_ADDWORKDIR, 0, &add), 0u);
    EXPECT_TRUE(add.GetString(VERDANIXCONFIGKEY_RESULT).IsEqual("1")) << "the first free number";
    EXPECT_TRUE(m_config.GetWorkingDirectory("1").IsEqual("C:/b/"));
    EXPECT_TRUE(m_config.GetWorkingDirectory("9").IsEqual("")) << "not a string";
    EXPECT_TRUE(m_config.GetWorkingDirectory("7").IsEqual("")) << "missing";

    CTextBufArray names;
    names.Add(CTextBuf("stale"));
    EXPECT_EQ(m_config.ListWorkingDirectories(names), 0u);
    ASSERT_EQ(names.GetCount(), 4);
    int seen = 0;
    for (int i = 0; i < names.GetCount(); ++i) {
        for (const char* n : {"0", "1", "2", "9"})
            seen += names.ElementAt(i)->IsEqual(n);
    }
    EXPECT_EQ(seen, 4);

    EXPECT_EQ(m_config.RemoveWorkingDirectory("0"), 0u);
    EXPECT_TRUE(m_config.GetWorkingDirectory("0").IsEqual(""));
    DeleteTree(HKEY_CURRENT_USER, kWorkDirPath);
    EXPECT_EQ(m_config.ListWorkingDirectories(names), 0u);
    EXPECT_EQ(names.GetCount(), 0);
}

// Two callers adding at the same moment (as the main program and a module in
// another process may) each get a number of their own, and every folder stays
// listed.
TEST_F(ConfigStore, ConcurrentAddsKeepEveryFolder)
{
    DeleteTree(HKEY_CURRENT_USER, kWorkDirPath);
    const int kPerThread = 40;
    std::vector<std::string> names[2];
    auto adder = [&](int t) {
        CoInitialize(nullptr);
        CVerdanixConfigClient config;
        if (config.Create(&m_block) == 1) {
            for (int i = 0; i < kPerThread; ++i) {
                CParamList add;
                add.SetString(200, ("C:/w" + std::to_string(t) + "_" + std::to_string(i) + "/").c_str());
                if (config.Call(VERDANIXCONFIGCMD_ADDWORKDIR, 0, &add) == 0)
                    names[t].push_back(add.GetString(0).GetText());
            }
            config.Release();
        }
        CoUninitialize();
    };
    std::thread a(adder, 0), b(adder, 1);
    a.join();
    b.join();
    ASSERT_EQ(names[0].size() + names[1].size(), 2u * kPerThread);
    std::set<std::string> distinct;
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            distinct.insert(names[t][i]);
            EXPECT_TRUE(m_config.GetWorkingDirectory(names[t][i].c_str())
                            .IsEqual(("C:/w" + std::to_string(t) + "_" + std::to_string(i) + "/").c_str()))
                << "entry " << names[t][i] << " was taken by the other caller";
        }
    }
    EXPECT_EQ(distinct.size(), 2u * kPerThread);
    DeleteTree(HKEY_CURRENT_USER, kWorkDirPath);
}

TEST_F(ConfigStore, CommandsBeforeInitAreRefused)
{
    CVerdanixConfigClient raw;
    ASSERT_EQ(raw.CreateObject(), 1);
    CParamList list;
    list.SetString(VERDANIXCONFIGKEY_SECTION, kSection);
    list.SetString(VERDANIXCONFIGKEY_NAME, "x");
    EXPECT_EQ(raw.Call(VERDANIXCONFIGCMD_READ, 0, &list), 0u);
    EXPECT_EQ(raw.LastCallFailed(), 1);
}

} // namespace
