// The binary form of parameter values, and the archives that carry it.
//
// Value record (little-endian, no padding): u16 type, u16 key, u32 length,
// then the payload. The form is the header of the container file and the
// payload of the password database, so every width and order here is part of
// stored files.
//
// CParamArchive only counts bytes; its subclasses move them (the class
// library's archive here, files, carriers and stream layers elsewhere).
//
// Result codes (the error field and the return values). The first error
// sticks: once set, nothing more moves and every further value returns it.
#pragma once

#include <cstdint>

#include "common/textbuf.h"

class CArchive;

enum {
    PARAMAR_OK = 0,
    PARAMAR_NOBASE = 1,          // a file entry without a base folder in the target
    PARAMAR_OPENFAILED = 10,     // CParamMfcArchive: bad mode
    PARAMAR_NOSTREAM = 11,       // no stream attached, or Transfer while closed
    PARAMAR_BADARG = 30,         // NULL buffer, zero length, NULL or mismatched CArchive
    PARAMAR_WRONGMODE = 51,      // read while not reading, write/count while not writing
    PARAMAR_NOMEMORY = 101,      // a payload could not be allocated
    PARAMAR_SHORTWRITE = 205,    // the stream took fewer bytes than given
    PARAMAR_SHORTREAD = 208,     // the stream ended before the bytes asked for
    PARAMAR_MALFORMED = 209,     // a count or length the stream cannot hold, a text
                                 // length that wraps, or lists nested too deep
    PARAMFILE_NOBASEFOLDER = 221, // the base folder named by the target does not exist
    PARAMFILE_BADNAME = 222       // a file entry read names a path outside its base folder
                                  // ("..", a drive, a root, ':' or a device name), or
                                  // one too long for the system
};

// Deepest nesting of lists a reader accepts.
enum { PARAMAR_MAXDEPTH = 64 };

// Owned by whoever opens the outermost archive; every archive built on
// another takes over the same record.
struct ParamArchiveTarget {
    const char* pszBaseFolder; // folder of CParamFile entries, or NULL
    void* pProgress;           // progress sink record used by stream layers, or NULL
    int32_t nPassKind;         // 1: measuring pass (file contents counted, not read)
};

enum { PARAMAR_PASS_MEASURE = 1 };

// Virtual operations in slot order: Reset, Transfer, Read, Write, GetMode,
// IsReading, IsWriting, then GetRemaining.
class CParamArchive {
public:
    enum Mode { modeClosed = 0, modeWrite = 1, modeRead = 2 };

    CParamArchive();

    virtual void Reset();
    virtual int Transfer(void* buf, int n);
    // Base class: counts n bytes and moves none. 51 in the wrong mode (stored),
    // 30 for a NULL buffer or n <= 0 or after an error (not stored).
    virtual int Read(void* buf, int n);
    virtual int Write(const void* buf, int n);
    virtual int GetMode() const;
    virtual int IsReading() const;
    virtual int IsWriting() const;
    // Bytes a reading archive can still deliver, -1 when not known. Readers
    // refuse lengths and counts beyond it before allocating anything.
    virtual int64_t GetRemaining() const;
    virtual ~CParamArchive();

    // Resets an open archive, then mode (1 or 2) and target. 51 for any other
    // mode (the archive stays closed), else 0.
    int Open(int mode, ParamArchiveTarget* target);
    // A writing archive counts n bytes; returns the error field.
    int Count(int n);

    int ReadU8(uint8_t& v) { return Read(&v, 1); }
    int WriteU8(uint8_t v) { return Write(&v, 1); }
    int ReadU16(uint16_t& v) { return Read(&v, 2); }
    int WriteU16(uint16_t v) { return Write(&v, 2); }
    int ReadU32(uint32_t& v) { return Read(&v, 4); }
    int WriteU32(uint32_t v) { return Write(&v, 4); }
    int ReadU64(uint64_t& v) { return Read(&v, 8); }
    int WriteU64(uint64_t v) { return Write(&v, 8); }

    // Text encoding: one length byte n when n < 255, else 0xFF and a u32 n;
    // then the n bytes without terminator. Both return the error field.
    int ReadText(CTextBuf& out);
    int WriteText(const CTextBuf& text);
    int WriteText(const char* psz);

    // The target's pass kind, 0 without a target.
    int GetTargetKind() const;

    // Stores code as the error unless one is stored already; returns the
    // error field.
    int SetError(int code);

    // Reads n bytes into a new heap block (NUL-terminated when terminate is
    // set, one extra byte). Refuses n beyond GetRemaining (209); when the
    // remaining size is not known the block grows with the bytes that really
    // arrive. Returns the error field; *out is NULL on any error.
    int ReadBlock(uint32_t n, bool terminate, uint8_t** out);

    ParamArchiveTarget* m_pTarget;
    int m_nError;
    int m_nMode;
    uint32_t m_nByteCount;
    int m_nDepth; // lists being read, outermost first
};

// Drives the class library's archive.
class CParamMfcArchive : public CParamArchive {
public:
    CParamMfcArchive();

    void Reset() override;
    int Read(void* buf, int n) override;   // short read: 208, unread tail zeroed
    int Write(const void* buf, int n) override; // short write: 205
    int64_t GetRemaining() const override;

    // 0, 10 for a bad mode, 30 for a NULL CArchive or one of the other
    // direction (mode 2 needs a loading archive, mode 1 a storing one).
    int Open(int mode, CArchive* ar);

    CArchive* m_pArchive;
};
