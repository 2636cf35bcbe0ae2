// Links of an archive chain. Each link passes the bytes it is given to the
// next archive after its own work (encrypting, compressing, counting); the
// chain is built from the far end (a file archive or a carrier stream) and
// bytes enter at the near end. A link does not own its next archive.
//
// CParamChainArchive is the common base: it takes the next archive's mode
// and target when opened and makes the base checks of every transfer.
// CParamProgressArchive, the near end, turns the bytes that pass into
// percent positions for the caller's progress sink.
#pragma once

#include <cstdint>

#include "common/paramarchive.h"
#include "common/progress.h"

enum : int {
    CHAINAR_NONEXT = 30,     // Open without a next archive
    CHAINAR_NEXTCLOSED = 10, // the next archive is not open
    CHAINAR_NOSTREAM = 11,   // a transfer while no next archive is attached
};

class CParamChainArchive : public CParamArchive {
public:
    CParamChainArchive();

    // 30 for NULL; 10 when next is closed (this archive is closed then);
    // else takes next's mode and target and returns 0.
    int Open(CParamArchive* next);
    // Forgets the next archive (without closing it) and resets the base.
    virtual void Close();
    void Reset() override; // Close

    // The base checks only: 51 in the wrong direction (stored); an error
    // pending, a NULL buffer or a count <= 0 move nothing; 11 when there is
    // no next archive. Returns the error field.
    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;

    CParamArchive* m_pNext;

protected:
    // The checks of Read / Write; true when the link should move the bytes.
    bool BeginRead(void* buf, int n);
    bool BeginWrite(const void* buf, int n);
    bool HasNext();
};

class CParamProgressArchive : public CParamChainArchive {
public:
    CParamProgressArchive();

    // 30 for NULL; 10 when the next archive is closed. Copies the progress
    // record the target points to (if any) and notifies PROGRESS_START with
    // 100; the sink's answer becomes the error field.
    int Open(CParamArchive* next);
    // Notifies PROGRESS_CLOSE, then closes like the base.
    void Close() override;

    // Passes the transfer to the next archive; then, when the record has a
    // total, reports the percent of bytes passed so far (x 100 / (total + 1),
    // capped at 100). A non-zero answer of the sink becomes the error field,
    // which every later transfer returns.
    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;
    // Forwards the next archive's answer: this link adds no bytes.
    int64_t GetRemaining() const override;

    // Invokes the copied record and stores its answer as the error field.
    void Notify(uint32_t code, uint32_t value);

    ProgressSink m_record;

private:
    void Report();
};
