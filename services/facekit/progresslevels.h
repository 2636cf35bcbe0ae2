// The nesting of a progress window's ranges: each level has the range its
// start gave it; a sub-range opened inside a level covers a width of that
// level's units, starting at the position the level had when it was opened.
// Positions of a nested level are folded outwards into level-0 units, which
// is what the bar shows. Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "common/textbuf.h"

class CProgressLevels {
public:
    CProgressLevels();

    // Current nesting depth, 0 at the start.
    int GetLevel() const { return m_nLevel; }

    // A start at the current level: its range becomes range, or 100 when
    // range is 0 (a negative range is kept as given). Returns the range set.
    int32_t Start(int32_t range);

    // Remembers p as the last raw position and folds it into level-0 units:
    // for i = level down to 1, p = width[i-1] * p / range[i] + base[i-1]
    // (32-bit results, division truncating toward zero). A level that was
    // never started has no range of its own and counts as range 100.
    int32_t Fold(int32_t p);

    // Opens a sub-range of width units of the current level at the last raw
    // position; firstLine is the first text line to restore when it closes.
    void Push(int32_t width, const CTextBuf& firstLine);

    // Closes the innermost sub-range: savedFirstLine gets the first text line
    // of the level it returns to. Returns false, changing nothing, at level 0.
    bool Pop(CTextBuf& savedFirstLine);

    int32_t GetRange(int level) const;
    int32_t GetLastRawPosition() const { return m_nLastRaw; }

private:
    struct Level {
        int32_t range = 0;  // given by the start of this level
        int32_t width = 0;  // reserved for the level below, in this level's units
        int32_t base = 0;   // this level's raw position when the level below opened
        CTextBuf savedText; // first line when the level below opened
    };
    // The entry of level i, growing the table when needed.
    Level& At(int i);

    std::vector<Level> m_levels;
    int m_nLevel;
    int32_t m_nLastRaw;
};
