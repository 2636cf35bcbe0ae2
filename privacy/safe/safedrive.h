// The Safe's drive letter: mapping a letter onto the working folder and
// removing that mapping again. The Safe remembers what it mapped and removes
// only that.
#pragma once

#include <cstdint>

#include "common/textbuf.h"

// 1 for a drive name the Safe can map: two characters, a letter A-Z (either
// case) and ':'.
int IsMappableDriveName(const CTextBuf& name);

// Whether a drive name shows as a drive. The default is DriveExists (a drive
// type other than "unknown" and "no root folder"); a test may put its own
// answer in (NULL restores the default).
typedef int (*DriveShowsFunction)(const CTextBuf& name);
void SetDriveShowsFunction(DriveShowsFunction test);
int DriveShows(const CTextBuf& name);

// What a successful mapping made.
struct SafeMapping {
    enum Kind { NONE = 0, DEFINED = 1, SUBST = 2 };
    Kind kind = NONE;
    CTextBuf name;   // "X:" as mapped (upper case)
    CTextBuf target; // native folder the letter points at
};

// Maps name onto folder (internal form). Returns 0 with mapping filled; 30
// when the name is not mappable or the folder does not exist; 270 when the
// letter does not show afterwards (nothing the attempt made is left).
uint32_t MapDrive(const CTextBuf& name, const CTextBuf& folder, SafeMapping& mapping);

// Removes what MapDrive made; nothing else. 0 when the letter is gone (the
// mapping is then emptied), 30 when there is nothing of ours to remove, 270
// when the letter still shows.
uint32_t UnmapDrive(SafeMapping& mapping);
