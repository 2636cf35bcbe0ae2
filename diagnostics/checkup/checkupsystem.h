// The diagnostics report on the running system: the registry, the
// installation folder, file sizes and versions, and the suite's module
// objects, each created in-process through its client class. Win32 only.
#pragma once

#include "diagnostics/checkup/report.h"
#include "platform/win32.h"

class CModuleClient;

// A probe over one client wrapper: create with an all-zero client block (no
// language, caption or owner of the program's own), the two path queries,
// release. The wrapper's destruction ends its COM use.
class CClientProbe : public CModuleProbe {
public:
    int Create() override;
    CTextBuf GetModulePath() override;
    CTextBuf GetPreferredResDLLPath() override;
    void Release() override;

protected:
    virtual CModuleClient& Client() = 0;
};

// A probe of a client bound to any class (clsid and iid must outlive it).
std::unique_ptr<CModuleProbe> MakeBoundProbe(const CLSID& clsid, const IID& iid);

class CSystemDiagnosticsHost : public CDiagnosticsHost {
public:
    uint32_t GetWindowsVersion() override;
    int GetVersionInfo(WindowsVersionInfo& out) override;
    CTextBuf GetExeDir() override;
    // HKEY_CURRENT_USER\Software\Korvel\Verdanix\3, "ClientDirectory": a
    // plain text value of at most 259 characters.
    int ReadClientDirectory(CTextBuf& out) override;
    int FolderExists(const CTextBuf& folder) override;
    void ListFiles(const CTextBuf& folder, std::vector<std::string>& out) override;
    int FileExists(const CTextBuf& path) override;
    // The whole 64-bit size.
    int64_t GetFileSize(const CTextBuf& path) override;
    void GetFileVersion(const CTextBuf& path, uint16_t parts[4]) override;
    // The row's own client: the Carrier's inside a carrier stream, the
    // progress window's created with its close-box flag 0.
    std::unique_ptr<CModuleProbe> MakeProbe(int row) override;
};

// The report of this system.
void RunDiagnostics(const ReportCallback* sink);
