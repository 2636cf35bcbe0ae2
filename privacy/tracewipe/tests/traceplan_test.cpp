// The trace eraser's portable logic: the order and gating of a run's steps,
// its progress range, the window's description lines, registry lists in
// parameter-list form and the trace archive's content.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "privacy/tracewipe/traceplan.h"

namespace {

TraceSwitches With(std::initializer_list<TraceSwitch> on)
{
    TraceSwitches s;
    for (TraceSwitch t : on)
        s.on[t] = true;
    return s;
}

std::vector<TraceAction> Actions(const std::vector<TraceStep>& steps)
{
    std::vector<TraceAction> out;
    for (const TraceStep& s : steps)
        if (s.action != TRACEACT_STATUS)
            out.push_back(s.action);
    return out;
}

std::vector<int> Statuses(const std::vector<TraceStep>& steps)
{
    std::vector<int> out;
    for (const TraceStep& s : steps)
        if (s.action == TRACEACT_STATUS)
            out.push_back(s.statusText);
    return out;
}

} // namespace

TEST(TracePlan, OnlyTheValueOneSwitchesAStepOn)
{
    const int32_t values[TRACE_SWITCHCOUNT] = {1, 2, -1, 0, 1, 100, 1, 0};
    const TraceSwitches s = SwitchesFromValues(values);
    EXPECT_TRUE(s[TRACE_RECENTSEARCHFILES]);
    EXPECT_FALSE(s[TRACE_RECENTFILES]);
    EXPECT_FALSE(s[TRACE_RECENTRUN]);
    EXPECT_FALSE(s[TRACE_IECACHE]);
    EXPECT_TRUE(s[TRACE_NETSCAPECACHE]);
    EXPECT_FALSE(s[TRACE_COOKIES]);
    EXPECT_TRUE(s[TRACE_BITBUCKET]);
    EXPECT_FALSE(s[TRACE_FAVORITES]);
    EXPECT_STREQ(kTraceSwitchValues[TRACE_IECACHE], "Destroy_InternetExplorerCache");
    EXPECT_STREQ(kTraceSwitchValues[TRACE_BITBUCKET], "Destroy_BitBucket");
}

// Every switch alone runs exactly its steps; the status texts come between
// the groups whatever is on; all on gives the fixed order.
TEST(TracePlan, StepsFollowTheFixedOrderAndTheirSwitches)
{
    const std::vector<int> kStatuses = {17, 16, 21, 19};
    struct Case {
        TraceSwitches switches;
        std::vector<TraceAction> actions;
        std::vector<int> statuses;
        int32_t total;
    } cases[] = {
        {With({}), {}, kStatuses, 0},
        {With({TRACE_RECENTSEARCHFILES}), {TRACEACT_SEARCHLIST}, kStatuses, 0},
        {With({TRACE_RECENTFILES}), {TRACEACT_RECENT}, kStatuses, 0},
        {With({TRACE_RECENTRUN}), {TRACEACT_RUNLIST}, kStatuses, 0},
        {With({TRACE_IECACHE}), {TRACEACT_IEHISTORY, TRACEACT_IECACHE}, {17, 20, 16, 21, 19}, 1500},
        {With({TRACE_NETSCAPECACHE}), {TRACEACT_NETSCAPE}, kStatuses, 0},
        {With({TRACE_COOKIES}), {TRACEACT_COOKIES}, kStatuses, 100},
        {With({TRACE_BITBUCKET}), {TRACEACT_BITBUCKET}, kStatuses, 3000},
        {With({TRACE_FAVORITES}), {TRACEACT_FAVORITES}, kStatuses, 400},
        {With({TRACE_FAVORITES, TRACE_RECENTRUN, TRACE_RECENTSEARCHFILES, TRACE_BITBUCKET,
               TRACE_COOKIES, TRACE_NETSCAPECACHE, TRACE_IECACHE, TRACE_RECENTFILES}),
         {TRACEACT_SEARCHLIST, TRACEACT_RECENT, TRACEACT_RUNLIST, TRACEACT_IEHISTORY,
          TRACEACT_IECACHE, TRACEACT_NETSCAPE, TRACEACT_COOKIES, TRACEACT_BITBUCKET,
          TRACEACT_FAVORITES},
         {17, 20, 16, 21, 19},
         5000},
    };
    for (const Case& c : cases) {
        const std::vector<TraceStep> steps = PlanTraceRun(c.switches);
        EXPECT_EQ(Actions(steps), c.actions);
        EXPECT_EQ(Statuses(steps), c.statuses);
        EXPECT_EQ(TraceRunTotal(c.switches), c.total);
    }
}

TEST(TracePlan, StatusTextsSitBetweenTheirGroups)
{
    const TraceSwitches all = With({TRACE_RECENTSEARCHFILES, TRACE_RECENTFILES, TRACE_RECENTRUN,
                                    TRACE_IECACHE, TRACE_NETSCAPECACHE, TRACE_COOKIES,
                                    TRACE_BITBUCKET, TRACE_FAVORITES});
    const std::vector<TraceStep> expected = {
        {TRACEACT_SEARCHLIST, 0}, {TRACEACT_RECENT, 0},     {TRACEACT_RUNLIST, 0},
        {TRACEACT_STATUS, 17},    {TRACEACT_IEHISTORY, 0},  {TRACEACT_STATUS, 20},
        {TRACEACT_IECACHE, 0},    {TRACEACT_NETSCAPE, 0},   {TRACEACT_STATUS, 16},
        {TRACEACT_COOKIES, 0},    {TRACEACT_STATUS, 21},    {TRACEACT_BITBUCKET, 0},
        {TRACEACT_STATUS, 19},    {TRACEACT_FAVORITES, 0},
    };
    EXPECT_EQ(PlanTraceRun(all), expected);
}

TEST(TracePlan, DescriptionNamesTheBrowserCachesOnce)
{
    EXPECT_EQ(DescriptionLines(With({})), std::vector<int>{});
    EXPECT_EQ(DescriptionLines(With({TRACE_IECACHE, TRACE_NETSCAPECACHE})), std::vector<int>{24});
    EXPECT_EQ(DescriptionLines(With({TRACE_NETSCAPECACHE})), std::vector<int>{24});
    EXPECT_EQ(DescriptionLines(With({TRACE_BITBUCKET, TRACE_RECENTSEARCHFILES, TRACE_RECENTFILES,
                                     TRACE_FAVORITES, TRACE_COOKIES, TRACE_RECENTRUN,
                                     TRACE_IECACHE})),
              (std::vector<int>{29, 25, 30, 24, 23, 26, 28}));
}

// An unreadable entry leaves its key free; writing back names each present
// key by its letter and passes over keys the order has no letter for.
TEST(MruList, UnreadableEntriesKeepTheirKeyFreeAndWriteBackUsesTheLetters)
{
    const std::map<std::string, std::string> stored = {{"a", "notepad"}, {"c", "calc"}, {"d", "cmd"}};
    CParamList list;
    ReadMruList(CTextBuf("dbac"),
                [&](const char* name, CParamValue& out) {
                    auto it = stored.find(name);
                    if (it == stored.end())
                        return false;
                    out.SetString(it->second.c_str());
                    return true;
                },
                list);
    EXPECT_EQ(list.GetString(MRUKEY_ORDER).GetText(), std::string("dbac"));
    EXPECT_EQ(list.GetString(1).GetText(), std::string("cmd"));
    EXPECT_FALSE(list.HasKey(2)) << "b cannot be read";
    EXPECT_EQ(list.GetString(3).GetText(), std::string("notepad"));
    EXPECT_EQ(list.GetString(4).GetText(), std::string("calc"));
    EXPECT_EQ(list.GetCount(), 4);

    list.SetString(9, "beyond the order");
    CTextBuf order;
    const std::vector<MruEntry> entries = MruEntriesOf(list, order);
    EXPECT_EQ(order.GetText(), std::string("dbac"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "d");
    EXPECT_EQ(entries[0].value->GetText(), std::string("cmd"));
    EXPECT_EQ(entries[1].name, "a");
    EXPECT_EQ(entries[2].name, "c");
    EXPECT_EQ(entries[2].value->GetText(), std::string("calc"));
}

TEST(MruList, EmptyOrderGivesNoEntries)
{
    CParamList list;
    int calls = 0;
    ReadMruList(CTextBuf(""), [&](const char*, CParamValue&) { return ++calls, true; }, list);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(list.GetCount(), 1);
    CTextBuf order("x");
    EXPECT_TRUE(MruEntriesOf(CParamList(), order).empty());
    EXPECT_EQ(order.GetLength(), 0);
}

TEST(TraceArchive, ContentHoldsTheTraceListUnderKey400)
{
    CParamList trace;
    trace.SetString(TRACEKEY_COOKIEPASSWORD, "pw");
    CParamList run;
    run.SetString(MRUKEY_ORDER, "a");
    run.SetString(1, "regedit");
    trace.SetValue(TRACEKEY_RUNLIST, run);

    const CParamList content = TraceArchiveContent(trace);
    EXPECT_EQ(content.GetCount(), 1);
    CParamList back;
    ASSERT_TRUE(TakeTraceList(content, back));
    EXPECT_EQ(back.GetString(TRACEKEY_COOKIEPASSWORD).GetText(), std::string("pw"));
    EXPECT_EQ(back.GetList(TRACEKEY_RUNLIST).GetString(1).GetText(), std::string("regedit"));

    CParamList other;
    other.SetString(TRACEKEY_TRACELIST, "not a list");
    back.SetString(1, "stale");
    EXPECT_FALSE(TakeTraceList(other, back));
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_FALSE(TakeTraceList(CParamList(), back));
}

TEST(TraceArchive, CookiePasswordIsTheBytesInHex)
{
    const uint8_t bytes[] = {0x00, 0x9f, 0xa0, 0xff};
    EXPECT_EQ(CookiePasswordFromBytes(bytes, 4).GetText(), std::string("009fa0ff"));
    EXPECT_EQ(CookiePasswordFromBytes(bytes, 0).GetLength(), 0);
}

TEST(TraceSid, StandardTextualForm)
{
    const uint8_t nt[6] = {0, 0, 0, 0, 0, 5};
    const uint32_t user[] = {21, 1004336348u, 1177238915u, 682003330u, 1000};
    EXPECT_EQ(SidText(1, nt, user, 5).GetText(),
              std::string("S-1-5-21-1004336348-1177238915-682003330-1000"));
    const uint8_t wide[6] = {0, 1, 0, 0, 0, 2};
    EXPECT_EQ(SidText(1, wide, user, 1).GetText(), std::string("S-1-0x000100000002-21"));
    const uint8_t big[6] = {0, 0, 0xff, 0, 0, 1};
    EXPECT_EQ(SidText(1, big, nullptr, 0).GetText(), std::string("S-1-4278190081"));
}
