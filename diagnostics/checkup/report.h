// The diagnostics report: the check the diagnostics program runs, written
// line by line into a report sink. Everything here is text formatting; what
// the report asks of the system (registry, folders, file sizes and
// versions, the module objects) comes through a CDiagnosticsHost, whose
// Win32 form is in checkupsystem.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/progress.h"
#include "common/textbuf.h"

// The report sink: {function, user, extra}, the 12-byte callback record of
// the common library. The function is called as (kind, text address, user,
// extra).
typedef TrayCallback ReportCallback;

// Kinds of sink call.
enum : uint32_t {
    REPORT_STATUS = 0, // replace the status line with the text
    REPORT_LINE = 1,   // append the text as one report line
};

// Line writers: every report line goes through one of them.
void ReportStatus(const ReportCallback* sink, const char* text);
void ReportLine(const ReportCallback* sink, const char* text);
void ReportErrorLine(const ReportCallback* sink, const char* text);              // "ERROR: " text
void ReportString(const ReportCallback* sink, const char* name, const char* value); // name = "value"
void ReportBool(const ReportCallback* sink, const char* name, int flag);           // name = TRUE|FALSE
void ReportNumber(const ReportCallback* sink, const char* name, uint32_t n);       // name = n

// n as a signed decimal number (file sizes beyond 2 GiB included).
std::string FormatSigned(int64_t n);

// 1 when the path ends in ".dll" in any case, else 0.
int IsLibraryPath(const char* path);

// The system's answer to its version query.
struct WindowsVersionInfo {
    uint32_t platformId;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    std::string servicePack;
};

// One module object's wrapper for one check: created and initialised, asked
// for its two paths, released.
class CModuleProbe {
public:
    virtual ~CModuleProbe() = default;
    // 1 when the object was created and accepted its initialisation.
    virtual int Create() = 0;
    virtual CTextBuf GetModulePath() = 0;
    virtual CTextBuf GetPreferredResDLLPath() = 0;
    virtual void Release() = 0;
};

// The module objects of the check, in their fixed order.
struct DiagnosticsModuleRow {
    const char* logName; // as printed
    const char* module;  // the module library that serves the class (no extension)
};
enum { DIAG_MODULE_ROWS = 39 };
extern const DiagnosticsModuleRow kDiagnosticsModules[DIAG_MODULE_ROWS];

// What the report asks of the system.
class CDiagnosticsHost {
public:
    virtual ~CDiagnosticsHost() = default;
    // The common library's version code of the running system.
    virtual uint32_t GetWindowsVersion() = 0;
    // 1 and out filled when the system answered its version query.
    virtual int GetVersionInfo(WindowsVersionInfo& out) = 0;
    // The folder of the program file, as the common library gives it.
    virtual CTextBuf GetExeDir() = 0;
    // 1 and out set when the installation folder's setting was read.
    virtual int ReadClientDirectory(CTextBuf& out) = 0;
    // folder in internal folder form.
    virtual int FolderExists(const CTextBuf& folder) = 0;
    // The full paths of the files directly in folder (internal form), in
    // any order.
    virtual void ListFiles(const CTextBuf& folder, std::vector<std::string>& out) = 0;
    virtual int FileExists(const CTextBuf& path) = 0;
    // Size in bytes; -1 when it cannot be read.
    virtual int64_t GetFileSize(const CTextBuf& path) = 0;
    // The four parts of the file version; all 0 when the file has none.
    virtual void GetFileVersion(const CTextBuf& path, uint16_t parts[4]) = 0;
    // A fresh wrapper for row of kDiagnosticsModules; NULL counts as an
    // object that cannot be created.
    virtual std::unique_ptr<CModuleProbe> MakeProbe(int row) = 0;
};

// The whole report.
void RunDiagnostics(const ReportCallback* sink, CDiagnosticsHost& host);
// The blocks; each returns the errors it found.
int LogWindowsInfo(const ReportCallback* sink, CDiagnosticsHost& host);
int LogInstallDir(const ReportCallback* sink, CDiagnosticsHost& host);
int LogFileInfo(const char* path, const ReportCallback* sink, CDiagnosticsHost& host);
int CheckModuleObjects(const ReportCallback* sink, CDiagnosticsHost& host);
// 1 when the object cannot be created and initialised (probe NULL too).
int CheckModuleObject(CModuleProbe* probe, const char* name, const ReportCallback* sink,
                      CDiagnosticsHost& host);
