// The portable logic of the trace eraser: its eight switches, the fixed
// order of the steps of a run and the status texts between them, the
// progress range a run reports, the lines of the window's description, the
// form of a registry list (MRU list) inside a parameter list, and the
// content of the trace archive. No system calls here; the engine
// (traceeraser.h) carries the steps out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/paramvalue.h"
#include "common/textbuf.h"

// The switches, 32-bit values of section "\Tracewipe" (1 on, else off).
enum TraceSwitch {
    TRACE_RECENTSEARCHFILES,
    TRACE_RECENTFILES,
    TRACE_RECENTRUN,
    TRACE_IECACHE,
    TRACE_NETSCAPECACHE,
    TRACE_COOKIES,
    TRACE_BITBUCKET,
    TRACE_FAVORITES,
    TRACE_SWITCHCOUNT
};

// The configuration value of each switch, by TraceSwitch.
extern const char* const kTraceSwitchValues[TRACE_SWITCHCOUNT];

struct TraceSwitches {
    bool on[TRACE_SWITCHCOUNT] = {};
    bool operator[](TraceSwitch s) const { return on[s]; }
};

// The switches from the stored values (by TraceSwitch): only 1 counts as on.
TraceSwitches SwitchesFromValues(const int32_t values[TRACE_SWITCHCOUNT]);

// What a run does, in its order.
enum TraceAction {
    TRACEACT_STATUS,      // the status text (statusText) for what follows
    TRACEACT_SEARCHLIST,  // delete the Explorer search list
    TRACEACT_RECENT,      // shred the Recent folder's content, delete the recent-documents list
    TRACEACT_RUNLIST,     // delete the run list
    TRACEACT_IEHISTORY,   // delete the typed addresses, shred the History folder (500)
    TRACEACT_IECACHE,     // shred the internet cache folder (1000)
    TRACEACT_NETSCAPE,    // the browser profile files under "Mozilla/"
    TRACEACT_COOKIES,     // the cookies folder and the profile cookie files (100)
    TRACEACT_BITBUCKET,   // the recycle folders of the fixed drives (3000)
    TRACEACT_FAVORITES,   // the Favorites and offline web pages folders (400)
};

struct TraceStep {
    TraceAction action;
    int statusText; // message string of a TRACEACT_STATUS step, else 0
    bool operator==(const TraceStep& o) const
    {
        return action == o.action && statusText == o.statusText;
    }
};

// Message strings of the status texts of a run.
enum : int {
    TRACESTATUS_INTERNET = 17,
    TRACESTATUS_CACHE = 20,
    TRACESTATUS_COOKIES = 16,
    TRACESTATUS_RECYCLE = 21,
    TRACESTATUS_FAVORITES = 19,
};

// The steps of a run with these switches, status texts included.
std::vector<TraceStep> PlanTraceRun(const TraceSwitches& switches);

// The progress range of a run (PROGRESS_START's value): 1500 for the
// internet cache, 100 for the cookies, 3000 for the recycle folders, 400
// for the favorites; 0 when none of them is on.
int32_t TraceRunTotal(const TraceSwitches& switches);

// The message strings of the window's description, one line each, in the
// order the window shows them.
std::vector<int> DescriptionLines(const TraceSwitches& switches);

// ---- registry lists -------------------------------------------------------------

// Keys of a registry list inside a CParamList.
enum : uint16_t {
    MRUKEY_ORDER = 0, // 110 text: the "MRUList" value, one letter per entry
    // key n (1, 2, ...): the value named by the n-th letter
};

// Reads the value of the given name into out; false when it cannot be read.
typedef std::function<bool(const char* name, CParamValue& out)> MruValueReader;

// The list in parameter-list form: key 0 the order text, key n the value
// named by its n-th letter, as read. An entry that cannot be read is left
// out, and no other entry takes its key.
void ReadMruList(const CTextBuf& order, const MruValueReader& read, CParamList& out);

// What writing a list back stores: the order text (key 0) and, for each
// key n that is present, the name (the n-th letter of the order) with its
// value. Keys beyond the order's letters have no name and are passed over.
struct MruEntry {
    std::string name;
    const CParamValue* value;
};
std::vector<MruEntry> MruEntriesOf(const CParamList& list, CTextBuf& order);

// ---- trace archive --------------------------------------------------------------

// Keys of the trace list and of the trace archive's content list.
enum : uint16_t {
    TRACEKEY_COOKIEPASSWORD = 201, // 110 text: the password of the cookie archive
    TRACEKEY_RECENTDOCS = 300,     // 2 list: the recent-documents list (blobs)
    TRACEKEY_SEARCHLIST = 301,     // 2 list: the search list (texts)
    TRACEKEY_RUNLIST = 302,        // 2 list: the run list (texts)
    TRACEKEY_TRACELIST = 400,      // content list: 2 list: the trace list
};

// The file names inside the archive folder.
extern const char kTraceArchiveName[];  // "tracewipe.vxp"
extern const char kCookieArchiveName[]; // "cookies.vxp"

// The archive's content list: {400: trace list}.
CParamList TraceArchiveContent(const CParamList& traceList);
// The trace list of an archive's content; false (out emptied) without key 400.
bool TakeTraceList(const CParamList& content, CParamList& out);

// The password of a new cookie archive, made from random bytes: two
// lower-case hexadecimal digits per byte ("" for no bytes).
CTextBuf CookiePasswordFromBytes(const uint8_t* bytes, int count);

// The standard textual form of a security identifier: "S-1-", the
// identifier authority (decimal, or "0x" and twelve hexadecimal digits when
// either of its two high bytes is not zero), then each sub-authority in
// decimal, separated by hyphens.
CTextBuf SidText(uint8_t revision, const uint8_t authority[6], const uint32_t* subAuthorities,
                 int count);
