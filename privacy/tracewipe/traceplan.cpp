// The portable logic of the trace eraser (see traceplan.h).
#include "privacy/tracewipe/traceplan.h"

#include <cstdio>

const char* const kTraceSwitchValues[TRACE_SWITCHCOUNT] = {
    "Destroy_RecentSearchFiles",     "Destroy_RecentFiles", "Destroy_RecentRun",
    "Destroy_InternetExplorerCache", "Destroy_NetscapeCache", "Destroy_Cookies",
    "Destroy_BitBucket",             "Destroy_Favorites",
};

const char kTraceArchiveName[] = "tracewipe.vxp";
const char kCookieArchiveName[] = "cookies.vxp";

TraceSwitches SwitchesFromValues(const int32_t values[TRACE_SWITCHCOUNT])
{
    TraceSwitches s;
    for (int i = 0; i < TRACE_SWITCHCOUNT; ++i)
        s.on[i] = values[i] == 1;
    return s;
}

std::vector<TraceStep> PlanTraceRun(const TraceSwitches& s)
{
    std::vector<TraceStep> steps;
    auto act = [&](TraceAction a) { steps.push_back({a, 0}); };
    auto status = [&](int text) { steps.push_back({TRACEACT_STATUS, text}); };
    if (s[TRACE_RECENTSEARCHFILES])
        act(TRACEACT_SEARCHLIST);
    if (s[TRACE_RECENTFILES])
        act(TRACEACT_RECENT);
    if (s[TRACE_RECENTRUN])
        act(TRACEACT_RUNLIST);
    status(TRACESTATUS_INTERNET);
    if (s[TRACE_IECACHE]) {
        act(TRACEACT_IEHISTORY);
        status(TRACESTATUS_CACHE);
        act(TRACEACT_IECACHE);
    }
    if (s[TRACE_NETSCAPECACHE])
        act(TRACEACT_NETSCAPE);
    status(TRACESTATUS_COOKIES);
    if (s[TRACE_COOKIES])
        act(TRACEACT_COOKIES);
    status(TRACESTATUS_RECYCLE);
    if (s[TRACE_BITBUCKET])
        act(TRACEACT_BITBUCKET);
    status(TRACESTATUS_FAVORITES);
    if (s[TRACE_FAVORITES])
        act(TRACEACT_FAVORITES);
    return steps;
}

int32_t TraceRunTotal(const TraceSwitches& s)
{
    int32_t total = 0;
    if (s[TRACE_IECACHE])
        total += 1500;
    if (s[TRACE_COOKIES])
        total += 100;
    if (s[TRACE_BITBUCKET])
        total += 3000;
    if (s[TRACE_FAVORITES])
        total += 400;
    return total;
}

std::vector<int> DescriptionLines(const TraceSwitches& s)
{
    std::vector<int> lines;
    if (s[TRACE_RECENTFILES])
        lines.push_back(29);
    if (s[TRACE_RECENTSEARCHFILES])
        lines.push_back(25);
    if (s[TRACE_RECENTRUN])
        lines.push_back(30);
    if (s[TRACE_IECACHE] || s[TRACE_NETSCAPECACHE])
        lines.push_back(24);
    if (s[TRACE_COOKIES])
        lines.push_back(23);
    if (s[TRACE_FAVORITES])
        lines.push_back(26);
    if (s[TRACE_BITBUCKET])
        lines.push_back(28);
    return lines;
}

void ReadMruList(const CTextBuf& order, const MruValueReader& read, CParamList& out)
{
    out.RemoveAll();
    out.SetString(MRUKEY_ORDER, order.GetText() ? order.GetText() : "");
    const char* letters = order.GetText() ? order.GetText() : "";
    for (int n = 1; letters[n - 1] && n < 0xFFFF; ++n) {
        const char name[2] = {letters[n - 1], 0};
        CParamValue value;
        if (!read(name, value))
            continue;
        out.SetValue(static_cast<uint16_t>(n), value);
    }
}

std::vector<MruEntry> MruEntriesOf(const CParamList& list, CTextBuf& order)
{
    std::vector<MruEntry> entries;
    order = list.GetString(MRUKEY_ORDER);
    const char* letters = order.GetText() ? order.GetText() : "";
    const int count = order.GetLength();
    for (int n = 1; n <= count && n < 0xFFFF; ++n) {
        const CParamValue* value = list.FindItem(static_cast<uint16_t>(n));
        if (!value)
            continue;
        entries.push_back({std::string(1, letters[n - 1]), value});
    }
    return entries;
}

CParamList TraceArchiveContent(const CParamList& traceList)
{
    CParamList content;
    content.SetValue(TRACEKEY_TRACELIST, traceList);
    return content;
}

bool TakeTraceList(const CParamList& content, CParamList& out)
{
    const CParamValue* list = content.FindItem(TRACEKEY_TRACELIST);
    if (!list || list->GetType() != PARAM_LIST) {
        out.RemoveAll();
        return false;
    }
    out.AssignFrom(*list);
    return true;
}

CTextBuf CookiePasswordFromBytes(const uint8_t* bytes, int count)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; bytes && i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return CTextBuf(text.c_str());
}

CTextBuf SidText(uint8_t revision, const uint8_t authority[6], const uint32_t* sub, int count)
{
    char part[32];
    std::string text = "S-";
    std::snprintf(part, sizeof part, "%u", static_cast<unsigned>(revision));
    text += part;
    text += '-';
    if (authority[0] || authority[1]) {
        std::snprintf(part, sizeof part, "0x%02x%02x%02x%02x%02x%02x", authority[0], authority[1],
                      authority[2], authority[3], authority[4], authority[5]);
    } else {
        const unsigned long value = (static_cast<unsigned long>(authority[2]) << 24) |
                                    (static_cast<unsigned long>(authority[3]) << 16) |
                                    (static_cast<unsigned long>(authority[4]) << 8) |
                                    static_cast<unsigned long>(authority[5]);
        std::snprintf(part, sizeof part, "%lu", value);
    }
    text += part;
    for (int i = 0; sub && i < count; ++i) {
        std::snprintf(part, sizeof part, "-%lu", static_cast<unsigned long>(sub[i]));
        text += part;
    }
    return CTextBuf(text.c_str());
}
