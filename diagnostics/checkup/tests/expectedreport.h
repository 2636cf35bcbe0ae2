// The report a run on this machine must write, built line by line from the
// report's line formats and from what the test reads of the system itself
// (its version query, the installation folder's files, their sizes and
// version resources). Win32 test programs only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/osname.h"
#include "common/systools.h"

namespace expected {

// One object of the check.
struct Row {
    std::string name;
    bool init;
    std::string modulePath; // internal form
    std::string resPath;
};

// The report's names and modules, in its order.
inline const std::vector<std::pair<std::string, std::string>>& Table()
{
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"Carrier", "Carrier"}, {"Covermill", "Covermill"}, {"GraphicScanner", "Covermill"},
        {"SoundRecorder", "Covermill"}, {"Cipher", "Cipher"}, {"DH", "Cipher"}, {"Hash", "Cipher"},
        {"PasswordHelper", "Cipher"}, {"Compression", "Kapsel"}, {"Optionsdesk", "Optionsdesk"},
        {"Postcloak", "Postcloak"}, {"Clipboard", "Postcloak"}, {"ClipboardUIConfig", "Postcloak"},
        {"MIME", "Postcloak"}, {"Keybridge", "Keybridge"}, {"PasswordGenerateUI", "Entropia"},
        {"Phrasebox", "Phrasebox"}, {"Vaultbook", "Vaultbook"}, {"VaultbookUI", "Vaultbook"},
        {"VaultbookUIConfig", "Vaultbook"}, {"Random", "Entropia"}, {"Safe", "Safe"},
        {"SafeUIConfig", "Safe"}, {"Kapsel", "Kapsel"}, {"SharedConfig", "Facekit"},
        {"SharedLocalization", "Facekit"}, {"Facekit", "Facekit"}, {"FacekitProgress", "Facekit"},
        {"FacekitSplash", "Facekit"}, {"Explorerbridge", "Explorerbridge"}, {"Shredder", "Shredder"},
        {"ShredderUI", "Shredder"}, {"ShredderUIConfig", "Shredder"}, {"Groundwork", "Groundwork"},
        {"VerdanixConfig", "Groundwork"}, {"Deskbolt", "Deskbolt"},
        {"DeskboltUIConfig", "Deskbolt"}, {"Tracewipe", "Tracewipe"}, {"Wizard", "Wizard"}};
    return table;
}

inline std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

inline bool Exists(const std::string& path)
{
    const DWORD a = ::GetFileAttributesA(Native(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Every row initialised from binFolder's <module>.dll, with its English
// language library; a row whose module file was not built is expected to
// fail.
inline std::vector<Row> AllRows(const std::string& binFolder)
{
    std::vector<Row> rows;
    for (const auto& entry : Table()) {
        const std::string dll = binFolder + entry.second + ".dll";
        rows.push_back({entry.first, Exists(dll), dll, binFolder + entry.second + "ResEN.DLL"});
    }
    return rows;
}

inline std::string Version(const std::string& path)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(Native(path).c_str(), &ignored);
    std::vector<char> block(size ? size : 1);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    unsigned parts[4] = {0, 0, 0, 0};
    if (size && ::GetFileVersionInfoA(Native(path).c_str(), 0, size, block.data()) &&
        ::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length) && info) {
        parts[0] = HIWORD(info->dwFileVersionMS);
        parts[1] = LOWORD(info->dwFileVersionMS);
        parts[2] = HIWORD(info->dwFileVersionLS);
        parts[3] = LOWORD(info->dwFileVersionLS);
    }
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
           std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

inline long long Size(const std::string& path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(Native(path).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    ::FindClose(find);
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

inline void FileBlock(std::vector<std::string>& out, const std::string& path, long long size)
{
    out.push_back("[" + path + "]");
    if (!Exists(path)) {
        out.push_back("file not found");
        out.push_back("");
        return;
    }
    out.push_back("Version : " + Version(path));
    out.push_back("Size    : " + std::to_string(size) + " byte(s)");
}

// Sizes the report is expected to print in place of the real ones, by path.
typedef std::vector<std::pair<std::string, long long>> SizeOverrides;

inline long long SizeOf(const std::string& path, const SizeOverrides& overrides)
{
    for (const auto& o : overrides) {
        if (o.first == path)
            return o.second;
    }
    return Size(path);
}

// The whole report, lines joined with eol (every line ends with it).
//   exeDir       the program's folder, internal form
//   clientValue  the ClientDirectory value as stored
//   folder       that folder in internal form (with '/')
inline std::string Report(const std::string& exeDir, const std::string& clientValue,
                          const std::string& folder, const std::vector<Row>& rows,
                          const SizeOverrides& sizes = SizeOverrides(), const char* eol = "\r\n")
{
    std::vector<std::string> l;
    l.push_back("Verdanix Diagnostics");
    l.push_back("");
    l.push_back("[Windows]");
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    const uint32_t code = GetOsVersionCode();
    l.push_back("GetWindowsVersion = " + std::to_string(code));
    l.push_back("GetWindowsVersionString = \"" + std::string(OsNameFromCode(code).GetText()) + "\"");
    if (::GetVersionExA(&vi)) {
        l.push_back("VersionInfo.dwPlatformId = " + std::to_string(vi.dwPlatformId));
        l.push_back("VersionInfo.dwMajorVersion = " + std::to_string(vi.dwMajorVersion));
        l.push_back("VersionInfo.dwMinorVersion = " + std::to_string(vi.dwMinorVersion));
        l.push_back("VersionInfo.dwBuildNumber = " + std::to_string(vi.dwBuildNumber));
        l.push_back("VersionInfo.dwBuildNumber (LOWORD) = " + std::to_string(vi.dwBuildNumber & 0xFFFF));
        l.push_back("VersionInfo.dwBuildNumber (HIWORD) = " + std::to_string(vi.dwBuildNumber >> 16));
        l.push_back("VersionInfo.szCSDVersion = \"" + std::string(vi.szCSDVersion) + "\"");
    } else {
        l.push_back("GetVersionEx was not successful");
    }
    l.push_back("");
    l.push_back("[Checkup.EXE]");
    l.push_back("");
    l.push_back("GetExeDir() = \"" + exeDir + "\"");
    l.push_back("");
    l.push_back("[InstallDir]");
    l.push_back("");
    l.push_back("HKEY_CURRENT_USER\\Software\\Korvel\\Verdanix\\3::ClientDirectory = \"" + clientValue + "\"");
    // The folder's files by name, case folded.
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA(Native(folder + "*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(data.cFileName);
        } while (::FindNextFileA(find, &data));
        ::FindClose(find);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = ::lstrcmpiA(a.c_str(), b.c_str());
        return c != 0 ? c < 0 : a < b;
    });
    l.push_back("");
    for (const std::string& name : names)
        l.push_back(name + " " + std::to_string(SizeOf(folder + name, sizes)) + " byte(s)");
    l.push_back("");
    l.push_back("[DLLs]");
    for (const std::string& name : names) {
        std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : "";
        std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
        if (tail == ".dll")
            FileBlock(l, folder + name, SizeOf(folder + name, sizes));
    }
    l.push_back("");
    l.push_back("[APIs]");
    l.push_back("");
    int errors = 0;
    for (const Row& row : rows) {
        l.push_back(row.name + ":");
        l.push_back(row.name + ".API_IsInit() = " + (row.init ? "TRUE" : "FALSE"));
        if (row.init) {
            l.push_back(row.name + ".GetModulePath() = \"" + row.modulePath + "\"");
            l.push_back(row.name + ".GetPreferredResDLLPath() = \"" + row.resPath + "\"");
            FileBlock(l, row.modulePath, SizeOf(row.modulePath, sizes));
        } else {
            ++errors;
        }
        l.push_back("");
    }
    l.push_back("");
    l.push_back("");
    l.push_back("");
    l.push_back("[SUMMARY]:");
    l.push_back("");
    l.push_back(std::to_string(errors) + " Error(s)");
    l.push_back("");
    l.push_back("End of Report");
    std::string text;
    for (const std::string& line : l)
        text += line + eol;
    return text;
}

} // namespace expected
