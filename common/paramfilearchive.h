// CParamFileArchive: a parameter archive over a disk file opened with the C
// library's buffered streams. It carries the binary form of parameter lists
// or plain bytes written with Write.
//
// Error codes (stored and returned; the first one sticks until the archive
// is closed or opened again): 51 bad mode or wrong direction, 204 the file
// cannot be opened, 205 short write (also a failed flush or close in
// Finish), 208 short read.
#pragma once

#include <cstdint>
#include <cstdio>

#include "common/paramarchive.h"

enum : int {
    FILEARCHIVE_CANNOTOPEN = 204,
    FILEARCHIVE_SHORTWRITE = 205,
    FILEARCHIVE_SHORTREAD = 208,
};

class CParamFileArchive : public CParamArchive {
public:
    CParamFileArchive();
    ~CParamFileArchive() override;

    // Mode 2 opens the file "rb"; mode 1 creates the missing folders of the
    // path and opens it "w+b" (created or emptied). An open archive is
    // closed first. Returns 0, 51 (bad mode, archive closed) or 204.
    int Open(int mode, const char* path, ParamArchiveTarget* target);
    // Closes the file stream (when open) and resets the archive. Write
    // errors of the close itself are lost: a writer that must know uses
    // Finish.
    void Close();
    // A writer's close: flushes the stream to the system and onto the disk,
    // closes it, and returns the pending error, or 205 when the flush or the
    // close failed. A reader's Finish is Close and returns the pending error.
    // The archive is closed afterwards either way.
    int Finish();

    void Reset() override; // Close
    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;
    // Bytes left in a file opened for reading, else -1.
    int64_t GetRemaining() const override;

    FILE* m_pStream;

private:
    CParamFileArchive(const CParamFileArchive&) = delete;
    CParamFileArchive& operator=(const CParamFileArchive&) = delete;

    int64_t m_nFileLength; // of a file opened for reading
    int64_t m_nPosition;
};
