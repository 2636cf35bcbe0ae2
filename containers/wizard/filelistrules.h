// What the container manager's file list decides without a window: the
// size and time texts of its columns, the order of its items, the folder
// one level up, and which entries may be opened or copied without a second
// thought. Portable (both trees).
#pragma once

#include <cstdint>

#include "common/textbuf.h"

// Kinds of a list item (key 10 of its record).
enum : uint8_t { FILELIST_FILE = 1, FILELIST_FOLDER = 2 };

// Keys of an item's record.
enum : uint16_t {
    FILELISTKEY_KIND = 10,  // 10 byte: FILELIST_FILE or FILELIST_FOLDER
    FILELISTKEY_SIZE = 50,  // 40 32-bit: size in bytes (0 for folders)
    FILELISTKEY_TIME = 65,  // 110 text: last-write time in local time
    FILELISTKEY_ICON = 80,  // 40 32-bit: index of the small icon in the system image list
    FILELISTKEY_NAME = 100, // 110 text: the entry's name
    FILELISTKEY_SHOWN = 101,// 110 text: the same name, shown, sorted and looked up by
    FILELISTKEY_TYPE = 102, // 110 text: the shell's type name
};

// The size column: "" for a folder; "0 KB" for an empty file; up to
// 10,485,760 bytes size / 1024 + 1 " KB", above that size / 1,048,576 + 1
// " MB"; the digits grouped by threes with "," for language index 0, "."
// for any other.
CTextBuf FileListSizeText(uint32_t size, int isFolder, int languageIndex);

// The time column from the parts of a local time: "%d.%m.%Y %H:%M" for
// language index 1, "%m/%d/%Y %I:%M %p" for any other.
CTextBuf FileListTimeText(int year, int month, int day, int hour, int minute, int languageIndex);

// The list's order: folders before files, then the names without regard to
// ASCII case. Negative, 0 or positive.
int CompareFileListItems(int kindA, const CTextBuf& nameA, int kindB, const CTextBuf& nameB);

// The folder above the shown one (internal folder form): the last component
// removed; a drive root ("C:/") stays as it is.
CTextBuf FileListFolderUp(const CTextBuf& folder);

// 1 when folder (internal folder form) lies below root or is root itself,
// compared without regard to ASCII case.
int IsInsideFolder(const CTextBuf& folder, const CTextBuf& root);

// 1 when the file name's extension (the text after its last '.') names a
// program, a script or a shortcut that the shell runs or follows when the
// file is opened (.exe, .com, .bat, .cmd, .pif, .scr, .lnk, .url, .vbs,
// .js, ...), compared without regard to case; else 0. Only the name's own
// extension counts, not a folder of its path.
int IsRunnableFileName(const CTextBuf& name);

// 1 when name is a single entry name: not empty, not "." or "..", without
// '/', '\' or ':'; else 0. Copies into and out of the container take such
// names only, so that no entry lands outside its target folder.
int IsPlainEntryName(const CTextBuf& name);

// The name of a path without its folder and without its extension
// ("c:/a/secret.vxp" -> "secret"; a name without '.' stays whole).
CTextBuf NameWithoutExtension(const CTextBuf& path);

// The path without the extension of its file name ("c:/a/secret.vxp" ->
// "c:/a/secret"; a '.' in a folder name is left alone).
CTextBuf PathWithoutExtension(const CTextBuf& path);

// The capacity a carrier needs for a container of the work folder's size:
// size / 2 + 1000 bytes (saturating at 0xFFFFFFFF).
uint32_t CarrierCapacityFor(uint32_t folderSize);
