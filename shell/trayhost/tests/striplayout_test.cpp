#include <gtest/gtest.h>

#include "shell/trayhost/striplayout.h"

namespace {

TEST(StripLayout, PictureAtTheBottomOrItsTopRows)
{
    const struct {
        int menuHeight, pictureHeight, fill, rows;
    } cases[] = {
        {105, 205, 0, 105}, // three items of 35 pixels, a tall picture: its top 105 rows
        {105, 32, 73, 32},  // a low picture sits at the bottom, strip colour above it
        {105, 105, 0, 105},
        {0, 60, 0, 0},
        {40, 0, 0, 0},
    };
    for (const auto& c : cases) {
        StripLayout s = LayOutStrip(c.menuHeight, c.pictureHeight);
        EXPECT_EQ(s.fillRows, c.fill) << c.menuHeight << "/" << c.pictureHeight;
        EXPECT_EQ(s.pictureRows, c.rows) << c.menuHeight << "/" << c.pictureHeight;
        EXPECT_EQ(s.pictureTop, 0);
        EXPECT_LE(s.fillRows + s.pictureRows, c.menuHeight);
    }
}

TEST(StripLayout, MnemonicsAreRemoved)
{
    EXPECT_EQ(MenuItemText("&Open"), "Open");
    EXPECT_EQ(MenuItemText("Save && E&xit"), "Save  Exit") << "every &, doubled ones too";
    EXPECT_EQ(MenuItemText(nullptr), "");
}

} // namespace
