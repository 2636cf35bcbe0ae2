// The quality word of every rating band, at both edges of each band.
#include <gtest/gtest.h>

#include "services/phrasebox/passwordquality.h"

namespace {

struct Band {
    uint32_t rating;
    uint32_t string;
};

TEST(PasswordQuality, EachBandAtItsEdges)
{
    const Band cases[] = {
        {0, 4},   {1, 10},  {9, 10},   {10, 5},  {39, 5},   {40, 6},
        {63, 6},  {64, 7},  {111, 7},  {112, 8}, {127, 8},  {128, 9},
        {129, 9}, {0xFFFFFFFFu, 9},
    };
    for (const Band& c : cases)
        EXPECT_EQ(QualityStringId(c.rating), c.string) << "rating " << c.rating;
}

} // namespace
