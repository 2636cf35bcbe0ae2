// The report on this machine, in this process, against the registered
// modules: every class of the suite created, initialised and released, the
// installation folder's files with their real sizes and versions; an
// unregistered class, a damaged module file and a refused initialisation
// each reported and counted; file sizes beyond 4 GiB through the size seam.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "common/classids.h"
#include "common/regtools.h"
#include "common/systools.h"
#include "diagnostics/checkup/checkupsystem.h"
#include "diagnostics/checkup/tests/expectedreport.h"
#include "testing/scratchfolder.h"
#include "testing/testmodule/testmod.h"

namespace {

const char kKey[] = "Software\\Korvel\\Verdanix\\3";

// Classes of the test only: one registered nowhere, one registered here
// over a damaged copy of a module file.
const CLSID kUnregistered = {0x5f0c1e70, 0x33a1, 0x4d0e, {0x9b, 0x51, 0x2c, 0x7d, 0x10, 0x4e, 0x61, 0x01}};
const CLSID kDamaged = {0x5f0c1e71, 0x33a1, 0x4d0e, {0x9b, 0x51, 0x2c, 0x7d, 0x10, 0x4e, 0x61, 0x01}};
const char kDamagedKey[] = "CLSID\\{5F0C1E71-33A1-4D0E-9B51-2C7D104E6101}";

struct Recording {
    std::string text; // lines ending in CR LF, as the dialog keeps them
    std::vector<std::string> statuses;
};

uint32_t Record(uint32_t kind, uint32_t text, uint32_t user, uint32_t)
{
    Recording* r = reinterpret_cast<Recording*>(static_cast<uintptr_t>(user));
    const char* line = reinterpret_cast<const char*>(static_cast<uintptr_t>(text));
    if (kind == REPORT_STATUS)
        r->statuses.push_back(line);
    else
        r->text += std::string(line) + "\r\n";
    return 0;
}

int RowOf(const std::string& name)
{
    for (int i = 0; i < DIAG_MODULE_ROWS; ++i) {
        if (name == kDiagnosticsModules[i].logName)
            return i;
    }
    return -1;
}

// The system with some rows bound to other classes and some sizes made up.
class CTestHost : public CSystemDiagnosticsHost {
public:
    std::map<int, std::function<std::unique_ptr<CModuleProbe>()>> probes;
    std::map<std::string, int64_t> sizes;

    std::unique_ptr<CModuleProbe> MakeProbe(int row) override
    {
        if (probes.count(row))
            return probes[row]();
        return CSystemDiagnosticsHost::MakeProbe(row);
    }
    int64_t GetFileSize(const CTextBuf& path) override
    {
        if (sizes.count(path.GetText()))
            return sizes[path.GetText()];
        return CSystemDiagnosticsHost::GetFileSize(path);
    }
};

class CheckupSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("checkup", &m_dir, &m_folder));
        ASSERT_TRUE(MakeScratchFolder("checkupbad", &m_badDir, &m_badFolder));
        m_bin = GetHostFolder().GetText();
        namespace fs = std::filesystem;
        fs::copy_file(expected::Native(m_bin + "Cipher.dll"), m_dir / "Cipher.dll");
        fs::copy_file(expected::Native(m_bin + "CipherResEN.DLL"), m_dir / "CipherResEN.DLL");
        std::ofstream(m_dir / "readme.txt") << "read me";
        std::ofstream(m_dir / "xdll") << "no library";
        std::ofstream(m_dir / "plain.dll") << "no version resource";
        fs::create_directory(m_dir / "sub");
        std::ofstream(m_dir / "sub" / "inner.dll") << "not listed";
        m_hadValue = ReadRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_oldValue) != 0;
        // As an installer writes it: the system's form, no final separator.
        m_value = expected::Native(m_folder.substr(0, m_folder.size() - 1));
        ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_value.c_str()));
    }
    void TearDown() override
    {
        if (m_hadValue)
            WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_oldValue.GetText());
        else
            DeleteValue();
        DeleteRegistryTree(HKEY_CLASSES_ROOT, kDamagedKey);
        RemoveScratchFolder(m_dir);
        RemoveScratchFolder(m_badDir);
    }
    void DeleteValue()
    {
        HKEY key = nullptr;
        if (OpenRegistryKey(HKEY_CURRENT_USER, kKey, &key)) {
            ::RegDeleteValueA(key, "ClientDirectory");
            CloseRegistryKey(key);
        }
    }
    Recording Run(CDiagnosticsHost* host = nullptr)
    {
        Recording r;
        ReportCallback sink = {&Record, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&r)), 0};
        if (host)
            RunDiagnostics(&sink, *host);
        else
            RunDiagnostics(&sink);
        return r;
    }

    std::filesystem::path m_dir, m_badDir;
    std::string m_folder, m_badFolder, m_bin, m_value;
    bool m_hadValue = false;
    CTextBuf m_oldValue;
};

TEST_F(CheckupSystem, EveryRegisteredModuleIsCreatedAndReported)
{
    const std::vector<expected::Row> rows = expected::AllRows(m_bin);
    const Recording r = Run();
    EXPECT_EQ(r.text, expected::Report(m_bin, m_value, m_folder, rows));
    for (const expected::Row& row : rows)
        EXPECT_TRUE(row.init) << "not built: " << row.modulePath;
    EXPECT_NE(r.text.find("\r\n0 Error(s)\r\n\r\nEnd of Report\r\n"), std::string::npos);
    ASSERT_FALSE(r.statuses.empty());
    EXPECT_EQ(r.statuses.front(), "Running Verdanix Diagnostics");
    EXPECT_EQ(r.statuses.back(), "Verdanix Diagnostics complete");
}

TEST_F(CheckupSystem, FailingObjectsAreCountedAndLargeSizesPrinted)
{
    // A module file cut short after its headers: the class is registered,
    // its library cannot be loaded.
    std::vector<char> head(4096);
    std::ifstream(expected::Native(m_bin + "Cipher.dll"), std::ios::binary).read(head.data(), head.size());
    std::ofstream(m_badDir / "Damaged.dll", std::ios::binary).write(head.data(), head.size());
    HKEY key = nullptr;
    ASSERT_TRUE(CreateRegistryKey(HKEY_CLASSES_ROOT, (std::string(kDamagedKey) + "\\InprocServer32").c_str(), &key));
    const std::string damaged = expected::Native(m_badFolder + "Damaged.dll");
    ::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(damaged.c_str()),
                     static_cast<DWORD>(damaged.size() + 1));
    ::RegSetValueExA(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>("Apartment"), 10);
    CloseRegistryKey(key);

    CTestHost host;
    host.probes[RowOf("Hash")] = [] { return MakeBoundProbe(kUnregistered, IID_IHashObject); };
    host.probes[RowOf("DH")] = [] { return MakeBoundProbe(kDamaged, IID_IDHObject); };
    // Its initialisation answers 20: created, then released and not counted
    // as initialised.
    host.probes[RowOf("Random")] = [] {
        return MakeBoundProbe(CLSID_TestmodFailObject, IID_ITestmodFailObject);
    };
    const std::string big = m_folder + "readme.txt";
    const std::string bigger = m_folder + "Cipher.dll";
    const std::string module = m_bin + "Kapsel.dll";
    host.sizes[big] = 2147483648LL;
    host.sizes[bigger] = 5368709120LL;
    host.sizes[module] = 4294967295LL;

    std::vector<expected::Row> rows = expected::AllRows(m_bin);
    for (expected::Row& row : rows) {
        if (row.name == "Hash" || row.name == "DH" || row.name == "Random")
            row.init = false;
    }
    const Recording r = Run(&host);
    EXPECT_EQ(r.text, expected::Report(m_bin, m_value, m_folder, rows,
                                       {{big, 2147483648LL}, {bigger, 5368709120LL},
                                        {module, 4294967295LL}}));
    EXPECT_NE(r.text.find("readme.txt 2147483648 byte(s)\r\n"), std::string::npos);
    EXPECT_NE(r.text.find("Size    : 5368709120 byte(s)\r\n"), std::string::npos);
    EXPECT_NE(r.text.find("Hash:\r\nHash.API_IsInit() = FALSE\r\n\r\nPasswordHelper:"), std::string::npos);
    EXPECT_NE(r.text.find("DH:\r\nDH.API_IsInit() = FALSE\r\n\r\nHash:"), std::string::npos);
    EXPECT_NE(r.text.find("Random:\r\nRandom.API_IsInit() = FALSE\r\n\r\nSafe:"), std::string::npos);
}

TEST_F(CheckupSystem, InstallationFolderSettingRead)
{
    CSystemDiagnosticsHost host;
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string line; // after the ClientDirectory line
    };
    const std::string head = "[InstallDir]\r\n\r\nHKEY_CURRENT_USER\\Software\\Korvel\\Verdanix\\3::ClientDirectory = \"";
    const Case cases[] = {
        {"missing", [&] { DeleteValue(); }, "\"\r\nERROR: ClientDirectory is not set!\r\n"},
        {"not plain text",
         [&] {
             HKEY key = nullptr;
             CreateRegistryKey(HKEY_CURRENT_USER, kKey, &key);
             ::RegSetValueExA(key, "ClientDirectory", 0, REG_EXPAND_SZ,
                              reinterpret_cast<const BYTE*>("C:\\"), 4);
             CloseRegistryKey(key);
         },
         "\"\r\nERROR: ClientDirectory is not set!\r\n"},
        {"too long",
         [&] { WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", std::string(300, 'a').c_str()); },
         "\"\r\nERROR: ClientDirectory is not set!\r\n"},
        {"no folder",
         [&] { WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", (m_value + "\\none").c_str()); },
         m_value + "\\none\"\r\nERROR: Client directory is invalid.\r\n"},
        {"internal form", [&] { WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_folder.c_str()); },
         m_folder + "\"\r\n\r\nCipher.dll "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        Recording r;
        ReportCallback sink = {&Record, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&r)), 0};
        const int errors = LogInstallDir(&sink, host);
        EXPECT_EQ(r.text.substr(0, head.size() + c.line.size()), head + c.line);
        EXPECT_EQ(errors, c.line.find("ERROR") != std::string::npos ? 1 : 0);
    }
}

} // namespace
