// CCarrierStream: a parameter archive whose bytes go into, or come out of, a
// BMP or WAV carrier through a CarrierObject held inside the stream. Every
// open, read, write and close is one command of that object; the object keeps
// the open carrier and its position between the commands, the stream keeps no
// buffer and counts nothing.
//
// The owner connects the stream's client before the first command (the
// in-process create of the module clients) and reports 10 when that fails.
// Format test, detection and capacity work in any state.
//
// Results are the carrier object's codes, unchanged: 310 format not
// supported, 780 carrier too small, 781 wrong password or nothing hidden, 301
// beyond the end of the hidden data or of the carrier's room, 1 carrier file
// error. A call that fails at the interface sets the client's last-call-failed
// flag; open, close, read and write then answer CLIENT_CALLFAILED (10).
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/paramarchive.h"
#include "common/paramvalue.h"
#include "common/protocol/carrier.h"

class CCarrierStream : public CParamArchive {
public:
    CCarrierStream();
    // A stream whose client drives another class (tests use a recording
    // module).
    CCarrierStream(const CLSID& other, const IID& otherIid);
    ~CCarrierStream() override;
    CCarrierStream(const CCarrierStream&) = delete;
    CCarrierStream& operator=(const CCarrierStream&) = delete;

    // 1 when the carrier object can hide in that format, else 0.
    uint32_t IsFormatSupported(uint32_t format);

    // Opens the base archive (an open stream is closed first, which sends
    // CARRIERCMD_CLOSE; a mode other than 1 or 2 answers 51 and sends
    // nothing), then sends CARRIERCMD_OPEN with keys 100, 101, 200, 201, 300
    // (a copy of header), 310 in that order. The result is stored as the
    // stream's error; header becomes the list the object returned under key
    // 300 (empty when there is none; unchanged when the call failed at the
    // interface, which answers 10).
    int Open(int mode, const char* carrierPath, uint32_t format, const char* password, CParamList& header,
             ParamArchiveTarget* target);

    // Resets the base fields (mode 0, error 0), then sends CARRIERCMD_CLOSE;
    // its result (0 once a hiding carrier was replaced by the complete copy).
    int Close();
    void Reset() override; // Close

    // Straight through to the object: no mode or error check, no count. A
    // read copies at most the bytes the result carries under key 300 into
    // buf, never more than n; when fewer than n came, the rest of buf is
    // zeroed and the answer is the object's code, or 301 when that was 0.
    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;

    // The CarrierFormat of the file, 0 when it is no usable carrier.
    uint32_t DetectFormat(const char* path);
    // The bytes the file can hide.
    uint32_t GetCapacity(const char* path);

    CCarrierClient m_client;
};
