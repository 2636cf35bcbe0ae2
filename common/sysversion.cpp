// System tools (see systools.h): the portable decoding parts.
#include "common/systools.h"

#include "common/filetools.h"

namespace {

// Input clock of the PC's interval timer, in Hz.
const uint32_t kTimerClock = 1193180;

} // namespace

uint32_t DecodeOsVersion(uint32_t platformId, uint32_t major, uint32_t minor)
{
    switch (platformId) {
    case OSPLATFORM_9X:
        if (minor == 0)
            return OSVERSION_WIN95;
        if (minor == 10)
            return OSVERSION_WIN98;
        if (minor > 10)
            return OSVERSION_WINME;
        return OSVERSION_UNKNOWN;
    case OSPLATFORM_NT:
        switch (major) {
        case 3:
            return OSVERSION_NT3;
        case 4:
            return OSVERSION_NT4;
        case 5:
            return OSVERSION_NT5;
        default:
            return OSVERSION_NTOTHER;
        }
    default:
        return OSVERSION_UNKNOWN;
    }
}

int IsNt5(uint32_t code)
{
    return code == OSVERSION_NT5;
}

int IsOldWindows(uint32_t code)
{
    return !(code == OSVERSION_WIN98 || code == OSVERSION_WINME || code == OSVERSION_NT5);
}

uint32_t GetToneDivisor(uint32_t frequency)
{
    if (frequency == 0)
        return 0;
    uint32_t divisor = kTimerClock / frequency;
    if (divisor < 2 || divisor > 0xFFFF)
        return 0;
    return divisor;
}

CTextBuf MakeExplorerArgument(const char* folder)
{
    CTextBuf path = StripTrailingSlash(CTextBuf(folder));
    if (path.IsEmpty() || path.Find('"') >= 0)
        return CTextBuf("");
    // A drive root goes unquoted: in "C:\" the backslash before the closing
    // quote would escape it for a parser that follows the C run-time's rules,
    // and a letter, a colon and a backslash need no quotes.
    char drive = path.GetAt(0);
    bool letter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
    if (path.GetLength() == 3 && letter && path.GetAt(1) == ':' && path.GetAt(2) == '/')
        return ToNativePath(path);
    CTextBuf quoted("\"");
    quoted += ToNativePath(path);
    quoted += '"';
    return quoted;
}
