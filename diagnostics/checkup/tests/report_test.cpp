// The diagnostics report against a made-up system: the whole layout as
// support reads it, the blocks' failure forms, the order of the module
// checks and the sink record's fields.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "diagnostics/checkup/report.h"

namespace {

struct Recording {
    std::vector<std::string> lines;
    std::vector<std::string> statuses;
    uint32_t user = 0, extra = 0;
    int calls = 0;
    std::string Text() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
};

uint32_t Record(uint32_t kind, uint32_t text, uint32_t user, uint32_t extra)
{
    // user is the recording itself; extra is checked by the test.
    Recording* r = reinterpret_cast<Recording*>(static_cast<uintptr_t>(user));
    const char* line = reinterpret_cast<const char*>(static_cast<uintptr_t>(text));
    ++r->calls;
    r->user = user;
    r->extra = extra;
    if (kind == REPORT_STATUS)
        r->statuses.push_back(line);
    else if (kind == REPORT_LINE)
        r->lines.push_back(line);
    return 0;
}

struct FakeFile {
    int64_t size;
    uint16_t version[4];
};

struct FakeHost;

struct FakeProbe : CModuleProbe {
    FakeProbe(FakeHost& h, int r) : host(h), row(r) {}
    ~FakeProbe() override;
    int Create() override;
    CTextBuf GetModulePath() override;
    CTextBuf GetPreferredResDLLPath() override;
    void Release() override;
    FakeHost& host;
    int row;
};

struct FakeHost : CDiagnosticsHost {
    uint32_t code = 0x20009;
    bool versionOk = true;
    WindowsVersionInfo info{2, 5, 0, (1034u << 16) | 2222u, "Service Pack 4"};
    bool dirSet = true;
    std::string dir = "C:\\Program Files\\Verdanix";
    std::string existingFolder = "C:/Program Files/Verdanix/";
    std::map<std::string, FakeFile> files;
    std::vector<std::string> listing; // in the file system's order
    std::map<int, std::pair<std::string, std::string>> objects; // row -> module, language library
    std::vector<std::string> events;
    int alive = 0, mostAlive = 0;

    uint32_t GetWindowsVersion() override { return code; }
    int GetVersionInfo(WindowsVersionInfo& out) override
    {
        if (versionOk)
            out = info;
        return versionOk;
    }
    CTextBuf GetExeDir() override { return CTextBuf("C:/Tools/"); }
    int ReadClientDirectory(CTextBuf& out) override
    {
        if (dirSet)
            out = dir.c_str();
        return dirSet;
    }
    int FolderExists(const CTextBuf& folder) override { return existingFolder == folder.GetText(); }
    void ListFiles(const CTextBuf& folder, std::vector<std::string>& out) override
    {
        events.push_back(std::string("list ") + folder.GetText());
        out = listing;
    }
    int FileExists(const CTextBuf& path) override { return files.count(path.GetText()) != 0; }
    int64_t GetFileSize(const CTextBuf& path) override
    {
        return files.count(path.GetText()) ? files[path.GetText()].size : -1;
    }
    void GetFileVersion(const CTextBuf& path, uint16_t parts[4]) override
    {
        for (int i = 0; i < 4; ++i)
            parts[i] = files.count(path.GetText()) ? files[path.GetText()].version[i] : 0;
    }
    std::unique_ptr<CModuleProbe> MakeProbe(int row) override
    {
        events.push_back("make " + std::to_string(row));
        if (++alive > mostAlive)
            mostAlive = alive;
        return std::unique_ptr<CModuleProbe>(new FakeProbe(*this, row));
    }
};

FakeProbe::~FakeProbe()
{
    host.events.push_back("gone " + std::to_string(row));
    --host.alive;
}
int FakeProbe::Create()
{
    host.events.push_back("create " + std::to_string(row));
    return host.objects.count(row) != 0;
}
CTextBuf FakeProbe::GetModulePath()
{
    host.events.push_back("path " + std::to_string(row));
    return CTextBuf(host.objects[row].first.c_str());
}
CTextBuf FakeProbe::GetPreferredResDLLPath()
{
    host.events.push_back("resdll " + std::to_string(row));
    return CTextBuf(host.objects[row].second.c_str());
}
void FakeProbe::Release() { host.events.push_back("release " + std::to_string(row)); }

// The lines between the first line first and the next line that equals
// until (exclusive).
std::string Section(const Recording& r, const std::string& first, const std::string& until)
{
    std::string text;
    bool in = false;
    for (const std::string& line : r.lines) {
        if (line == first)
            in = true;
        else if (in && line == until)
            break;
        if (in)
            text += line + "\n";
    }
    return text;
}

class Report : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.files["C:/Program Files/Verdanix/Cipher.dll"] = {2500, {3, 5, 0, 12}};
        host.files["C:/Program Files/Verdanix/CipherResEN.DLL"] = {3221225472LL, {3, 0, 0, 1}};
        host.files["C:/Program Files/Verdanix/readme.txt"] = {10, {0, 0, 0, 0}};
        host.files["C:/Program Files/Verdanix/xdll"] = {5, {0, 0, 0, 0}};
        host.files["C:/Program Files/Verdanix/Carrier.dll"] = {4096, {3, 0, 0, 1}};
        host.listing = {"C:/Program Files/Verdanix/xdll", "C:/Program Files/Verdanix/readme.txt",
                        "C:/Program Files/Verdanix/CipherResEN.DLL",
                        "C:/Program Files/Verdanix/Cipher.dll",
                        "C:/Program Files/Verdanix/Carrier.dll"};
        host.objects[0] = {"C:/Program Files/Verdanix/Carrier.dll",
                           "C:/Program Files/Verdanix/CarrierResEN.DLL"};
        host.objects[1] = {"C:/Program Files/Verdanix/Covermill.dll", ""};
    }
    void Run()
    {
        ReportCallback sink = {&Record, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&rec)), 77};
        RunDiagnostics(&sink, host);
    }
    FakeHost host;
    Recording rec;
};

TEST_F(Report, WholeLayout)
{
    Run();
    std::string expected =
        "Verdanix Diagnostics\n"
        "\n"
        "[Windows]\n"
        "GetWindowsVersion = 131081\n"
        "GetWindowsVersionString = \"Windows 2000\"\n"
        "VersionInfo.dwPlatformId = 2\n"
        "VersionInfo.dwMajorVersion = 5\n"
        "VersionInfo.dwMinorVersion = 0\n"
        "VersionInfo.dwBuildNumber = 67766446\n"
        "VersionInfo.dwBuildNumber (LOWORD) = 2222\n"
        "VersionInfo.dwBuildNumber (HIWORD) = 1034\n"
        "VersionInfo.szCSDVersion = \"Service Pack 4\"\n"
        "\n"
        "[Checkup.EXE]\n"
        "\n"
        "GetExeDir() = \"C:/Tools/\"\n"
        "\n"
        "[InstallDir]\n"
        "\n"
        "HKEY_CURRENT_USER\\Software\\Korvel\\Verdanix\\3::ClientDirectory = \"C:\\Program Files\\Verdanix\"\n"
        "\n"
        "Carrier.dll 4096 byte(s)\n"
        "Cipher.dll 2500 byte(s)\n"
        "CipherResEN.DLL 3221225472 byte(s)\n"
        "readme.txt 10 byte(s)\n"
        "xdll 5 byte(s)\n"
        "\n"
        "[DLLs]\n"
        "[C:/Program Files/Verdanix/Carrier.dll]\n"
        "Version : 3.0.0.1\n"
        "Size    : 4096 byte(s)\n"
        "[C:/Program Files/Verdanix/Cipher.dll]\n"
        "Version : 3.5.0.12\n"
        "Size    : 2500 byte(s)\n"
        "[C:/Program Files/Verdanix/CipherResEN.DLL]\n"
        "Version : 3.0.0.1\n"
        "Size    : 3221225472 byte(s)\n"
        "\n"
        "[APIs]\n"
        "\n"
        "Carrier:\n"
        "Carrier.API_IsInit() = TRUE\n"
        "Carrier.GetModulePath() = \"C:/Program Files/Verdanix/Carrier.dll\"\n"
        "Carrier.GetPreferredResDLLPath() = \"C:/Program Files/Verdanix/CarrierResEN.DLL\"\n"
        "[C:/Program Files/Verdanix/Carrier.dll]\n"
        "Version : 3.0.0.1\n"
        "Size    : 4096 byte(s)\n"
        "\n"
        "Covermill:\n"
        "Covermill.API_IsInit() = TRUE\n"
        "Covermill.GetModulePath() = \"C:/Program Files/Verdanix/Covermill.dll\"\n"
        "Covermill.GetPreferredResDLLPath() = \"\"\n"
        "[C:/Program Files/Verdanix/Covermill.dll]\n"
        "file not found\n"
        "\n"
        "\n";
    for (int row = 2; row < DIAG_MODULE_ROWS; ++row) {
        const std::string name = kDiagnosticsModules[row].logName;
        expected += name + ":\n" + name + ".API_IsInit() = FALSE\n\n";
    }
    expected +=
        "\n"
        "\n"
        "\n"
        "[SUMMARY]:\n"
        "\n"
        "37 Error(s)\n"
        "\n"
        "End of Report\n";
    EXPECT_EQ(rec.Text(), expected);
    EXPECT_EQ(rec.extra, 77u) << "the record's third word reaches the function as extra";
    EXPECT_EQ(rec.user, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&rec)));
    ASSERT_GE(rec.statuses.size(), 2u);
    EXPECT_EQ(rec.statuses.front(), "Running Verdanix Diagnostics");
    EXPECT_EQ(rec.statuses[1], "Checking API: Carrier");
    EXPECT_EQ(rec.statuses[2], "");
    EXPECT_EQ(rec.statuses.back(), "Verdanix Diagnostics complete");
    EXPECT_EQ(rec.statuses.size(), 2u + 2u * DIAG_MODULE_ROWS);
}

TEST_F(Report, InstallationFolderFailures)
{
    struct Case {
        bool set;
        std::string value;
        const char* errorLine; // NULL: the folder is listed
    } cases[] = {
        {false, "", "ERROR: ClientDirectory is not set!"},
        {true, "", "ERROR: Client directory is invalid."},
        {true, "C:\\Missing", "ERROR: Client directory is invalid."},
        {true, "C:/Program Files/Verdanix/", nullptr},
        {true, "C:\\Program Files\\Verdanix\\", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        host.dirSet = c.set;
        host.dir = c.value;
        host.objects.clear();
        rec = Recording();
        Run();
        const std::string part = Section(rec, "[InstallDir]", "[APIs]");
        const std::string head = "[InstallDir]\n\nHKEY_CURRENT_USER\\Software\\Korvel\\Verdanix\\3::"
                                 "ClientDirectory = \"" + c.value + "\"\n";
        if (c.errorLine) {
            EXPECT_EQ(part, head + c.errorLine + "\n");
            EXPECT_EQ(rec.lines[rec.lines.size() - 3], "40 Error(s)");
        } else {
            EXPECT_EQ(part.substr(0, head.size() + 1), head + "\n");
            EXPECT_NE(part.find("[DLLs]\n"), std::string::npos);
            EXPECT_EQ(rec.lines[rec.lines.size() - 3], "39 Error(s)");
        }
    }
}

TEST_F(Report, VersionQueryFailsAndUnknownSystem)
{
    host.versionOk = false;
    host.code = 0x20006;
    Run();
    EXPECT_EQ(Section(rec, "[Windows]", ""),
              "[Windows]\nGetWindowsVersion = 131078\nGetWindowsVersionString = \"Unknown Windows\"\n"
              "GetVersionEx was not successful\n");
}

TEST_F(Report, ObjectsAreCheckedOneAtATimeInTableOrder)
{
    host.files.erase("C:/Program Files/Verdanix/Carrier.dll");
    Run();
    EXPECT_EQ(host.mostAlive, 1) << "never two objects of the check at once";
    std::vector<std::string> expected = {"list C:/Program Files/Verdanix/"};
    for (int row = 0; row < DIAG_MODULE_ROWS; ++row) {
        const std::string n = std::to_string(row);
        expected.push_back("make " + n);
        expected.push_back("create " + n);
        if (host.objects.count(row)) {
            // The module path twice: for its line and for its file block.
            expected.insert(expected.end(), {"path " + n, "resdll " + n, "path " + n, "release " + n});
        }
        expected.push_back("gone " + n);
    }
    EXPECT_EQ(host.events, expected);
    std::vector<std::string> names;
    for (const std::string& line : rec.lines) {
        if (!line.empty() && line.back() == ':' && line != "[SUMMARY]:")
            names.push_back(line.substr(0, line.size() - 1));
    }
    const std::vector<std::string> table = {
        "Carrier", "Covermill", "GraphicScanner", "SoundRecorder", "Cipher", "DH", "Hash",
        "PasswordHelper", "Compression", "Optionsdesk", "Postcloak", "Clipboard",
        "ClipboardUIConfig", "MIME", "Keybridge", "PasswordGenerateUI", "Phrasebox", "Vaultbook",
        "VaultbookUI", "VaultbookUIConfig", "Random", "Safe", "SafeUIConfig", "Kapsel",
        "SharedConfig", "SharedLocalization", "Facekit", "FacekitProgress", "FacekitSplash",
        "Explorerbridge", "Shredder", "ShredderUI", "ShredderUIConfig", "Groundwork",
        "VerdanixConfig", "Deskbolt", "DeskboltUIConfig", "Tracewipe", "Wizard"};
    EXPECT_EQ(names, table);
}

TEST(ReportWriters, LinesAndNumbers)
{
    Recording rec;
    ReportCallback sink = {&Record, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&rec)), 0};
    ReportString(&sink, "a", "b c");
    ReportBool(&sink, "f", 0);
    ReportBool(&sink, "t", -5);
    ReportNumber(&sink, "n", 0xFFFFFFFFu);
    ReportErrorLine(&sink, "broken");
    EXPECT_EQ(rec.Text(), "a = \"b c\"\nf = FALSE\nt = TRUE\nn = 4294967295\nERROR: broken\n");

    // A missing record or function is no call at all.
    ReportLine(nullptr, "x");
    ReportCallback none = {nullptr, 0, 0};
    ReportLine(&none, "x");
    EXPECT_EQ(rec.calls, 5);
}

TEST(ReportWriters, SignedSizesBeyondTwoGigabytes)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {2147483647LL, "2147483647"}, {2147483648LL, "2147483648"},
        {4294967296LL, "4294967296"}, {-1, "-1"}, {INT64_MAX, "9223372036854775807"},
        {INT64_MIN, "-9223372036854775808"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSigned(c.first), c.second);
}

TEST(ReportWriters, LibraryNamesNeedTheDotAnyCase)
{
    for (const char* yes : {"a.dll", "A.DLL", "C:/x/CipherResEN.Dll", ".dll"})
        EXPECT_EQ(IsLibraryPath(yes), 1) << yes;
    for (const char* no : {"xdll", "dll", "a.dl", "a.dllx", "a_dll", "", "C:/x.dll/readme"})
        EXPECT_EQ(IsLibraryPath(no), 0) << no;
    EXPECT_EQ(IsLibraryPath(nullptr), 0);
}

} // namespace
