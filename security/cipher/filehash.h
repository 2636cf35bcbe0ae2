// SHA-1 digests of files and whole folder trees, with progress reports. The
// hash object forwards its file, folder and path commands here; the code is
// portable and built in both trees.
//
// File: with the include-names switch the file's bare name is hashed first,
// then its bytes, read in pieces of 12000 bytes. The sink gets
// PROGRESS_START 100, one PROGRESS_SETPOS per piece read (bytes so far x 100
// / (size + 1)) and PROGRESS_CLOSE 0. A read that returns less than a whole
// piece ends the file, so an empty file gets one position report of 0.
//
// Folder: one digest over every file of the tree, in the order the folder
// walk of the file tools gives (the system's listing order, depth first,
// special folders skipped). Linked folders (junctions, symbolic links) are
// not entered. The sink gets PROGRESS_START 100, then for each file, with D
// the bytes of the files before it, S its size and T the size of the whole
// tree: PROGRESS_SETPOS ((D / 100) x 100) / (T / 100 + 1), PROGRESS_BEGINSTEP
// (S x 100) / (T + 1), the file's own reports as above, PROGRESS_ENDSTEP 0
// and PROGRESS_SETPOS of the new D; at the end PROGRESS_CLOSE 0.
//
// The sink's answers are not consulted: hashing runs to the end or to the
// first file that cannot be read. Sizes and the progress arithmetic are
// 64-bit, so files of 4 GiB and more and trees above 42 MB report correct
// positions.
//
// digest always receives 20 bytes: the digest on success; on a failure the
// digest of what was added before it (names and file bytes), or 20 zero
// bytes when nothing was.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/protocol/cipher.h"
#include "common/textbuf.h"
#include "security/cipher/sha1.h"

struct ProgressSink;

// Results; the hash object answers them as they are.
enum : uint32_t {
    HASH_OK = HASHRESULT_OK,
    HASH_BADPATH = HASHRESULT_BADPATH,       // the path names neither a file nor a folder
    HASH_NOFILE = HASHRESULT_NOFILE,         // no file at the path
    HASH_CANNOTREAD = HASHRESULT_CANNOTREAD, // a file cannot be opened, or a read fails
    HASH_NOFOLDER = HASHRESULT_NOFOLDER,     // no folder at the path
};

enum : uint32_t { HASH_READ_SIZE = 12000 };

// The progress arithmetic, in 64 bits; each result is at most 100 while done
// does not exceed size (or total).
//   file position   : (done x 100) / (size + 1)
//   folder position : ((done / 100) x 100) / (total / 100 + 1)
//   folder share    : (size x 100) / (total + 1)
uint32_t FileHashPosition(uint64_t done, uint64_t size);
uint32_t FolderHashPosition(uint64_t done, uint64_t total);
uint32_t FolderHashShare(uint64_t size, uint64_t total);

// Adds the bytes of an open file, from where it stands, to sha with the
// file's own progress reports: START 100, a SETPOS per piece read (against
// size, the file's size as the caller took it), CLOSE 0. buffer holds
// HASH_READ_SIZE bytes.
// Returns HASH_OK, or HASH_CANNOTREAD when a read fails (the bytes read
// before it are added; CLOSE is still sent).
uint32_t HashOpenFile(Sha1Context& sha,
                      FILE* file,               // open for binary reading
                      uint64_t size,            // its size in bytes
                      uint8_t* buffer,          // HASH_READ_SIZE bytes
                      const ProgressSink* sink);// or NULL

// The file at path (internal form).
// Returns HASH_OK; HASH_NOFILE when no file exists there (also for an empty
// path or a folder); HASH_CANNOTREAD when it cannot be opened or read.
uint32_t HashFile(const CTextBuf& path, int includeNames, const ProgressSink* sink,
                  uint8_t digest[SHA1_DIGEST_SIZE]);

// The folder tree at folderPath (internal folder form, ending in '/').
// Returns HASH_OK (an empty folder gives the digest of nothing);
// HASH_NOFOLDER when no folder exists there (also for an empty path);
// HASH_CANNOTREAD when a file of the tree cannot be opened or read, which
// ends the walk.
uint32_t HashFolder(const CTextBuf& folderPath, int includeNames, const ProgressSink* sink,
                    uint8_t digest[SHA1_DIGEST_SIZE]);

// HashFolder, and with wholeTree non-zero the whole-tree digest: special
// folders are walked too, and before each entry (folders included, in walk
// order) goes a record of its kind letter ('D' or 'F'), its path relative
// to folderPath, a 0 byte and, for a file, its size as 8 bytes (least
// significant first). Moving a file between folders or adding an empty
// folder therefore changes it. Progress and codes as HashFolder.
uint32_t HashFolderTree(const CTextBuf& folderPath, int includeNames, int wholeTree,
                        const ProgressSink* sink, uint8_t digest[SHA1_DIGEST_SIZE]);

// HashFile when path names an existing file, HashFolder when it names an
// existing folder, else HASH_BADPATH with 20 zero bytes.
uint32_t HashPath(const CTextBuf& path, int includeNames, const ProgressSink* sink,
                  uint8_t digest[SHA1_DIGEST_SIZE]);
