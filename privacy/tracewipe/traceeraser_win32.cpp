// The trace eraser's engine (see traceeraser.h).
#include "privacy/tracewipe/traceeraser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/filetools.h"
#include "common/moduletools.h"
#include "common/progressforward.h"
#include "common/protocol/shredder.h"
#include "common/protocol/tracewipe.h"
#include "common/regtools.h"
#include "privacy/tracewipe/tracewiperes.h"

#include <shlobj.h>
#include <wincrypt.h>

namespace {

const TraceEnvironment* g_pEnvironment = nullptr;

const char* const kListKeys[TRACELIST_COUNT] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU",
    "Software\\Microsoft\\Internet Explorer\\TypedURLs",
};

const char kMruValue[] = "MRUList";

// Bytes of random for a cookie archive's password.
const int kCookiePasswordBytes = 16;

CTextBuf Existing(const CTextBuf& folder)
{
    if (folder.IsEmpty())
        return CTextBuf("");
    const CTextBuf f = EnsureTrailingSlash(folder);
    return FolderExists(f) ? f : CTextBuf("");
}

CTextBuf SystemFolder(TraceFolder which)
{
    switch (which) {
    case TRACEFOLDER_RECENT: return Existing(GetSpecialFolderPath(CSIDL_RECENT));
    case TRACEFOLDER_HISTORY: return Existing(GetSpecialFolderPath(CSIDL_HISTORY));
    case TRACEFOLDER_CACHE: return Existing(GetSpecialFolderPath(CSIDL_INTERNET_CACHE));
    case TRACEFOLDER_COOKIES: return Existing(GetSpecialFolderPath(CSIDL_COOKIES));
    case TRACEFOLDER_FAVORITES: return Existing(GetSpecialFolderPath(CSIDL_FAVORITES));
    case TRACEFOLDER_MOZILLA: {
        const CTextBuf appData = GetSpecialFolderPath(CSIDL_APPDATA);
        return appData.IsEmpty() ? CTextBuf("") : Existing(appData + "Mozilla/");
    }
    case TRACEFOLDER_OFFLINE: {
        char windows[MAX_PATH + 1] = {0};
        if (!::GetWindowsDirectoryA(windows, MAX_PATH))
            return CTextBuf("");
        return Existing(EnsureTrailingSlash(ToInternalPath(CTextBuf(windows))) + "Offline Web Pages/");
    }
    }
    return CTextBuf("");
}

// The textual identifier of the process's user; "" on failure.
CTextBuf CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return CTextBuf("");
    alignas(8) uint8_t buffer[256];
    DWORD length = 0;
    CTextBuf text("");
    if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length)) {
        PSID sid = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
        if (::IsValidSid(sid)) {
            const SID_IDENTIFIER_AUTHORITY* authority = ::GetSidIdentifierAuthority(sid);
            const int count = *::GetSidSubAuthorityCount(sid);
            uint32_t sub[16] = {0};
            for (int i = 0; i < count && i < 16; ++i)
                sub[i] = *::GetSidSubAuthority(sid, static_cast<DWORD>(i));
            text = SidText(SID_REVISION, authority->Value, sub, count < 16 ? count : 16);
        }
    }
    ::CloseHandle(token);
    return text;
}

CTextBuf SystemRecycleFolder(char letter)
{
    const char drive[] = {letter, ':', 0};
    if (!DriveExists(CTextBuf(drive)))
        return CTextBuf("");
    if (IsWindowsNT()) {
        const CTextBuf sid = CurrentUserSid();
        if (sid.IsEmpty())
            return CTextBuf("");
        return Existing(CTextBuf(drive) + "/recycler/" + sid + "/");
    }
    return Existing(CTextBuf(drive) + "/recycled/");
}

UINT SystemDriveType(char letter)
{
    const char root[] = {letter, ':', '\\', 0};
    return ::GetDriveTypeA(root);
}

bool NothingToShred(uint32_t code)
{
    return code == SHREDDERRESULT_CANNOTRENAME || code == SHREDDERRESULT_NOFOLDER ||
           code == SHREDDERRESULT_CANNOTREMOVEFOLDER || code == SHREDDERRESULT_CANNOTRENAMEFOLDER;
}

bool RandomBytes(uint8_t* out, DWORD count)
{
    HCRYPTPROV provider = 0;
    if (!::CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL,
                                CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
        return false;
    const bool ok = ::CryptGenRandom(provider, count, out) != FALSE;
    ::CryptReleaseContext(provider, 0);
    return ok;
}

// A walk's context: the shredder and the name looked for.
struct ProfileWalk {
    CShredderClient* shredder;
    const char* name;
};

int ShredNamedFile(const char* root, const char* relativeFolder, const char* name, int kind,
                   int context, int)
{
    auto* walk = reinterpret_cast<ProfileWalk*>(static_cast<uintptr_t>(static_cast<uint32_t>(context)));
    if (kind == WALK_KIND_FILE && CTextBuf(name).CompareNoCase(walk->name) == 0)
        walk->shredder->ShredFile((CTextBuf(root) + relativeFolder + name).GetText(), nullptr);
    return 0;
}

int ShredNamedFolder(const char* root, const char* relativeFolder, const char*, int kind,
                     int context, int)
{
    auto* walk = reinterpret_cast<ProfileWalk*>(static_cast<uintptr_t>(static_cast<uint32_t>(context)));
    if (kind != WALK_KIND_FOLDER)
        return 0;
    const CTextBuf folder = CTextBuf(root) + relativeFolder;
    const CTextBuf name = GetFileName(StripTrailingSlash(CTextBuf(relativeFolder)));
    if (name.CompareNoCase(walk->name) == 0 && FolderExists(folder))
        walk->shredder->ShredFolder(folder.GetText(), nullptr, 0);
    return 0;
}

} // namespace

TraceEnvironment SystemTraceEnvironment()
{
    TraceEnvironment env;
    env.registryRoot = HKEY_CURRENT_USER;
    for (int i = 0; i < TRACELIST_COUNT; ++i)
        env.listKeys[i] = kListKeys[i];
    env.folder = &SystemFolder;
    env.driveType = &SystemDriveType;
    env.recycleFolder = &SystemRecycleFolder;
    return env;
}

void SetTraceEnvironment(const TraceEnvironment* environment) { g_pEnvironment = environment; }

// ---- CTraceEraser -----------------------------------------------------------------

CTraceEraser::CTraceEraser()
    : m_env(g_pEnvironment ? *g_pEnvironment : SystemTraceEnvironment()), m_hLibrary(nullptr),
      m_pSink(nullptr), m_bInitialised(false), m_position(0)
{
}

CTraceEraser::~CTraceEraser() { Exit(); }

uint32_t CTraceEraser::Init(ClientBlock* block, HMODULE library)
{
    m_hLibrary = library;
    if (!m_support.Create(block) || !m_config.Create(block) || !m_shredder.Create(block) ||
        !m_kapsel.Create(block)) {
        Exit();
        return MODRESULT_NOMODULE;
    }
    m_bInitialised = true;
    return MODRESULT_OK;
}

void CTraceEraser::Exit()
{
    m_kapsel.Release();
    m_shredder.Release();
    m_config.Release();
    m_support.Release();
    m_bInitialised = false;
}

CTextBuf CTraceEraser::Text(int id) const
{
    char text[1024] = {0};
    if (!m_hLibrary || ::LoadStringA(m_hLibrary, static_cast<UINT>(id), text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

void CTraceEraser::Status(int id)
{
    // The sink's list is the forwarding list of the window's progress.
    if (!m_pSink || !m_pSink->dwExtra)
        return;
    auto* list = reinterpret_cast<CParamList*>(static_cast<uintptr_t>(m_pSink->dwExtra));
    list->SetString(PROGRESSFWDKEY_TEXT, Text(id).GetText());
}

void CTraceEraser::Notify(uint32_t code, uint32_t value) { InvokeCallback(m_pSink, code, value); }

int32_t CTraceEraser::Switch(const char* name) { return m_config.GetInt(TRACEWIPE_SECTION, name); }

TraceSwitches CTraceEraser::Switches()
{
    int32_t values[TRACE_SWITCHCOUNT];
    for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
        values[i] = Switch(kTraceSwitchValues[i]);
    return SwitchesFromValues(values);
}

void CTraceEraser::Failed(int textId, uint32_t code)
{
    m_support.ShowMessage(Text(textId).GetText(), static_cast<int32_t>(code));
}

uint32_t CTraceEraser::DeleteList(TraceRegistryList list)
{
    const CTextBuf& key = m_env.listKeys[list];
    if (DeleteRegistryTree(m_env.registryRoot, key.GetText()))
        return 0;
    char text[1200];
    std::snprintf(text, sizeof text, Text(IDS_TRACEWIPE_LISTFAILED).GetText(), key.GetText());
    m_support.ShowMessage(text, TRACEWIPERESULT_LISTNOTDELETED);
    return TRACEWIPERESULT_LISTNOTDELETED;
}

uint32_t CTraceEraser::ShredContent(const CTextBuf& folder, ProgressSink* sink)
{
    if (folder.IsEmpty() || !FolderExists(folder))
        return 0;
    const uint32_t rc = m_shredder.ShredFolder(folder.GetText(), sink, 1);
    return NothingToShred(rc) ? 0 : rc;
}

uint32_t CTraceEraser::NestedShred(const CTextBuf& folder, bool endWithPosition)
{
    Notify(PROGRESS_START, 0);
    Notify(PROGRESS_BEGINSTEP, 100);
    const uint32_t rc = ShredContent(folder, m_pSink);
    Notify(PROGRESS_ENDSTEP, 0);
    if (endWithPosition)
        Notify(PROGRESS_SETPOS, 100);
    Notify(PROGRESS_CLOSE, 0);
    return rc;
}

uint32_t CTraceEraser::StopRun()
{
    Notify(PROGRESS_ENDSTEP, 0);
    Notify(PROGRESS_CLOSE, 0);
    return SHREDDERRESULT_CANCELLED;
}

void CTraceEraser::ShredProfileFiles(const char* name, bool folders)
{
    const CTextBuf mozilla = m_env.folder(TRACEFOLDER_MOZILLA);
    if (mozilla.IsEmpty())
        return;
    ProfileWalk walk{&m_shredder, name};
    const int context = static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&walk)));
    // A folder is reported before its content, which goes with it.
    WalkFolder(mozilla, CTextBuf(""), folders ? &ShredNamedFolder : &ShredNamedFile, context, 0,
               WALK_CONTINUEONERROR | (folders ? 0 : WALK_NOFOLDERS));
}

uint32_t CTraceEraser::StepRecent()
{
    uint32_t rc = ShredContent(m_env.folder(TRACEFOLDER_RECENT), nullptr);
    if (rc != 0)
        Failed(IDS_TRACEWIPE_RECENTFAILED, rc);
    const uint32_t list = DeleteList(TRACELIST_RECENT);
    return list != 0 ? list : rc;
}

uint32_t CTraceEraser::StepHistory()
{
    Notify(PROGRESS_BEGINSTEP, 500);
    Notify(PROGRESS_START, 0);
    Notify(PROGRESS_BEGINSTEP, 100);
    const uint32_t list = DeleteList(TRACELIST_TYPEDURLS);
    uint32_t rc = ShredContent(m_env.folder(TRACEFOLDER_HISTORY), m_pSink);
    Notify(PROGRESS_ENDSTEP, 0);
    Notify(PROGRESS_CLOSE, 0);
    if (rc == SHREDDERRESULT_CANCELLED)
        return StopRun();
    if (rc != 0)
        Failed(IDS_TRACEWIPE_HISTORYFAILED, rc);
    Notify(PROGRESS_ENDSTEP, 0);
    m_position = 500;
    Notify(PROGRESS_SETPOS, 500);
    return rc != 0 ? rc : list;
}

uint32_t CTraceEraser::StepCache()
{
    Notify(PROGRESS_BEGINSTEP, 1000);
    const uint32_t rc = NestedShred(m_env.folder(TRACEFOLDER_CACHE), true);
    if (rc == SHREDDERRESULT_CANCELLED)
        return StopRun();
    if (rc != 0)
        Failed(IDS_TRACEWIPE_CACHEFAILED, rc);
    Notify(PROGRESS_ENDSTEP, 0);
    m_position = 1500;
    Notify(PROGRESS_SETPOS, 1500);
    return rc;
}

uint32_t CTraceEraser::StepCookies()
{
    Notify(PROGRESS_BEGINSTEP, 100);
    uint32_t rc = NestedShred(m_env.folder(TRACEFOLDER_COOKIES), false);
    if (rc == SHREDDERRESULT_CANNOTWRITE)
        rc = 0;
    if (rc == SHREDDERRESULT_CANCELLED)
        return StopRun();
    if (rc != 0)
        Failed(IDS_TRACEWIPE_COOKIESFAILED, rc);
    Notify(PROGRESS_ENDSTEP, 0);
    ShredProfileFiles("cookies.txt", false);
    m_position += 100;
    Notify(PROGRESS_SETPOS, static_cast<uint32_t>(m_position));
    return rc;
}

uint32_t CTraceEraser::StepRecycle()
{
    Notify(PROGRESS_BEGINSTEP, 3000);
    CTextBufArray folders;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        // Removable, network and other drives are never touched.
        if (m_env.driveType(letter) != DRIVE_FIXED)
            continue;
        const CTextBuf folder = m_env.recycleFolder(letter);
        if (!folder.IsEmpty() && FolderExists(folder))
            folders.Add(folder);
    }
    uint32_t last = 0;
    if (folders.GetCount() == 0) {
        Notify(PROGRESS_START, 0);
    } else {
        Notify(PROGRESS_START, static_cast<uint32_t>(100 * folders.GetCount()));
        for (int i = 0; i < folders.GetCount(); ++i) {
            const CTextBuf& folder = *folders.ElementAt(i);
            Notify(PROGRESS_BEGINSTEP, 100);
            const uint32_t rc = ShredContent(folder, m_pSink);
            if (rc == SHREDDERRESULT_CANCELLED) {
                Notify(PROGRESS_ENDSTEP, 0);
                Notify(PROGRESS_CLOSE, 0);
                return StopRun();
            }
            if (rc != 0) {
                char text[1400];
                std::snprintf(text, sizeof text, Text(IDS_TRACEWIPE_RECYCLEFAILED).GetText(),
                              ToNativePath(folder).GetText());
                m_support.ShowMessage(text, static_cast<int32_t>(rc));
            }
            last = rc;
            Notify(PROGRESS_ENDSTEP, 0);
            Notify(PROGRESS_SETPOS, static_cast<uint32_t>(100 * (i + 1)));
        }
    }
    Notify(PROGRESS_CLOSE, 0);
    Notify(PROGRESS_ENDSTEP, 0);
    m_position += 3000;
    Notify(PROGRESS_SETPOS, static_cast<uint32_t>(m_position));
    return last;
}

uint32_t CTraceEraser::StepFavorites()
{
    Notify(PROGRESS_BEGINSTEP, 400);
    Notify(PROGRESS_START, 100);
    uint32_t last = 0;
    for (TraceFolder which : {TRACEFOLDER_FAVORITES, TRACEFOLDER_OFFLINE}) {
        Notify(PROGRESS_BEGINSTEP, 50);
        const uint32_t rc = NestedShred(m_env.folder(which), false);
        Notify(PROGRESS_ENDSTEP, 0);
        if (rc == SHREDDERRESULT_CANCELLED) {
            Notify(PROGRESS_CLOSE, 0);
            return StopRun();
        }
        if (rc != 0)
            Failed(IDS_TRACEWIPE_FAVORITESFAILED, rc);
        last = rc;
    }
    Notify(PROGRESS_CLOSE, 0);
    Notify(PROGRESS_ENDSTEP, 0);
    m_position += 400;
    Notify(PROGRESS_SETPOS, static_cast<uint32_t>(m_position));
    return last;
}

uint32_t CTraceEraser::DestroyAll(ProgressSink* sink)
{
    m_pSink = sink;
    m_position = 0;
    const TraceSwitches switches = Switches();
    Notify(PROGRESS_START, static_cast<uint32_t>(TraceRunTotal(switches)));
    uint32_t last = 0;
    for (const TraceStep& step : PlanTraceRun(switches)) {
        uint32_t rc = 0;
        switch (step.action) {
        case TRACEACT_STATUS: Status(step.statusText); continue;
        case TRACEACT_SEARCHLIST: rc = DeleteList(TRACELIST_SEARCH); break;
        case TRACEACT_RECENT: rc = StepRecent(); break;
        case TRACEACT_RUNLIST: rc = DeleteList(TRACELIST_RUN); break;
        case TRACEACT_IEHISTORY: rc = StepHistory(); break;
        case TRACEACT_IECACHE: rc = StepCache(); break;
        case TRACEACT_NETSCAPE:
            // Failures of the browser profile files are not reported.
            ShredProfileFiles("history.dat", false);
            ShredProfileFiles("localstore.rdf", false);
            ShredProfileFiles("cache", true);
            rc = 0;
            break;
        case TRACEACT_COOKIES: rc = StepCookies(); break;
        case TRACEACT_BITBUCKET: rc = StepRecycle(); break;
        case TRACEACT_FAVORITES: rc = StepFavorites(); break;
        }
        if (rc == SHREDDERRESULT_CANCELLED) {
            m_pSink = nullptr;
            return SHREDDERRESULT_CANCELLED; // the step closed the run
        }
        last = rc;
    }
    Notify(PROGRESS_CLOSE, 0);
    m_pSink = nullptr;
    return last;
}

// ---- trace archives -----------------------------------------------------------------

bool CTraceEraser::SaveList(TraceRegistryList list, uint16_t key, bool binary, const char* failure)
{
    const HKEY root = m_env.registryRoot;
    const CTextBuf& subKey = m_env.listKeys[list];
    CTextBuf order;
    if (!ReadRegistryText(root, subKey.GetText(), kMruValue, order)) {
        m_support.ShowMessage(failure, 1);
        return false;
    }
    CParamList entries;
    ReadMruList(order,
                [&](const char* name, CParamValue& out) {
                    if (!binary) {
                        CTextBuf text;
                        if (!ReadRegistryText(root, subKey.GetText(), name, text))
                            return false;
                        out.SetString(text.GetText());
                        return true;
                    }
                    uint8_t* bytes = nullptr;
                    uint32_t length = 0;
                    if (!ReadRegistryBinary(root, subKey.GetText(), name, &bytes, &length))
                        return false;
                    out.SetData(bytes, static_cast<int>(length));
                    std::free(bytes);
                    return true;
                },
                entries);
    m_traceList.SetValue(key, entries);
    return true;
}

uint32_t CTraceEraser::WriteList(TraceRegistryList list, const CParamList& entries)
{
    const HKEY root = m_env.registryRoot;
    const char* subKey = m_env.listKeys[list].GetText();
    if (!DeleteRegistryTree(root, subKey))
        return 1;
    CTextBuf order;
    const std::vector<MruEntry> values = MruEntriesOf(entries, order);
    if (!WriteRegistryText(root, subKey, kMruValue, order.GetText()))
        return 1;
    for (const MruEntry& e : values) {
        const bool ok = e.value->GetType() == PARAM_TEXT
                            ? WriteRegistryText(root, subKey, e.name.c_str(), e.value->GetText())
                            : WriteRegistryBinary(root, subKey, e.name.c_str(), e.value->GetData(),
                                                  e.value->GetLength());
        if (!ok)
            return 1;
    }
    return 0;
}

uint32_t CTraceEraser::SaveTraces(const CTextBuf& folder, const char* password, ProgressSink* sink)
{
    m_pSink = sink;
    m_archiveFolder = EnsureTrailingSlash(folder);
    m_traceList.RemoveAll();
    Notify(PROGRESS_START, 100);

    if (Switch(TRACEWIPE_COOKIESVALUE) == 1) {
        Notify(PROGRESS_BEGINSTEP, 90);
        // Each archive has a password of its own, kept in the trace list.
        uint8_t random[kCookiePasswordBytes];
        uint32_t rc = TRACEWIPERESULT_NORANDOM;
        CTextBuf cookiePassword;
        if (RandomBytes(random, sizeof random)) {
            cookiePassword = CookiePasswordFromBytes(random, sizeof random);
            SecureZeroMemory(random, sizeof random);
            Notify(PROGRESS_START, 0);
            Notify(PROGRESS_BEGINSTEP, 100);
            rc = m_kapsel.CreateContainer((m_archiveFolder + kCookieArchiveName).GetText(),
                                          cookiePassword.GetText(),
                                          m_env.folder(TRACEFOLDER_COOKIES).GetText(), 0, nullptr,
                                          sink);
            Notify(PROGRESS_ENDSTEP, 0);
            Notify(PROGRESS_CLOSE, 0);
        }
        if (rc == 0)
            m_traceList.SetString(TRACEKEY_COOKIEPASSWORD, cookiePassword.GetText());
        Notify(PROGRESS_ENDSTEP, 0);
        if (rc != 0 && rc != SHREDDERRESULT_CANNOTRENAME)
            m_support.ShowMessage("NOTE: not implemented: Cookies abspeichern gab einen Fehler. "
                                  "Aber wir machen weiter",
                                  static_cast<int32_t>(rc));
    }
    if (Switch(TRACEWIPE_RECENTFILESVALUE) == 1)
        SaveList(TRACELIST_RECENT, TRACEKEY_RECENTDOCS, true,
                 "RecentFiles abspeichern gab einen Fehler. Aber wir machen weiter");
    if (Switch(TRACEWIPE_RECENTSEARCHVALUE) == 1)
        SaveList(TRACELIST_SEARCH, TRACEKEY_SEARCHLIST, false,
                 "RecentSearchFiles abspeichern gab einen Fehler. Aber wir machen weiter");
    if (Switch(TRACEWIPE_RECENTRUNVALUE) == 1)
        SaveList(TRACELIST_RUN, TRACEKEY_RUNLIST, false,
                 "RecentRun abspeichern gab einen Fehler. Aber wir machen weiter");

    Notify(PROGRESS_BEGINSTEP, 10);
    // The archive holds no files: an empty folder is its source.
    uint32_t rc = TRACEWIPERESULT_NOFOLDER;
    const CTextBuf empty = m_archiveFolder + "~tracewipe.empty/";
    if (FolderExists(m_archiveFolder) && (FolderExists(empty) || CreatePath(empty) == 0)) {
        const CParamList content = TraceArchiveContent(m_traceList);
        rc = m_kapsel.CreateContainer((m_archiveFolder + kTraceArchiveName).GetText(), password,
                                      empty.GetText(), 0, &content, sink);
        DeleteFolderTree(empty);
    }
    Notify(PROGRESS_ENDSTEP, 0);
    if (rc != 0 && m_support.ReportError(Text(IDS_TRACEWIPE_SAVEFAILED).GetText(), 1,
                                         static_cast<int32_t>(rc)) != 0)
        Failed(IDS_TRACEWIPE_SAVEFAILED, rc);
    Notify(PROGRESS_CLOSE, 0);
    m_pSink = nullptr;
    return rc;
}

uint32_t CTraceEraser::LoadTraces(const CTextBuf& folder, const char* password, ProgressSink* sink)
{
    m_traceList.RemoveAll();
    m_archiveFolder = EnsureTrailingSlash(folder);
    const CTextBuf archive = m_archiveFolder + kTraceArchiveName;
    if (!FileExists(archive))
        return 2;
    m_pSink = sink;
    Notify(PROGRESS_START, 100);
    Notify(PROGRESS_BEGINSTEP, 50);
    CParamList content;
    uint32_t rc = m_kapsel.Extract(archive.GetText(), password, m_archiveFolder.GetText(), &content,
                                   sink);
    Notify(PROGRESS_ENDSTEP, 0);
    if (rc != 0 && m_support.ReportError(Text(IDS_TRACEWIPE_LOADFAILED).GetText(), 2,
                                         static_cast<int32_t>(rc)) != 1)
        Failed(IDS_TRACEWIPE_LOADFAILED, rc);
    if (!TakeTraceList(content, m_traceList)) {
        m_support.ShowMessage(Text(IDS_TRACEWIPE_NOTRACES).GetText(), 0);
        Notify(PROGRESS_CLOSE, 0);
        m_pSink = nullptr;
        return 1;
    }

    if (Switch(TRACEWIPE_COOKIESVALUE) == 1) {
        Notify(PROGRESS_BEGINSTEP, 50);
        const CTextBuf cookies = m_archiveFolder + kCookieArchiveName;
        const CTextBuf cookiePassword = m_traceList.GetString(TRACEKEY_COOKIEPASSWORD);
        if (!FileExists(cookies)) {
            m_support.MessageBox("NOTE Cookie file not found", "");
            rc = 1;
        } else if (cookiePassword.IsEmpty()) {
            m_support.MessageBox("NOTE Cookie password not found", "");
            rc = 1;
        } else {
            Notify(PROGRESS_START, 0);
            Notify(PROGRESS_BEGINSTEP, 100);
            rc = m_kapsel.Extract(cookies.GetText(), cookiePassword.GetText(),
                                  m_env.folder(TRACEFOLDER_COOKIES).GetText(), nullptr, sink);
            Notify(PROGRESS_ENDSTEP, 0);
            Notify(PROGRESS_CLOSE, 0);
        }
        Notify(PROGRESS_ENDSTEP, 0);
        if (rc != 0)
            m_support.ShowMessage("NOTE: Error while loading Cookies", static_cast<int32_t>(rc));
    }
    struct Back {
        const char* value;
        TraceRegistryList list;
        uint16_t key;
        const char* failure;
    } const lists[] = {
        {TRACEWIPE_RECENTFILESVALUE, TRACELIST_RECENT, TRACEKEY_RECENTDOCS,
         "NOTE: Error while loading RecentFiles"},
        {TRACEWIPE_RECENTSEARCHVALUE, TRACELIST_SEARCH, TRACEKEY_SEARCHLIST,
         "NOTE: Error while loading RecentSearchFiles"},
        {TRACEWIPE_RECENTRUNVALUE, TRACELIST_RUN, TRACEKEY_RUNLIST,
         "NOTE: Error while loading RecentRun"},
    };
    for (const Back& b : lists) {
        // A list the archive does not hold is left as it is.
        if (Switch(b.value) != 1 || !m_traceList.HasKey(b.key))
            continue;
        rc = WriteList(b.list, m_traceList.GetList(b.key));
        if (rc != 0)
            m_support.ShowMessage(b.failure, static_cast<int32_t>(rc));
    }
    Notify(PROGRESS_CLOSE, 0);
    m_pSink = nullptr;
    return rc;
}
