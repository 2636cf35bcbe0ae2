// The further file, folder and disk tools the modules carry beside the
// common ones of filetools.h: parents, extensions and drive names,
// temporary names and renaming, sizes and free space, access tests,
// clearing attributes, removing and listing, and (Win32) the system's
// special folders, short paths and documents.
//
// Paths are in the internal form of filetools.h unless a tool says
// otherwise; each reaches the system through the seam of platform/os.h,
// which turns them into the system's form at the call.
//
// Every tool returns its code or an empty text; none shows a message.
#pragma once

#include <cstdint>

#include "common/filetools.h"
#include "common/textbuf.h"

// Result codes beside those of filetools.h.
enum : int {
    FT_ERR_NOSUCHPATH = 30,        // RemovePath: neither a file nor a folder
    FT_ERR_CANNOTRENAMEFILE = 212, // the target name exists or the rename failed
    FT_ERR_OTHERPARENT = 220,      // RenameFolder: a full new path in another parent
    FT_ERR_CANNOTRENAMEFOLDER = 232,// the target folder exists or the rename failed
};

// ---------------------------------------------------------------------------
// Paths and names

// A folder path longer than three characters: the folder above it (with
// its trailing '/'), "" when there is no '/' left; a folder path of three
// characters or fewer (a drive root): "". Anything else is taken as a file
// path: its folder part when the file exists, else "".
CTextBuf GetParentFolder(const CTextBuf& path);

// The text after the last '.'; "" when there is no '.'.
CTextBuf GetFileExtension(const CTextBuf& path);

// The text up to and including the first ':'; "" when there is none.
CTextBuf GetDriveName(const CTextBuf& path);

// 1 when the text is longer than one character and its last ':' is its last
// character ("C:"), else 0.
int IsDriveName(const CTextBuf& text);

// 1 when the text is a drive name and the system knows a drive type for its
// root other than "unknown" and "no root folder", else 0.
int DriveExists(const CTextBuf& driveName);

// The drive's root folder ("C:/") when the drive exists, else "".
CTextBuf DriveRootFolder(const CTextBuf& driveName);

// ---------------------------------------------------------------------------
// Temporary names and renaming

// A name "~<number>.tmp" that no entry of the folder bears, the number drawn
// from the C run-time generator seeded with the current time (two calls in
// one second draw the same numbers). Returns the name alone; "" when the
// folder does not exist or no free name turned up in 100000 draws.
CTextBuf MakeTempFileName(const CTextBuf& folder);

// The folder followed by MakeTempFileName of it; "" when that is "".
CTextBuf MakeTempFilePath(const CTextBuf& folder);

// Gives the file a new name in its own folder.
// Returns FT_OK; FT_ERR_NOSOURCEFILE when the file does not exist;
// FT_ERR_CANNOTRENAMEFILE when an entry of the new name exists or the
// system refuses the rename.
int RenameFile(const CTextBuf& path,     // file path
               const CTextBuf& newName); // name alone

// Gives the folder a new name in its parent folder. A new name without ':'
// is placed in the parent; a full path (with a drive) must lie in the same
// parent.
// Returns FT_OK; FT_ERR_NOSOURCEFOLDER when the folder does not exist;
// FT_ERR_OTHERPARENT when the full path lies in another folder;
// FT_ERR_CANNOTRENAMEFOLDER when the target folder exists or the system
// refuses the rename (for instance while something inside is in use).
int RenameFolder(const CTextBuf& folder,         // folder path, with or without its '/'
                 const CTextBuf& newNameOrPath); // name, or full folder path

// ---------------------------------------------------------------------------
// Sizes and space

// The low 32 bits of the size a search for the path reports when it finds
// an entry that is not a folder; 0xFFFFFFFF otherwise.
uint32_t GetFileSizeByFind(const CTextBuf& path);

// The space the file takes on its volume: its size raised to a whole number
// of clusters of the drive named by the path's first three characters. 0
// when the file does not exist, is empty, its size cannot be read or the
// volume cannot be asked; 0xFFFFFFFF when the space exceeds 32 bits.
uint32_t GetAllocatedSize(const CTextBuf& path);

// The sum of the sizes of every file below the folder (the folder walk
// without folder reports; special folders are skipped as by the walk); a
// file whose size cannot be read adds nothing. 0 when the folder does not
// exist; 0xFFFFFFFF when the sum exceeds 32 bits.
uint32_t GetFolderSize(const CTextBuf& folder);

// The free space of the drive for the caller: sectors per cluster x bytes
// per sector x free clusters. 0 when the drive does not exist; 1 when the
// volume cannot be asked; 0xFFFFFFFF when the space exceeds 32 bits.
uint32_t GetFreeDiskSpace(const CTextBuf& driveName);

// ---------------------------------------------------------------------------
// Attributes

// A file: clears all its attributes (read-only, hidden, system, archive);
// its times stay as they are. A folder (with or without its '/'): when
// resetTimes is set, first sets its creation, access and write times to
// zero (the earliest file time), then clears its attributes.
// Returns 1, or 0 when nothing exists at the path or a step fails.
int ClearFileStatus(const CTextBuf& path, int resetTimes);

// ClearFileStatus(path, 0) when the file exists; 1 when it does not.
int ClearFileStatusIfExists(const CTextBuf& filePath);

// ClearFileStatus(folder, 0) when the folder exists; 1 when it does not.
int ClearFolderStatusIfExists(const CTextBuf& folder);

// ---------------------------------------------------------------------------
// Removing and listing

// Deletes the file (DeleteFile), or the folder with everything below it
// (DeleteFolderTree; the folder with or without its '/').
// Returns that removal's code; FT_ERR_NOSUCHPATH when the path names
// neither.
int RemovePath(const CTextBuf& path);

// Appends the path of every file of the folder itself (no subfolders) to
// out, in the order the system lists them.
// Returns the walk's result: FT_OK, or FT_ERR_NOSTARTFOLDER when the folder
// does not exist.
int ListFolder(const CTextBuf& folder, CTextBufArray& out);

#ifdef _WIN32
// ---------------------------------------------------------------------------
// System folders and documents (Win32)

// The system's temporary folder in internal folder form; "" when the system
// cannot tell it in 360 bytes.
CTextBuf GetTempFolder();

// The short (8.3) form of a native path as the system gives it; "" when the
// system cannot form it in 260 bytes.
CTextBuf GetShortPath(const CTextBuf& nativePath);

// The path of the shell's special folder csidl (CSIDL_ number) in internal
// folder form; "" when the shell has none.
CTextBuf GetSpecialFolderPath(int csidl);

// 1 when the file's folder exists, the file can be opened for reading and
// writing without sharing, and it can take a free temporary name in its
// folder and its own name back; else 0. The file keeps its own name unless
// the system refuses to give it back after the temporary one.
int IsFileFree(const CTextBuf& path);

// 1 when the file's folder exists and the file can be opened for reading
// while others read and write it; else 0.
int IsFileReadable(const CTextBuf& path);

// Opens the document with the shell's "open" verb, window shown.
// Returns 0 when the shell started it, 1 when it failed.
int OpenDocument(const CTextBuf& path);
#endif
