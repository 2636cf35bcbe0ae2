// The shredder's engine: destroys files and folders so that their contents
// cannot be read back. A file is overwritten in place, cluster by cluster,
// cut to length 0, given a meaningless temporary name and only then
// deleted; a folder is emptied that way, then renamed and removed too.
//
// A junction or symbolic link is never followed: it is renamed and removed
// as a link, and what it points to stays untouched.
//
// Portable: the file system is reached through platform/os.h and the C
// library's streams. Progress goes to the caller's sink (common/progress.h).
#pragma once

#include <cstdint>

#include "common/progress.h"
#include "common/protocol/shredder.h"
#include "common/textbuf.h"

// Result codes.
enum : uint32_t {
    SHRED_OK = SHREDDERRESULT_OK,
    SHRED_ERR_NOTFOUND = SHREDDERRESULT_NOTFOUND,
    SHRED_CANCELLED = SHREDDERRESULT_CANCELLED, // 40 from the usual sink
    SHRED_ERR_NOBUFFER = SHREDDERRESULT_NOBUFFER, // (or the cluster size is unknown)
    SHRED_ERR_VANISHED = SHREDDERRESULT_VANISHED,
    SHRED_ERR_CANNOTWRITE = SHREDDERRESULT_CANNOTWRITE,
    SHRED_ERR_CANNOTDELETE = SHREDDERRESULT_CANNOTDELETE,
    SHRED_ERR_CANNOTRENAME = SHREDDERRESULT_CANNOTRENAME,
    SHRED_ERR_FOLDERSTATUS = SHREDDERRESULT_FOLDERSTATUS,
    SHRED_ERR_NOFOLDER = SHREDDERRESULT_NOFOLDER,
    SHRED_ERR_CANNOTREMOVEFOLDER = SHREDDERRESULT_CANNOTREMOVEFOLDER,
    SHRED_ERR_CANNOTRENAMEFOLDER = SHREDDERRESULT_CANNOTRENAMEFOLDER,
    SHRED_ERR_NOTEMPNAME = SHREDDERRESULT_NOTEMPNAME,
};

class CShredder {
public:
    // threePasses: 0xFF, then 0x00, then random bytes (weights 20, 20, 60);
    // otherwise one pass of 0x00. sink may be NULL (no notifications).
    CShredder(int threePasses, const ProgressSink* sink);

    // Shreds one file (internal or native form). A pass that fails or is
    // cancelled leaves the file where it is, partly overwritten.
    // Returns SHRED_OK or one of the codes above.
    uint32_t ShredFile(const CTextBuf& path);

    // Shreds every file below the folder and removes every subfolder, then,
    // when nothing failed and keepFolder is not 1, the folder itself. After
    // a failure the other files are still shredded; whatever still holds
    // something stays. A cancel stops the walk at once. A folder that is
    // itself a junction or link is only removed as a link (kept: nothing
    // happens).
    // Returns SHRED_OK, SHRED_ERR_NOFOLDER, the sink's answer, the last
    // error of the walk, or the result of removing the folder itself.
    uint32_t ShredFolder(const CTextBuf& folder, int keepFolder);

    // ShredFile for a file, ShredFolder (not kept) for a folder;
    // SHRED_ERR_NOTFOUND when the path names neither.
    uint32_t ShredPath(const CTextBuf& path);

private:
    uint32_t Notify(uint32_t code, uint32_t value);
    uint32_t Overwrite(const CTextBuf& path, uint64_t size);
    uint32_t Pass(const CTextBuf& path, uint64_t size, int random, uint8_t fill);
    uint32_t RemoveFileEntry(const CTextBuf& path);
    uint32_t RemoveEmptiedFolder(const CTextBuf& folder);
    uint32_t OnWalkEntry(const char* root, const char* relativeFolder, const char* name, int kind);

    static int WalkEntry(const char* root, const char* relativeFolder, const char* name, int kind,
                         int context, int userData);
    static int AddSize(const char* root, const char* relativeFolder, const char* name, int kind,
                       int context, int userData);

    int m_threePasses;
    const ProgressSink* m_sink;
    // The folder walk's progress: total bytes, bytes done, bytes per percent.
    uint64_t m_total;
    uint64_t m_done;
    uint64_t m_unit;
};
