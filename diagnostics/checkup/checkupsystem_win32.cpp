#include "diagnostics/checkup/checkupsystem.h"

#include <cstring>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/filetools.h"
#include "common/moduletools.h"
#include "common/regtools.h"
#include "common/systools.h"

// ---------------------------------------------------------------------------
// Probes

int CClientProbe::Create()
{
    // The program keeps no language of its own: language and sub-language
    // index 0, no caption, owner or icon.
    ClientBlock block;
    std::memset(&block, 0, sizeof block);
    return Client().Create(&block, CLSCTX_INPROC_SERVER);
}

CTextBuf CClientProbe::GetModulePath() { return Client().GetModulePath(); }

CTextBuf CClientProbe::GetPreferredResDLLPath() { return Client().GetPreferredResDLLPath(); }

void CClientProbe::Release() { Client().Release(); }

namespace {

template <class C> class CProbeOf : public CClientProbe {
protected:
    CModuleClient& Client() override { return m_client; }
    C m_client;
};

// The Carrier is reached through the client a carrier stream holds.
class CCarrierProbe : public CClientProbe {
protected:
    CModuleClient& Client() override { return m_stream.m_client; }

private:
    CCarrierStream m_stream;
};

// The progress window has a create operation of its own.
class CProgressProbe : public CProbeOf<CFacekitProgressClient> {
public:
    int Create() override
    {
        ClientBlock block;
        std::memset(&block, 0, sizeof block);
        return m_client.Create(&block, 0);
    }
};

class CBoundProbe : public CClientProbe {
public:
    CBoundProbe(const CLSID& clsid, const IID& iid) : m_client(clsid, iid) {}

protected:
    CModuleClient& Client() override { return m_client; }

private:
    CModuleClient m_client;
};

template <class P> std::unique_ptr<CModuleProbe> Make() { return std::unique_ptr<CModuleProbe>(new P); }

typedef std::unique_ptr<CModuleProbe> (*ProbeFactory)();

// In the order of the report's module table.
const ProbeFactory kFactories[DIAG_MODULE_ROWS] = {
    &Make<CCarrierProbe>,
    &Make<CProbeOf<CCovermillClient>>,
    &Make<CProbeOf<CGraphicScannerClient>>,
    &Make<CProbeOf<CSoundRecorderClient>>,
    &Make<CProbeOf<CCipherClient>>,
    &Make<CProbeOf<CDHClient>>,
    &Make<CProbeOf<CHashClient>>,
    &Make<CProbeOf<CPasswordHelperClient>>,
    &Make<CProbeOf<CCompressionClient>>,
    &Make<CProbeOf<COptionsdeskClient>>,
    &Make<CProbeOf<CPostcloakClient>>,
    &Make<CProbeOf<CClipboardClient>>,
    &Make<CProbeOf<CClipboardUIConfigClient>>,
    &Make<CProbeOf<CMIMEClient>>,
    &Make<CProbeOf<CKeybridgeClient>>,
    &Make<CProbeOf<CPasswordGenerateUIClient>>,
    &Make<CProbeOf<CPhraseboxClient>>,
    &Make<CProbeOf<CVaultbookClient>>,
    &Make<CProbeOf<CVaultbookUIClient>>,
    &Make<CProbeOf<CVaultbookUIConfigClient>>,
    &Make<CProbeOf<CEntropiaClient>>,
    &Make<CProbeOf<CSafeClient>>,
    &Make<CProbeOf<CSafeUIConfigClient>>,
    &Make<CProbeOf<CKapselClient>>,
    &Make<CProbeOf<CSharedConfigClient>>,
    &Make<CProbeOf<CSharedLocalizationClient>>,
    &Make<CProbeOf<CFacekitClient>>,
    &Make<CProgressProbe>,
    &Make<CProbeOf<CFacekitSplashClient>>,
    &Make<CProbeOf<CExplorerbridgeClient>>,
    &Make<CProbeOf<CShredderClient>>,
    &Make<CProbeOf<CShredderUIClient>>,
    &Make<CProbeOf<CShredderUIConfigClient>>,
    &Make<CProbeOf<CGroundworkClient>>,
    &Make<CProbeOf<CVerdanixConfigClient>>,
    &Make<CProbeOf<CDeskboltClient>>,
    &Make<CProbeOf<CDeskboltUIConfigClient>>,
    &Make<CProbeOf<CTracewipeClient>>,
    &Make<CProbeOf<CWizardClient>>,
};

} // namespace

std::unique_ptr<CModuleProbe> MakeBoundProbe(const CLSID& clsid, const IID& iid)
{
    return std::unique_ptr<CModuleProbe>(new CBoundProbe(clsid, iid));
}

// ---------------------------------------------------------------------------
// The system

uint32_t CSystemDiagnosticsHost::GetWindowsVersion() { return GetOsVersionCode(); }

int CSystemDiagnosticsHost::GetVersionInfo(WindowsVersionInfo& out)
{
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof info);
    info.dwOSVersionInfoSize = sizeof info;
    if (!::GetVersionExA(&info))
        return 0;
    out.platformId = info.dwPlatformId;
    out.majorVersion = info.dwMajorVersion;
    out.minorVersion = info.dwMinorVersion;
    out.buildNumber = info.dwBuildNumber;
    info.szCSDVersion[sizeof info.szCSDVersion - 1] = '\0';
    out.servicePack = info.szCSDVersion;
    return 1;
}

CTextBuf CSystemDiagnosticsHost::GetExeDir() { return GetHostFolder(); }

int CSystemDiagnosticsHost::ReadClientDirectory(CTextBuf& out)
{
    return ReadRegistryText(HKEY_CURRENT_USER, "Software\\Korvel\\Verdanix\\3", "ClientDirectory", out);
}

int CSystemDiagnosticsHost::FolderExists(const CTextBuf& folder) { return ::FolderExists(folder); }

void CSystemDiagnosticsHost::ListFiles(const CTextBuf& folder, std::vector<std::string>& out)
{
    CTextBufArray files;
    ListFolder(folder, files);
    for (int i = 0; i < files.GetCount(); ++i) {
        CTextBuf path;
        files.GetAt(i, path);
        out.push_back(path.GetText() ? path.GetText() : "");
    }
}

int CSystemDiagnosticsHost::FileExists(const CTextBuf& path) { return ::FileExists(ToInternalPath(path)); }

int64_t CSystemDiagnosticsHost::GetFileSize(const CTextBuf& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    const CTextBuf native = ToNativePath(path);
    if (!::GetFileAttributesExA(native.GetText() ? native.GetText() : "", GetFileExInfoStandard, &data))
        return -1;
    return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

void CSystemDiagnosticsHost::GetFileVersion(const CTextBuf& path, uint16_t parts[4])
{
    const CTextBuf native = ToNativePath(path);
    // The parts stay 0 for a file without a version resource.
    ::GetFileVersion(native.GetText() ? native.GetText() : "", &parts[0], &parts[1], &parts[2], &parts[3]);
}

std::unique_ptr<CModuleProbe> CSystemDiagnosticsHost::MakeProbe(int row)
{
    if (row < 0 || row >= DIAG_MODULE_ROWS)
        return nullptr;
    return kFactories[row]();
}

void RunDiagnostics(const ReportCallback* sink)
{
    CSystemDiagnosticsHost host;
    RunDiagnostics(sink, host);
}
