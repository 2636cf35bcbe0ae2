// Links of an archive chain over a memory archive: attaching (mode and
// target taken over, 30 and 10), the base checks (51, 11), and the progress
// archive's notifications: percent positions, no sink, cancel, a total of
// 0 and the largest total.
#include "common/chainarchive.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/progress.h"
#include "testing/memparamarchive.h"

namespace {

struct Event {
    uint32_t code;
    uint32_t value;
};

std::vector<Event> g_events;
uint32_t g_cancelAt = 0xFFFFFFFFu; // answer 40 to this position

uint32_t Recorder(uint32_t code, uint32_t value, uint32_t user, uint32_t extra)
{
    EXPECT_EQ(user, 7u);
    EXPECT_EQ(extra, 9u);
    g_events.push_back({code, value});
    return (code == PROGRESS_SETPOS && value == g_cancelAt) ? 40 : 0;
}

class ProgressArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_cancelAt = 0xFFFFFFFFu;
        sink = {Recorder, 0, 7, 9};
        target = {nullptr, &sink, 0};
    }
    std::vector<uint32_t> Positions() const
    {
        std::vector<uint32_t> out;
        for (const Event& e : g_events)
            if (e.code == PROGRESS_SETPOS)
                out.push_back(e.value);
        return out;
    }
    ProgressSink sink;
    ParamArchiveTarget target;
};

TEST(ChainArchive, TakesTheNextArchivesModeAndTarget)
{
    ParamArchiveTarget target = {"base/", nullptr, 1};
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    CParamChainArchive link;
    EXPECT_EQ(link.Open(nullptr), CHAINAR_NONEXT);
    ASSERT_EQ(link.Open(&mem), 0);
    EXPECT_EQ(link.GetMode(), CParamArchive::modeWrite);
    EXPECT_EQ(link.m_pTarget, &target);
    EXPECT_EQ(link.m_pNext, &mem);
    // The base link only checks and counts: nothing reaches the next one.
    EXPECT_EQ(link.Write("abc", 3), 0);
    EXPECT_EQ(link.m_nByteCount, 3u);
    EXPECT_TRUE(mem.Bytes().empty());
    // Wrong direction: 51, stored.
    char c;
    EXPECT_EQ(link.Read(&c, 1), PARAMAR_WRONGMODE);
    EXPECT_EQ(link.m_nError, PARAMAR_WRONGMODE);
    link.Close();
    EXPECT_EQ(link.m_pNext, nullptr);
    EXPECT_EQ(link.GetMode(), CParamArchive::modeClosed);
    EXPECT_EQ(mem.GetMode(), CParamArchive::modeWrite); // not closed by the link
}

TEST(ChainArchive, RefusesAClosedNextAndTransfersWithoutOne)
{
    CMemParamArchive closed;
    CParamChainArchive link;
    EXPECT_EQ(link.Open(&closed), CHAINAR_NEXTCLOSED);
    EXPECT_EQ(link.GetMode(), CParamArchive::modeClosed);

    CMemParamArchive mem;
    mem.OpenRead({1, 2, 3});
    ASSERT_EQ(link.Open(&mem), 0);
    link.m_pNext = nullptr;
    char buf[2];
    EXPECT_EQ(link.Read(buf, 0), 0); // nothing to move: no check of the next archive
    EXPECT_EQ(link.Read(buf, 2), CHAINAR_NOSTREAM);
    EXPECT_EQ(link.Read(buf, 2), CHAINAR_NOSTREAM);
}

TEST_F(ProgressArchiveTest, ReportsPercentOfTheTotal)
{
    sink.dwTotal = 1000;
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    CParamProgressArchive progress;
    ASSERT_EQ(progress.Open(&mem), 0);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].code, PROGRESS_START);
    EXPECT_EQ(g_events[0].value, 100u);
    // The record was copied at open: later changes are not seen.
    sink.dwTotal = 1;
    uint8_t piece[100];
    std::memset(piece, 0xAB, sizeof piece);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(progress.Write(piece, 100), 0);
    EXPECT_EQ(Positions(), (std::vector<uint32_t>{9, 19, 29, 39, 49, 59, 69, 79, 89, 99}));
    ASSERT_EQ(progress.Write(piece, 100), 0);
    ASSERT_EQ(progress.Write(piece, 100), 0);
    EXPECT_EQ(Positions().back(), 100u); // capped
    EXPECT_EQ(mem.Bytes().size(), 1200u);
    progress.Close();
    EXPECT_EQ(g_events.back().code, PROGRESS_CLOSE);
    EXPECT_EQ(progress.m_pNext, nullptr);
}

TEST_F(ProgressArchiveTest, ReadsPassThroughAndAreReported)
{
    sink.dwTotal = 4;
    CMemParamArchive mem;
    mem.OpenRead({1, 2, 3, 4}, &target);
    CParamProgressArchive progress;
    ASSERT_EQ(progress.Open(&mem), 0);
    EXPECT_EQ(progress.GetRemaining(), 4);
    uint8_t buf[4] = {0};
    EXPECT_EQ(progress.Read(buf, 2), 0);
    EXPECT_EQ(progress.Read(buf + 2, 2), 0);
    EXPECT_EQ(buf[3], 4);
    EXPECT_EQ(Positions(), (std::vector<uint32_t>{40, 80}));
    // The next archive's own error passes back and sticks.
    EXPECT_EQ(progress.Read(buf, 1), PARAMAR_SHORTREAD);
    EXPECT_EQ(progress.Read(buf, 1), PARAMAR_SHORTREAD);
}

TEST_F(ProgressArchiveTest, ACancelStopsThisAndEveryLaterTransfer)
{
    sink.dwTotal = 1000;
    g_cancelAt = 29;
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    CParamProgressArchive progress;
    ASSERT_EQ(progress.Open(&mem), 0);
    uint8_t piece[100] = {0};
    EXPECT_EQ(progress.Write(piece, 100), 0);
    EXPECT_EQ(progress.Write(piece, 100), 0);
    EXPECT_EQ(progress.Write(piece, 100), 40);
    EXPECT_EQ(progress.Write(piece, 100), 40);
    EXPECT_EQ(mem.Bytes().size(), 300u);
    EXPECT_EQ(Positions(), (std::vector<uint32_t>{9, 19, 29}));
}

TEST_F(ProgressArchiveTest, TotalsOfZeroAndOfTheLargestValue)
{
    // No total: start and close, no positions.
    {
        CMemParamArchive mem;
        mem.OpenWrite(&target);
        CParamProgressArchive progress;
        ASSERT_EQ(progress.Open(&mem), 0);
        EXPECT_EQ(progress.Write("abc", 3), 0);
        progress.Close();
        ASSERT_EQ(g_events.size(), 2u);
        EXPECT_EQ(g_events[0].code, PROGRESS_START);
        EXPECT_EQ(g_events[1].code, PROGRESS_CLOSE);
    }
    // total + 1 does not wrap to a division by zero.
    g_events.clear();
    sink.dwTotal = 0xFFFFFFFFu;
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    CParamProgressArchive progress;
    ASSERT_EQ(progress.Open(&mem), 0);
    EXPECT_EQ(progress.Write("abc", 3), 0);
    EXPECT_EQ(Positions(), (std::vector<uint32_t>{0}));
}

TEST(ProgressArchive, WithoutASinkNothingIsReported)
{
    g_events.clear();
    ProgressSink noFunction = {nullptr, 10, 0, 0};
    ParamArchiveTarget targets[2] = {{nullptr, nullptr, 0}, {nullptr, &noFunction, 0}};
    for (ParamArchiveTarget& target : targets) {
        CMemParamArchive mem;
        mem.OpenWrite(&target);
        CParamProgressArchive progress;
        ASSERT_EQ(progress.Open(&mem), 0);
        EXPECT_EQ(progress.Write("abcdef", 6), 0);
        EXPECT_EQ(mem.Bytes().size(), 6u);
        progress.Close();
    }
    CMemParamArchive mem;
    mem.OpenWrite(nullptr);
    CParamProgressArchive progress;
    ASSERT_EQ(progress.Open(&mem), 0);
    EXPECT_EQ(progress.Write("x", 1), 0);
    EXPECT_TRUE(g_events.empty());
}

TEST(ProgressArchive, OpeningOnAClosedArchiveNotifiesNobody)
{
    g_events.clear();
    ProgressSink sink = {Recorder, 100, 7, 9};
    ParamArchiveTarget target = {nullptr, &sink, 0};
    CMemParamArchive mem;
    mem.OpenWrite(&target);
    CParamProgressArchive progress;
    ASSERT_EQ(progress.Open(&mem), 0);
    progress.Close();
    g_events.clear();
    CMemParamArchive closed;
    EXPECT_EQ(progress.Open(&closed), CHAINAR_NEXTCLOSED);
    EXPECT_EQ(progress.Open(nullptr), CHAINAR_NONEXT);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(progress.GetMode(), CParamArchive::modeClosed);
}

} // namespace
