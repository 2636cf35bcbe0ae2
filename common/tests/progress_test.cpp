#include <gtest/gtest.h>

#include <vector>

#include "common/progress.h"

namespace {

struct Seen {
    uint32_t code, value, user, extra;
};
std::vector<Seen> g_seen;

uint32_t Record(uint32_t code, uint32_t value, uint32_t user, uint32_t extra)
{
    g_seen.push_back({code, value, user, extra});
    return code == PROGRESS_SETPOS && value >= 50 ? 40 : 0;
}

TEST(Progress, RecordFormsPassTheirOwnUserAndExtra)
{
    g_seen.clear();
    ProgressSink sink = {&Record, 12345, 0x11, 0x22};
    TrayCallback tray = {&Record, 0x33, 0x44};
    EXPECT_EQ(InvokeCallback(&sink, PROGRESS_START, 100), 0u);
    EXPECT_EQ(InvokeCallback(&tray, 210, 7), 0u);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].code, PROGRESS_START);
    EXPECT_EQ(g_seen[0].value, 100u);
    EXPECT_EQ(g_seen[0].user, 0x11u);
    EXPECT_EQ(g_seen[0].extra, 0x22u) << "the progress form skips the transfer total";
    EXPECT_EQ(g_seen[1].code, 210u);
    EXPECT_EQ(g_seen[1].user, 0x33u);
    EXPECT_EQ(g_seen[1].extra, 0x44u);
}

TEST(Progress, AnswerOfThePositionReportComesBack)
{
    g_seen.clear();
    ProgressSink sink = {&Record, 0, 0, 0};
    EXPECT_EQ(InvokeCallback(&sink, PROGRESS_SETPOS, 49), 0u);
    EXPECT_EQ(InvokeCallback(&sink, PROGRESS_SETPOS, 50), 40u);
}

TEST(Progress, MissingRecordOrFunctionIsANoOp)
{
    g_seen.clear();
    ProgressSink empty = {nullptr, 0, 1, 2};
    TrayCallback emptyTray = {nullptr, 1, 2};
    EXPECT_EQ(InvokeCallback(static_cast<const ProgressSink*>(nullptr), PROGRESS_SETPOS, 99), 0u);
    EXPECT_EQ(InvokeCallback(static_cast<const TrayCallback*>(nullptr), 200, 0), 0u);
    EXPECT_EQ(InvokeCallback(&empty, PROGRESS_SETPOS, 99), 0u);
    EXPECT_EQ(InvokeCallback(&emptyTray, 200, 0), 0u);
    EXPECT_TRUE(g_seen.empty());
}

} // namespace
