/*
 * Works as a stack of nested ranges kept in a growing table, with the current depth as its top.
 * Fold notes the raw position it is given and Push takes that note as the sub-range's base, so a
 * position has to be reported before a sub-range is opened there. Pop steps back one level and
 * hands over the saved text.
 */
#include "services/facekit/progresslevels.h"

namespace {
const int32_t kDefaultRange = 100;
}

CProgressLevels::CProgressLevels() : m_nLevel(0), m_nLastRaw(0) {}

CProgressLevels::Level& CProgressLevels::At(int i)
{
    if (static_cast<size_t>(i) >= m_levels.size())
        m_levels.resize(static_cast<size_t>(i) + 1);
    return m_levels[static_cast<size_t>(i)];
}

int32_t CProgressLevels::Start(int32_t range)
{
    Level& level = At(m_nLevel);
    level.range = range == 0 ? kDefaultRange : range;
    return level.range;
}

int32_t CProgressLevels::Fold(int32_t p)
{
    m_nLastRaw = p;
    // 64-bit intermediates: the same results as 32-bit arithmetic wherever
    // that is defined, and no trap or undefined overflow where it is not.
    int64_t v = p;
    // With width 20 and base 40 outside and range 50 inside, raw 25 gives 20 * 25 / 50 + 40 = 50.
    for (int i = m_nLevel; i >= 1; --i) {
        int64_t range = At(i).range;
        if (range == 0)
            range = kDefaultRange;
        const Level& outer = At(i - 1);
        int32_t product = static_cast<int32_t>(static_cast<int64_t>(outer.width) * v);
        int32_t quotient = static_cast<int32_t>(product / range);
        v = static_cast<int32_t>(static_cast<int64_t>(quotient) + outer.base);
    }
    return static_cast<int32_t>(v);
}

void CProgressLevels::Push(int32_t width, const CTextBuf& firstLine)
{
    Level& level = At(m_nLevel);
    level.savedText = firstLine;
    level.width = width;
    level.base = m_nLastRaw;
    ++m_nLevel;
    // Comes last because growing the table can move its entries, which would invalidate the level
    // reference used above.
    At(m_nLevel);
}

bool CProgressLevels::Pop(CTextBuf& savedFirstLine)
{
    if (m_nLevel == 0)
        return false;
    --m_nLevel;
    savedFirstLine = At(m_nLevel).savedText;
    return true;
}

int32_t CProgressLevels::GetRange(int level) const
{
    if (level < 0 || static_cast<size_t>(level) >= m_levels.size())
        return 0;
    return m_levels[static_cast<size_t>(level)].range;
}
