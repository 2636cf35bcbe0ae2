// The name of the system for the diagnostics report, by the version code of
// systools.h.
#pragma once

#include <cstdint>

#include "common/textbuf.h"

// 0x10000 "Windows 95", 0x10008 "Windows 98", 0x10014 "Windows Me",
// 0x20003 "Windows NT 3", 0x20004 "Windows NT 4", 0x20009 "Windows 2000";
// any other code "Unknown Windows".
CTextBuf OsNameFromCode(uint32_t code);
