// The nesting of progress ranges: folding nested positions into level-0
// units, defaults and the guard at level 0.
#include "services/facekit/progresslevels.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLevels, WorkedExampleFoldsIntoTheOuterStep)
{
    CProgressLevels levels;
    EXPECT_EQ(levels.Start(4), 4);
    EXPECT_EQ(levels.Fold(0), 0);
    EXPECT_EQ(levels.Fold(1), 1);
    levels.Push(1, CTextBuf("outer"));
    EXPECT_EQ(levels.GetLevel(), 1);
    EXPECT_EQ(levels.Start(200), 200);
    EXPECT_EQ(levels.Fold(0), 1);
    EXPECT_EQ(levels.Fold(100), 1) << "1 * 100 / 200 + 1, truncated";
    EXPECT_EQ(levels.Fold(200), 2);
    CTextBuf saved;
    ASSERT_TRUE(levels.Pop(saved));
    EXPECT_STREQ(saved.GetText(), "outer");
    EXPECT_EQ(levels.GetLevel(), 0);
    EXPECT_EQ(levels.Fold(2), 2);
}

TEST(ProgressLevels, DeepRangesHaveNoSixteenBitLimit)
{
    CProgressLevels levels;
    levels.Start(100);
    levels.Fold(40);
    levels.Push(20, CTextBuf(""));
    levels.Start(1000000);
    EXPECT_EQ(levels.Fold(500000), 50) << "20 * 500000 / 1000000 + 40";
    EXPECT_EQ(levels.Fold(1000000), 60);
}

TEST(ProgressLevels, ThreeLevelsFoldLevelByLevel)
{
    CProgressLevels levels;
    levels.Start(1000);
    levels.Fold(100);
    levels.Push(500, CTextBuf("a"));
    levels.Start(10);
    levels.Fold(4); // level 1 at 4 of 10 = 100 + 500 * 4 / 10 = 300
    levels.Push(2, CTextBuf("b"));
    levels.Start(100);
    // level 2 at 50 of 100 -> level 1: 2 * 50 / 100 + 4 = 5 -> level 0: 500 * 5 / 10 + 100
    EXPECT_EQ(levels.Fold(50), 350);
    CTextBuf saved;
    ASSERT_TRUE(levels.Pop(saved));
    EXPECT_STREQ(saved.GetText(), "b");
    ASSERT_TRUE(levels.Pop(saved));
    EXPECT_STREQ(saved.GetText(), "a");
}

TEST(ProgressLevels, RangeZeroMeansHundredAndNegativeDivisionTruncatesTowardZero)
{
    CProgressLevels levels;
    EXPECT_EQ(levels.Start(0), 100);
    EXPECT_EQ(levels.GetRange(0), 100);
    levels.Fold(10);
    levels.Push(-7, CTextBuf(""));
    levels.Start(2);
    EXPECT_EQ(levels.Fold(1), 10 - 3) << "-7 * 1 / 2 truncates to -3";
}

TEST(ProgressLevels, PopAtLevelZeroChangesNothing)
{
    CProgressLevels levels;
    levels.Start(10);
    CTextBuf saved("untouched");
    EXPECT_FALSE(levels.Pop(saved));
    EXPECT_STREQ(saved.GetText(), "untouched");
    EXPECT_EQ(levels.GetLevel(), 0);
}

TEST(ProgressLevels, ALevelPushedButNotStartedCountsAsRangeHundred)
{
    CProgressLevels levels;
    levels.Start(10);
    levels.Fold(2);
    levels.Push(4, CTextBuf(""));
    // No start at level 1: no division by zero.
    EXPECT_EQ(levels.Fold(50), 4 * 50 / 100 + 2);
}

TEST(ProgressLevels, AReusedLevelKeepsItsLastRangeUntilStartedAgain)
{
    CProgressLevels levels;
    levels.Start(10);
    levels.Push(10, CTextBuf(""));
    levels.Start(5);
    CTextBuf saved;
    levels.Pop(saved);
    levels.Fold(0);
    levels.Push(10, CTextBuf(""));
    EXPECT_EQ(levels.GetRange(1), 5);
    EXPECT_EQ(levels.Fold(5), 10);
}

} // namespace
