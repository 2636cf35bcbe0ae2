// System names by version code (see osname.h).
#include "common/osname.h"

#include "common/systools.h"

namespace {

struct OsNameRow {
    uint32_t code;
    const char* name;
};

const OsNameRow kOsNames[] = {
    {OSVERSION_WIN95, "Windows 95"},   {OSVERSION_WIN98, "Windows 98"},
    {OSVERSION_WINME, "Windows Me"},   {OSVERSION_NT3, "Windows NT 3"},
    {OSVERSION_NT4, "Windows NT 4"},   {OSVERSION_NT5, "Windows 2000"},
};

} // namespace

CTextBuf OsNameFromCode(uint32_t code)
{
    for (const OsNameRow& row : kOsNames) {
        if (row.code == code)
            return CTextBuf(row.name);
    }
    return CTextBuf("Unknown Windows");
}
