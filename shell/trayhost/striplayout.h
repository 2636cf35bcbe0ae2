// Where the picture strip of a picture-strip menu puts its picture: the
// strip runs down the left edge of the whole menu; a picture lower than the
// menu sits at the bottom with the strip colour above it, a taller one shows
// its top rows over the whole height.
#pragma once

struct StripLayout {
    int fillRows;      // rows of strip colour at the top of the strip
    int pictureTop;    // first row of the picture that is shown
    int pictureRows;   // rows of the picture shown, below the fill
};

inline StripLayout LayOutStrip(int menuHeight, int pictureHeight)
{
    StripLayout s = {0, 0, 0};
    if (menuHeight <= 0 || pictureHeight <= 0)
        return s;
    if (pictureHeight < menuHeight) {
        s.fillRows = menuHeight - pictureHeight;
        s.pictureRows = pictureHeight;
    } else {
        s.pictureRows = menuHeight;
    }
    return s;
}

// Item text as shown: every '&' removed, so no mnemonic is underlined.
#include <string>
inline std::string MenuItemText(const char* text)
{
    std::string shown;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p != '&')
            shown += *p;
    }
    return shown;
}
