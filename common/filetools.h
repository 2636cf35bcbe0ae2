// File and folder tools: the internal path form, existence tests, folder
// creation with parents, deletion, the recursive folder walk, whole-tree
// deletion, shell copy and move, and a file's or folder's attributes and
// times as a parameter list.
//
// Internal path form: '/' separators; a folder path ends in '/', a file path
// does not; a drive root is "C:/" and keeps its slash. Paths are turned into
// the system's form only at the system calls (platform/os.h). A path is
// valid when it is not empty and holds no '\'.
//
// Every operation returns its code; none throws or shows a message.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/clientblock.h"
#include "common/paramvalue.h"
#include "common/textbuf.h"

// Result codes.
enum : int {
    FT_OK = 0,
    FT_ERR_SYSTEM = 1,              // a system call failed (create, copy, move, attributes)
    FT_ERR_INVALIDARG = 30,         // no callback, invalid or too short path
    FT_STOPPED = 40,                // the walk was stopped by its callback
    FT_ERR_NOSOURCEFILE = 201,      // source file missing (file copy or move)
    FT_ERR_CANNOTDELETEFILE = 210,  // the file cannot be deleted
    FT_ERR_TARGETFILEEXISTS = 211,  // target file exists, overwriting not allowed
    FT_ERR_NOSTARTFOLDER = 220,     // start folder of a walk missing
    FT_ERR_NOSOURCEFOLDER = 221,    // source folder missing (copy, move, open in Explorer)
    FT_ERR_CANNOTREMOVEFOLDER = 230,// the folder cannot be removed
    FT_ERR_TARGETFOLDEREXISTS = 231,// target folder exists, overwriting not allowed
    FT_ERR_CANNOTCREATEPARENT = 234,// a parent folder cannot be created
};

// Keys of an information list; attributes are type-10 values 1, present
// only when set; times are 8-byte blobs holding FILETIME values (files only).
enum : uint16_t {
    FILEINFO_SYSTEM = 1,
    FILEINFO_READONLY = 2,
    FILEINFO_ARCHIVE = 3,
    FILEINFO_HIDDEN = 4,
    FILEINFO_CREATIONTIME = 110,
    FILEINFO_LASTACCESSTIME = 111,
    FILEINFO_LASTWRITETIME = 112,
};

// Walk flags.
enum : int {
    WALK_FOLDERSAFTER = 0x02,     // report a folder after its contents (default: before)
    WALK_NOFOLDERS = 0x08,        // do not report folders (their contents are still walked)
    WALK_NOSUBFOLDERS = 0x10,     // no report of and no descent into subfolders
    WALK_SPECIALFOLDERS = 0x20,   // include special folders (default: skipped)
    WALK_CONTINUEONERROR = 0x40,  // go on after an error, return the last one at the end
};

// Entry kinds passed to a walk callback.
enum : int { WALK_KIND_FILE = 0, WALK_KIND_FOLDER = 1 };

// Walk callback.
//   root           the folder the walk started in, as given
//   relativeFolder the entry's folder relative to root in folder form ("a/b/"),
//                  "" for the files of root itself; for a folder entry the
//                  folder itself
//   name           the file name; "" for a folder entry
//   kind           WALK_KIND_FILE or WALK_KIND_FOLDER
//   context, userData  the walk's two values, unchanged
// Returns 0 to go on, FT_STOPPED to stop the whole walk, any other value as
// an error.
typedef int (*WalkFolderCallback)(const char* root, const char* relativeFolder, const char* name,
                                  int kind, int context, int userData);

// ---------------------------------------------------------------------------
// Path form. Each returns a new text.

// Every '\' turned into '/'.
CTextBuf ToInternalPath(const CTextBuf& path);
// Every '/' turned into '\'.
CTextBuf ToNativePath(const CTextBuf& path);
// The internal form with '/' appended, unless the path is empty or ends in '/'.
CTextBuf EnsureTrailingSlash(const CTextBuf& path);
// The internal form without one trailing '/', except for a drive root
// (three characters, a colon second) or a one-character path.
CTextBuf StripTrailingSlash(const CTextBuf& path);

// 1 when the path is not empty and holds no '\', else 0.
int IsValidPath(const CTextBuf& path);
// 1 when the path is valid and does not end in '/', else 0.
int IsFilePath(const CTextBuf& path);
// 1 when the path is valid and ends in '/', else 0.
int IsFolderPath(const CTextBuf& path);

// The part after the last '/'; the whole path when it has no '/'; "" when
// the path is not a file path.
CTextBuf GetFileName(const CTextBuf& path);
// A folder path unchanged; otherwise the part before the last '/' with '/'
// appended, "" when there is no '/'.
CTextBuf GetFolderPart(const CTextBuf& path);

// ---------------------------------------------------------------------------
// Existence. A failure of the system's query counts as absence.

// 1 when an entry exists at the path and is not a folder, else 0.
int FileExists(const CTextBuf& path);
// 1 when the path is a valid folder path and the folder exists, else 0. A
// path shorter than four characters is a drive root: it exists when the
// system knows a drive type for it.
int FolderExists(const CTextBuf& folderPath);

// ---------------------------------------------------------------------------
// Changes

// Deletes the file. Returns FT_OK, or FT_ERR_CANNOTDELETEFILE.
int DeleteFile(const CTextBuf& path);

// Removes the empty folder (with or without its trailing '/'); a junction or
// symbolic link to a folder is removed itself, its target untouched.
// Returns FT_OK, or FT_ERR_CANNOTREMOVEFOLDER.
int RemoveFolder(const CTextBuf& path);

// Creates the folder and any missing parents.
// Returns FT_OK (also when it exists); FT_ERR_INVALIDARG when the path is not
// a valid folder path or has at most four characters; FT_ERR_CANNOTCREATEPARENT
// when a parent cannot be created; FT_ERR_SYSTEM when the folder itself
// cannot be created.
int CreatePath(const CTextBuf& folderPath);

// Deletes the folder with everything in it: a walk that deletes every file
// and removes every folder after its contents, special folders included,
// then the folder itself. A junction or symbolic link inside the tree is
// removed as a link and never followed; when folderPath itself is one, only
// the link is removed.
// Returns FT_OK; the walk's first error (FT_ERR_NOSTARTFOLDER,
// FT_ERR_CANNOTDELETEFILE, FT_ERR_CANNOTREMOVEFOLDER); or the result of
// removing the folder itself.
int DeleteFolderTree(const CTextBuf& folderPath);

#ifdef _WIN32
// Copies (op != 1) or moves (op == 1) a folder with one shell file operation
// (no confirmations, simple progress window). block, when given, supplies
// the owner window and the progress caption.
// Returns FT_OK; FT_ERR_NOSOURCEFOLDER when source is no existing folder;
// FT_ERR_TARGETFOLDEREXISTS when overwrite is 0 and target exists;
// FT_ERR_SYSTEM when the shell reports failure.
int CopyMoveFolder(const CTextBuf& source,    // folder, with or without its '/'
                   const CTextBuf& target,    // folder, with or without its '/'
                   int op,                    // 1 move, anything else copy
                   int overwrite,             // 0: refuse an existing target
                   const ClientBlock* block); // owner and caption, or NULL

// The same for one file.
// Returns FT_OK; FT_ERR_NOSOURCEFILE when source is no existing file;
// FT_ERR_TARGETFILEEXISTS when overwrite is 0 and target exists;
// FT_ERR_SYSTEM when the shell reports failure.
int CopyMoveFile(const CTextBuf& source,    // file path
                 const CTextBuf& target,    // file path
                 int op,                    // 1 move, anything else copy
                 int overwrite,             // 0: refuse an existing target
                 const ClientBlock* block); // owner and caption, or NULL

// The system's folder browser (no special flags) owned by owner.
// Returns 0 when a folder was chosen and exists, out holding it in internal
// folder form; else 1, out "" (also when the user cancels).
int BrowseForFolder(uint32_t owner, const char* title, CTextBuf& out);
#endif

// ---------------------------------------------------------------------------
// Information lists

// Adds keys 1-4 for the attributes of the entry at path that are set, and,
// when the path is a file that can be opened for reading (shared), keys
// 110-112 with its three times.
// Returns FT_OK, or FT_ERR_SYSTEM when nothing exists at the path.
int GetFileInfo(const CTextBuf& path, CParamList& info);

// Sets the file's times from keys 110-112 (each only when it is an 8-byte
// blob; a missing time is left as it is), then its read-only, hidden,
// archive and system attributes from keys 2, 4, 3 and 1 (value 1 sets the
// attribute, anything else, a missing key included, clears it). The times
// come first, so a read-only file gets its times and stays read-only.
// Returns FT_OK, or FT_ERR_SYSTEM when the file does not exist or the
// attributes cannot be set.
int SetFileInfo(const CTextBuf& path, const CParamList& info);

// Keys 1-4 of the folder (the path with or without its trailing '/').
// Returns FT_OK, or FT_ERR_SYSTEM when the folder does not exist.
int GetFolderInfo(const CTextBuf& folderPath, CParamList& info);
// The folder's attributes from keys 1-4, as SetFileInfo.
// Returns FT_OK, or FT_ERR_SYSTEM when the folder does not exist or the
// attributes cannot be set.
int SetFolderInfo(const CTextBuf& folderPath, const CParamList& info);

// The size of an open C file, found by seeking to its end and back to where
// it was (through the file-system seam). Returns -1 for NULL, when the file
// cannot seek, or when its size does not fit a long.
long GetFileLength(FILE* file);

// ---------------------------------------------------------------------------
// Walking

// 1 when the folder exists and its own name, lower-cased, is "recycled" or
// "recycler", or is "temporary internet files" and the folder carries the
// system attribute; else 0.
int IsSpecialFolder(const CTextBuf& folderPath);

// Walks root + subfolder, reporting entries to callback (see
// WalkFolderCallback and the WALK_ flags). The system lists the entries of a
// folder in its own order. A folder that is a junction or symbolic link is
// reported like any folder but never entered, so a walk stays inside the
// tree it was given.
// Returns FT_OK; FT_ERR_INVALIDARG when callback is NULL;
// FT_ERR_NOSTARTFOLDER when root is no existing folder; FT_STOPPED when the
// callback stopped the walk; a callback's error (with WALK_CONTINUEONERROR
// the last one, after the whole walk).
int WalkFolder(const CTextBuf& root,       // folder path the walk starts in
               const CTextBuf& subfolder,  // relative folder under root, or ""
               WalkFolderCallback callback,
               int context,                // passed to the callback unchanged
               int userData,               // passed to the callback unchanged
               int flags);                 // WALK_ bits

// The same walk under its second name.
int WalkFolderTree(const CTextBuf& root, const CTextBuf& subfolder, WalkFolderCallback callback,
                   int context, int userData, int flags);
