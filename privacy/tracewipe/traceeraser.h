// CTraceEraser: the engine of the trace eraser. It removes the current
// user's usage and internet traces in the fixed order of traceplan.h, each
// step switched on in section "\Tracewipe", reports to a progress sink and
// reports failures through the support object: folders are shredded by the
// shredder object, lists in the registry are deleted. It can also pack the
// recent-documents, search and run lists with the cookies folder into two
// containers and restore them (the trace archives). Win32 only.
//
// Where the traces live comes from a TraceEnvironment: the system's own
// places by default; a test gives its scratch profile and registry keys.
#pragma once

#include <cstdint>
#include <functional>

#include "common/clients.h"
#include "common/paramvalue.h"
#include "common/progress.h"
#include "common/textbuf.h"
#include "platform/win32.h"
#include "privacy/tracewipe/traceplan.h"

// The folders of the traces.
enum TraceFolder {
    TRACEFOLDER_RECENT,    // CSIDL_RECENT
    TRACEFOLDER_HISTORY,   // CSIDL_HISTORY
    TRACEFOLDER_CACHE,     // CSIDL_INTERNET_CACHE
    TRACEFOLDER_COOKIES,   // CSIDL_COOKIES
    TRACEFOLDER_FAVORITES, // CSIDL_FAVORITES
    TRACEFOLDER_MOZILLA,   // CSIDL_APPDATA + "Mozilla/"
    TRACEFOLDER_OFFLINE,   // the Windows folder + "Offline Web Pages/"
};

// The registry lists, each a key under the environment's root.
enum TraceRegistryList {
    TRACELIST_SEARCH,    // the Explorer search list
    TRACELIST_RECENT,    // the recent-documents list
    TRACELIST_RUN,       // the run list
    TRACELIST_TYPEDURLS, // the typed addresses
    TRACELIST_COUNT
};

struct TraceEnvironment {
    HKEY registryRoot;                 // HKEY_CURRENT_USER
    CTextBuf listKeys[TRACELIST_COUNT]; // by TraceRegistryList
    // A folder in internal form with its '/', "" when it does not exist.
    std::function<CTextBuf(TraceFolder)> folder;
    // The drive type (DRIVE_ constant) of the root of drive letter ('a'...'z').
    std::function<UINT(char)> driveType;
    // The recycle folder of a drive, "" when it does not exist.
    std::function<CTextBuf(char)> recycleFolder;
};

// The system's places: the current user's key, the shell's special folders,
// the drives' types and their recycle folders (on Windows NT the user's own).
TraceEnvironment SystemTraceEnvironment();

// The environment every engine made afterwards takes (NULL: the system's).
// The record stays the caller's and must outlive those engines.
void SetTraceEnvironment(const TraceEnvironment* environment);

class CTraceEraser {
public:
    CTraceEraser();
    ~CTraceEraser();

    // library: the module's language library (message strings). Connects the
    // support, configuration, shredder and container clients with the
    // block; 10 when one cannot be had, else 0.
    uint32_t Init(ClientBlock* block, HMODULE library);
    void Exit();
    bool IsInitialised() const { return m_bInitialised; }

    // Runs the enabled steps: 40 when the sink cancelled, else the result
    // of the last step run (0 when it succeeded).
    uint32_t DestroyAll(ProgressSink* sink);

    // The trace archives in folder (internal form with its '/'): the lists
    // and the cookies folder the switches "RecentFiles", "RecentSearchFiles",
    // "RecentRun" and "Cookies" name, "tracewipe.vxp" under password.
    uint32_t SaveTraces(const CTextBuf& folder, const char* password, ProgressSink* sink);
    uint32_t LoadTraces(const CTextBuf& folder, const char* password, ProgressSink* sink);

    // The trace list of the last save or load.
    const CParamList& TraceList() const { return m_traceList; }

private:
    CTextBuf Text(int id) const;
    void Status(int id);
    void Notify(uint32_t code, uint32_t value);
    int32_t Switch(const char* name);
    TraceSwitches Switches();
    // Deletes a list; a failure is reported with message string 45.
    uint32_t DeleteList(TraceRegistryList list);
    // Shreds a folder's content (kept); a missing folder and the codes of
    // nothing to shred count as 0.
    uint32_t ShredContent(const CTextBuf& folder, ProgressSink* sink);
    // The nested progress of one shredding: START(0), BEGINSTEP(100),
    // the shredding, ENDSTEP[, SETPOS(100)], CLOSE.
    uint32_t NestedShred(const CTextBuf& folder, bool endWithPosition);
    void ShredProfileFiles(const char* name, bool folders);
    uint32_t StopRun();
    void Failed(int textId, uint32_t code);

    uint32_t StepRecent();
    uint32_t StepHistory();
    uint32_t StepCache();
    uint32_t StepCookies();
    uint32_t StepRecycle();
    uint32_t StepFavorites();

    bool SaveList(TraceRegistryList list, uint16_t key, bool binary, const char* failure);
    uint32_t WriteList(TraceRegistryList list, const CParamList& entries);

    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CKapselClient m_kapsel;
    CShredderClient m_shredder;
    TraceEnvironment m_env;
    HMODULE m_hLibrary;
    CTextBuf m_archiveFolder;
    ProgressSink* m_pSink;
    bool m_bInitialised;
    CParamList m_traceList;
    int32_t m_position;
};
