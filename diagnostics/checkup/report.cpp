#include "diagnostics/checkup/report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/filetools.h"
#include "common/osname.h"

const DiagnosticsModuleRow kDiagnosticsModules[DIAG_MODULE_ROWS] = {
    {"Carrier", "Carrier"},
    {"Covermill", "Covermill"},
    {"GraphicScanner", "Covermill"},
    {"SoundRecorder", "Covermill"},
    {"Cipher", "Cipher"},
    {"DH", "Cipher"},
    {"Hash", "Cipher"},
    {"PasswordHelper", "Cipher"},
    {"Compression", "Kapsel"},
    {"Optionsdesk", "Optionsdesk"},
    {"Postcloak", "Postcloak"},
    {"Clipboard", "Postcloak"},
    {"ClipboardUIConfig", "Postcloak"},
    {"MIME", "Postcloak"},
    {"Keybridge", "Keybridge"},
    {"PasswordGenerateUI", "Entropia"},
    {"Phrasebox", "Phrasebox"},
    {"Vaultbook", "Vaultbook"},
    {"VaultbookUI", "Vaultbook"},
    {"VaultbookUIConfig", "Vaultbook"},
    {"Random", "Entropia"},
    {"Safe", "Safe"},
    {"SafeUIConfig", "Safe"},
    {"Kapsel", "Kapsel"},
    {"SharedConfig", "Facekit"},
    {"SharedLocalization", "Facekit"},
    {"Facekit", "Facekit"},
    {"FacekitProgress", "Facekit"},
    {"FacekitSplash", "Facekit"},
    {"Explorerbridge", "Explorerbridge"},
    {"Shredder", "Shredder"},
    {"ShredderUI", "Shredder"},
    {"ShredderUIConfig", "Shredder"},
    {"Groundwork", "Groundwork"},
    {"VerdanixConfig", "Groundwork"},
    {"Deskbolt", "Deskbolt"},
    {"DeskboltUIConfig", "Deskbolt"},
    {"Tracewipe", "Tracewipe"},
    {"Wizard", "Wizard"},
};

namespace {

const char* Text(const CTextBuf& text) { return text.GetText() ? text.GetText() : ""; }

void Send(const ReportCallback* sink, uint32_t kind, const char* text)
{
    InvokeCallback(sink, kind, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(text ? text : "")));
}

} // namespace

// ---------------------------------------------------------------------------
// Line writers

void ReportStatus(const ReportCallback* sink, const char* text) { Send(sink, REPORT_STATUS, text); }

void ReportLine(const ReportCallback* sink, const char* text) { Send(sink, REPORT_LINE, text); }

void ReportErrorLine(const ReportCallback* sink, const char* text)
{
    ReportLine(sink, (std::string("ERROR: ") + (text ? text : "")).c_str());
}

void ReportString(const ReportCallback* sink, const char* name, const char* value)
{
    ReportLine(sink, (std::string(name ? name : "") + " = \"" + (value ? value : "") + "\"").c_str());
}

void ReportBool(const ReportCallback* sink, const char* name, int flag)
{
    ReportLine(sink, (std::string(name ? name : "") + " = " + (flag ? "TRUE" : "FALSE")).c_str());
}

void ReportNumber(const ReportCallback* sink, const char* name, uint32_t n)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(n));
    ReportLine(sink, (std::string(name ? name : "") + " = " + digits).c_str());
}

std::string FormatSigned(int64_t n)
{
    // By hand: the C run-time of older systems knows no 64-bit conversion.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    char digits[24];
    int pos = sizeof digits;
    digits[--pos] = '\0';
    do {
        digits[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0)
        digits[--pos] = '-';
    return std::string(digits + pos);
}

int IsLibraryPath(const char* path)
{
    const size_t length = path ? std::strlen(path) : 0;
    if (length < 4 || path[length - 4] != '.')
        return 0;
    const char* tail = path + length - 3;
    for (int i = 0; i < 3; ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != "dll"[i])
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Blocks

int LogWindowsInfo(const ReportCallback* sink, CDiagnosticsHost& host)
{
    ReportLine(sink, "[Windows]");
    const uint32_t code = host.GetWindowsVersion();
    ReportNumber(sink, "GetWindowsVersion", code);
    ReportString(sink, "GetWindowsVersionString", Text(OsNameFromCode(code)));
    WindowsVersionInfo info = {};
    if (host.GetVersionInfo(info)) {
        ReportNumber(sink, "VersionInfo.dwPlatformId", info.platformId);
        ReportNumber(sink, "VersionInfo.dwMajorVersion", info.majorVersion);
        ReportNumber(sink, "VersionInfo.dwMinorVersion", info.minorVersion);
        ReportNumber(sink, "VersionInfo.dwBuildNumber", info.buildNumber);
        ReportNumber(sink, "VersionInfo.dwBuildNumber (LOWORD)", info.buildNumber & 0xFFFFu);
        ReportNumber(sink, "VersionInfo.dwBuildNumber (HIWORD)", info.buildNumber >> 16);
        ReportString(sink, "VersionInfo.szCSDVersion", info.servicePack.c_str());
    } else {
        ReportLine(sink, "GetVersionEx was not successful");
    }
    return 0;
}

int LogFileInfo(const char* path, const ReportCallback* sink, CDiagnosticsHost& host)
{
    const CTextBuf file(path);
    ReportLine(sink, (std::string("[") + Text(file) + "]").c_str());
    if (!file.GetLength() || !host.FileExists(file)) {
        ReportLine(sink, "file not found");
        ReportLine(sink, "");
        return 0;
    }
    uint16_t parts[4] = {0, 0, 0, 0};
    host.GetFileVersion(file, parts);
    char version[64];
    std::snprintf(version, sizeof version, "Version : %u.%u.%u.%u", parts[0], parts[1], parts[2],
                  parts[3]);
    ReportLine(sink, version);
    ReportLine(sink, ("Size    : " + FormatSigned(host.GetFileSize(file)) + " byte(s)").c_str());
    return 0;
}

int LogInstallDir(const ReportCallback* sink, CDiagnosticsHost& host)
{
    ReportLine(sink, "[InstallDir]");
    ReportLine(sink, "");
    CTextBuf value("");
    const int read = host.ReadClientDirectory(value);
    if (!read)
        value = "";
    ReportString(sink, "HKEY_CURRENT_USER\\Software\\Korvel\\Verdanix\\3::ClientDirectory",
                 Text(value));
    if (!read) {
        ReportErrorLine(sink, "ClientDirectory is not set!");
        return 1;
    }
    // The setting may hold either path form, with or without its separator.
    const CTextBuf folder = EnsureTrailingSlash(ToInternalPath(value));
    if (!folder.GetLength() || !host.FolderExists(folder)) {
        ReportErrorLine(sink, "Client directory is invalid.");
        return 1;
    }
    std::vector<std::string> files;
    host.ListFiles(folder, files);
    // By name regardless of case, so that two runs list alike whatever
    // order the file system keeps.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const int c = CTextBuf(a.c_str()).CompareNoCase(b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    ReportLine(sink, "");
    for (const std::string& path : files) {
        const CTextBuf name = GetFileName(CTextBuf(path.c_str()));
        ReportLine(sink, (std::string(Text(name)) + " " + FormatSigned(host.GetFileSize(path.c_str())) +
                          " byte(s)")
                             .c_str());
    }
    ReportLine(sink, "");
    ReportLine(sink, "[DLLs]");
    for (const std::string& path : files) {
        if (IsLibraryPath(path.c_str()))
            LogFileInfo(path.c_str(), sink, host);
    }
    ReportLine(sink, "");
    return 0;
}

int CheckModuleObject(CModuleProbe* probe, const char* name, const ReportCallback* sink,
                      CDiagnosticsHost& host)
{
    const std::string label(name ? name : "");
    ReportLine(sink, (label + ":").c_str());
    ReportStatus(sink, ("Checking API: " + label).c_str());
    const int connected = probe && probe->Create();
    ReportBool(sink, (label + ".API_IsInit()").c_str(), connected);
    if (connected) {
        ReportString(sink, (label + ".GetModulePath()").c_str(), Text(probe->GetModulePath()));
        ReportString(sink, (label + ".GetPreferredResDLLPath()").c_str(),
                     Text(probe->GetPreferredResDLLPath()));
        LogFileInfo(Text(probe->GetModulePath()), sink, host);
        probe->Release();
    }
    ReportLine(sink, "");
    ReportStatus(sink, "");
    return connected ? 0 : 1;
}

int CheckModuleObjects(const ReportCallback* sink, CDiagnosticsHost& host)
{
    ReportLine(sink, "[APIs]");
    ReportLine(sink, "");
    int errors = 0;
    for (int row = 0; row < DIAG_MODULE_ROWS; ++row) {
        // One object at a time: the wrapper goes before the next is made.
        std::unique_ptr<CModuleProbe> probe = host.MakeProbe(row);
        errors += CheckModuleObject(probe.get(), kDiagnosticsModules[row].logName, sink, host);
    }
    ReportLine(sink, "");
    return errors;
}

void RunDiagnostics(const ReportCallback* sink, CDiagnosticsHost& host)
{
    ReportStatus(sink, "Running Verdanix Diagnostics");
    ReportLine(sink, "Verdanix Diagnostics");
    ReportLine(sink, "");
    int errors = LogWindowsInfo(sink, host);
    ReportLine(sink, "");
    ReportLine(sink, "[Checkup.EXE]");
    ReportLine(sink, "");
    ReportString(sink, "GetExeDir()", Text(host.GetExeDir()));
    ReportLine(sink, "");
    errors += LogInstallDir(sink, host);
    errors += CheckModuleObjects(sink, host);
    ReportLine(sink, "");
    ReportLine(sink, "");
    ReportLine(sink, "[SUMMARY]:");
    ReportLine(sink, "");
    ReportLine(sink, (FormatSigned(errors) + " Error(s)").c_str());
    ReportLine(sink, "");
    ReportLine(sink, "End of Report");
    ReportStatus(sink, "Verdanix Diagnostics complete");
}
