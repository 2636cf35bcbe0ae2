// CCarrierFile: a parameter archive whose bytes are hidden in, or extracted
// from, a BMP or WAV carrier (mode 1 hide, 2 extract).
//
// In front of the data the carrier can keep a 24-byte hidden header, always
// embedded one bit per sample:
//   bytes 0-7   the caller's 8-byte random value (header key 200), as it is;
//   bytes 8-15  one Blowfish block: the u32 data length (little-endian) and
//               four zero bytes, encrypted after keying the cipher with the
//               password and, as initialisation vector, the 8-byte value;
//   bytes 16-23 one Blowfish block made the same way (a fresh keying) from
//               CARRIER_CHECK_CONSTANT and four zero bytes.
// The layout is part of the carrier file format; carriers are exchanged
// between users.
//
// The header list exchanged with the caller: key 100 (32-bit) the data length
// in bytes; key 200 (blob) the 8-byte value; key 300 (byte) 1 = no hidden
// header. Extracting with a header fills keys 200 and 100 from the carrier.
//
// Hiding never changes the carrier in place: the data go into a copy of it
// in the same folder (under a temporary name), which replaces the original
// at Close only when no error occurred and exactly the declared data length
// was written. Every other outcome leaves the original as it was and removes
// the copy.
//
// Result codes: those of matrixembed.h. The first error sticks and refuses
// every further transfer.
#pragma once

#include <cstdint>
#include <string>

#include "common/paramarchive.h"
#include "common/paramvalue.h"
#include "containers/carrier/carrierhandlers.h"

// Keys of the header list.
enum : uint16_t {
    CARRIERHDR_LENGTH = 100,   // 32-bit: data length in bytes
    CARRIERHDR_VALUE = 200,    // blob: the 8-byte random value
    CARRIERHDR_NOHEADER = 300, // byte: 1 = no hidden header
};

enum : uint32_t {
    CARRIER_HEADER_SIZE = 24,
    CARRIER_HEADER_VALUE_SIZE = 8,
    // The plain text of the hidden header's third block: a reader that
    // decrypts it back knows the password was right and something is hidden.
    CARRIER_CHECK_CONSTANT = 0x3C5A96E1u,
};

// How the hidden header reaches its cipher: Blowfish (algorithm 0) in CBC
// mode on one 8-byte block, keyed anew for every block. The Win32 module
// uses a CipherObject; the portable default runs the cipher engine itself,
// with the same bytes.
class CCarrierHeaderCipher {
public:
    virtual ~CCarrierHeaderCipher() = default;
    // Encrypts or decrypts block in place after keying with password (NULL
    // counts as empty) and iv. 0, CARRIER_NOCIPHER (no cipher to be had),
    // CARRIER_NOBLOWFISH (Blowfish not available), or the cipher's own code.
    virtual uint32_t RunBlock(bool encrypt, const char* password, const uint8_t iv[8], uint8_t block[8]) = 0;
};

// The portable cipher: the engine of the cipher library, keyed as the
// CipherObject keys it.
CCarrierHeaderCipher& EngineHeaderCipher();

class CCarrierFile : public CParamArchive {
public:
    CCarrierFile();
    // Closes an open carrier (see Close).
    ~CCarrierFile() override;
    CCarrierFile(const CCarrierFile&) = delete;
    CCarrierFile& operator=(const CCarrierFile&) = delete;

    // Opens the carrier at path (mode 1 hide, 2 extract) in format (one of
    // the four hiding formats). header: the header list (NULL counts as
    // empty); extracting with a header stores keys 200 and 100 into it.
    // target: the caller's archive target record, or NULL. An open archive
    // is closed first, once the format has passed its test.
    // Returns 0, or 310 (format), 51 (mode), 30 (hiding with a header whose
    // key 200 is not 8 bytes), 780 (too small), 781 (wrong password, nothing
    // hidden, or a stored length the carrier cannot hold), 1 (file), 10 or
    // 702 (header cipher). A failed open leaves the archive closed and the
    // carrier untouched.
    int Open(int mode, const char* path, uint32_t format, const char* password, CParamList* header,
             ParamArchiveTarget* target);

    // Hiding: embeds a partly filled buffer, then puts the new carrier in
    // place of the original when no error occurred and exactly the data
    // length was written; otherwise the original stays and the copy goes.
    // Returns 0 when the carrier was replaced, the stored error, 301 for
    // fewer bytes than the data length, or 1 when the copy could not be
    // finished or put in place. Extracting: 0. Closed: 0. The archive is
    // closed afterwards (mode 0, error 0).
    int Close();
    void Reset() override; // Close

    // Reading (extracting) or writing (hiding) n bytes of the data. 51 in
    // the other mode (stored), the stored error after an error, 30 for a
    // NULL buffer or n <= 0; a transfer that would pass the data length moves
    // nothing and stores 301. A failed read zeroes the buffer.
    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;
    // Reading: the data bytes not yet read; else -1.
    int64_t GetRemaining() const override;

    // The cipher of the hidden header; NULL restores the engine.
    void SetHeaderCipher(CCarrierHeaderCipher* cipher);

    uint32_t GetFormat() const { return m_format; }
    uint32_t GetDataLength() const { return m_dataLength; }
    // k of the data (after the header), 0 when closed.
    int GetK() const { return m_active ? m_active->Stream().GetK() : 0; }
    // The copy being written while hiding ("" otherwise).
    const std::string& GetWorkPath() const { return m_workPath; }

private:
    CCarrierFormatHandler* HandlerOf(uint32_t format);
    int OpenCarrier(int mode, const char* path, const char* password, CParamList& header);
    int WriteHeader(const char* password, const CParamList& header);
    int ReadHeader(const char* password, CParamList& header, uint32_t capacity);
    // Closes the handler without embedding and removes the copy.
    void Discard();

    uint32_t m_format;
    uint32_t m_dataLength;
    CCarrierFormatHandler* m_active;
    CBmp8CarrierHandler m_bmp8;
    CBmp24CarrierHandler m_bmp24;
    CWav8CarrierHandler m_wav8;
    CWav16CarrierHandler m_wav16;
    CCarrierHeaderCipher* m_cipher;
    std::string m_path;     // the carrier
    std::string m_workPath; // hiding: its copy
};
