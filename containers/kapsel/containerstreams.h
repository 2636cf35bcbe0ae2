// The stream layers of a container, each a link of an archive chain:
//
//   content list -> progress archive -> data stream [block layer -> cipher layer]
//                -> file archive (CContainerFile) or carrier (CCarrierContainer)
//
// The cipher layer cuts the stream into records of at most bs x 65536 bytes
// (bs: the algorithm's block size), each a length block (u32 plaintext
// length, zero-padded, encrypted in its own chain) and the zero-padded data
// (encrypted in a second chain). The block layer cuts the content into
// blocks of at most 65535 bytes: flag u8 (1 compressed with the container's
// method, 0 raw), stored length u32, the stored bytes.
//
// Writers: closing flushes the pending block and record; Finish does the
// same and returns the first error of the whole chain.
//
// Reading a container file, the cipher layer may decrypt records ahead on
// worker threads: the calling thread still reads each record and its length
// block in order, and a record's faults (a failed read, a bad length, the
// cipher's code) are reported when the content reaches that record, as the
// calling thread alone would report them.
//
// The block layer may compress (writing) or expand (reading) its blocks on
// worker threads: the blocks still go to the cipher layer, and come out of
// it, in their order and on the calling thread, so that the bytes, the
// transfers the layers above see and the codes are those of the work done
// on the calling thread alone.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "common/chainarchive.h"
#include "common/paramfilearchive.h"
#include "common/paramvalue.h"
#include "containers/kapsel/containerservices.h"

enum : uint32_t {
    CONTAINER_BLOCK_MAX = 65535,     // plaintext bytes of one block
    CONTAINER_RECORD_BLOCKS = 65536, // cipher blocks of one record
};

// The content's binary form, written without reading any file twice.
//
// A list record carries the length of its payload, which the common writer
// measures by writing the payload into a counting archive with the caller's
// target, so that every file of a nested list would be read once per level
// of measuring and once more for real. These two give the same bytes with
// each file read once: the entries take in their information (key 300)
// first, as the common measuring pass makes them do, and the lengths are
// measured with a measuring target (file lengths counted, not read).
//
// Every file and folder entry under value, with baseFolder as base, takes in
// its information now.
void PrepareContentEntries(CParamValue& value, const char* baseFolder);
// Writes value's binary form into ar; returns ar's error.
int WriteContentValue(CParamArchive& ar, CParamValue& value);
// The byte length of value's binary form with baseFolder as base, as the
// common writer counts it with a measuring target (the same length, the
// same first error), each file's length taken once.
int MeasureContentValue(CParamValue& value, const char* baseFolder, uint32_t* size);

// The worker threads of a block layer: count 0 (the default) takes the
// number of processor cores, 1 keeps all the work on the calling thread.
void SetContainerWorkers(uint32_t count);
// The workers of a block layer opened now: the count set, else the
// environment variable VX_CONTAINER_WORKERS when it holds a number from 1,
// else the processor's cores; at most CONTAINER_WORKERS_MAX.
uint32_t ContainerWorkers();

enum : uint32_t { CONTAINER_WORKERS_MAX = 64 };

class CContainerCipherStream : public CParamChainArchive {
public:
    explicit CContainerCipherStream(ContainerServices& services);
    ~CContainerCipherStream() override;

    // Attaches to lower, keys both ciphers and writes (mode 1) or reads and
    // checks (mode 2) the password check value. 10 attach or cipher missing,
    // 50 algorithm not available, 10 password helper missing, 1 check value
    // transfer failed, 711 mismatch, or the cipher's code.
    int Open(CParamArchive* lower, const char* password, const uint8_t* iv, uint32_t ivLength,
             uint8_t algorithm);
    // Writes the pending record (writing); returns the first error.
    int Flush();
    void Close() override;

    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;

    uint32_t BlockSize() const { return m_nBlockSize; }
    uint32_t MaxRecord() const { return m_nMaxRecord; }
    uint32_t RecordCount() const { return m_nRecords; }
    ContainerServices& Services() const { return m_services; }
    // Reading: the plaintext of the current record not yet read (a Read of
    // at most that many bytes is served from it without the lower archive).
    uint32_t BufferedLength() const;
    const uint8_t* BufferedBytes() const;

    // The threads decrypting records ahead (0: none, the calling thread
    // decrypts); they start as the records in flight need them.
    uint32_t DecryptWorkerCount() const;

private:
    struct Ahead;

    int WriteRecord();
    int ReadRecord();
    int ReadRecordAhead();
    // Reads the next record's length block and cipher text into the next
    // slot of the ring and hands it to a worker; a fault stays in the slot.
    void FetchAhead();
    bool EnsureBuffer();
    void StopAhead();

    ContainerServices& m_services;
    uint8_t m_algorithm;
    uint32_t m_nBlockSize;
    uint32_t m_nMaxRecord;
    std::unique_ptr<ContainerCipher> m_dataCipher;
    std::unique_ptr<ContainerCipher> m_lengthCipher;
    uint32_t m_nRecords;
    uint32_t m_nRecordLength; // reading: plaintext bytes of the current record
    uint32_t m_nReadPos;
    uint32_t m_nFill;         // writing: bytes waiting in the buffer
    uint8_t* m_pBuffer;       // m_nMaxRecord bytes
    const uint8_t* m_pRecord; // reading: the current record's plaintext
    std::unique_ptr<Ahead> m_ahead; // NULL: the calling thread decrypts
};

class CContainerBlockStream : public CParamChainArchive {
public:
    // Writing with the workers: told on the calling thread of each block
    // written to the layer below (blocks: the count written). Answers true,
    // with *cutAt set, to cut the content there: the blocks not yet written
    // are dropped, the bytes up to cutAt stay pending, later bytes are
    // taken and dropped.
    class WriteObserver {
    public:
        virtual ~WriteObserver() {}
        virtual bool BlockWritten(uint32_t blocks, uint32_t* cutAt) = 0;
    };

    explicit CContainerBlockStream(ContainerServices& services);
    ~CContainerBlockStream() override;

    // 11 attach failed, 10 no compression, 50 method not supported.
    int Open(CParamArchive* lower, uint8_t method);
    // Writes the pending block (writing); returns the first error.
    int Flush();
    void Close() override;

    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;

    uint32_t BlockCount() const { return m_nBlocks; }
    // The workers the layer hands blocks to (0: the calling thread does the
    // work); their threads start as the blocks in flight need them.
    uint32_t WorkerCount() const;
    // The most blocks that were in the ring at once since the open (at
    // most twice the workers).
    uint32_t PeakBlocksInFlight() const;

    // Writing: true when blocks are written after the transfer that fills
    // them (workers compress them).
    bool WritesLate() const { return m_pipeline && m_nMode == modeWrite; }
    void SetWriteObserver(WriteObserver* observer) { m_observer = observer; }
    // Writes every block in the ring (the pending bytes stay); m_nError.
    int WriteFilledBlocks();
    // As the observer's cut: the content ends at cutAt (at most the bytes
    // taken), the blocks before cutAt's block being written already.
    void CutAt(uint32_t cutAt);

private:
    struct Pipeline;

    int WriteBlock(const uint8_t* bytes, uint32_t n);
    int ReadBlock();
    // The same with the workers.
    int SubmitBlock(const uint8_t* bytes, uint32_t n);
    bool WriteOldest(bool wait);
    int ReadBlockAhead();
    bool ReadAheadOne();
    void StopPipeline();

    ContainerServices& m_services;
    uint8_t m_method;
    uint32_t m_nBlocks;
    uint32_t m_nBlockLength; // reading: plaintext bytes of the current block
    uint32_t m_nReadPos;
    uint32_t m_nFill;        // writing
    uint8_t* m_pBlock;       // CONTAINER_BLOCK_MAX plaintext bytes
    uint8_t* m_pStored;      // 5 + CONTAINER_BLOCK_MAX: header and stored bytes
    const uint8_t* m_pRead;  // reading: the current block's plaintext
    std::unique_ptr<Pipeline> m_pipeline; // NULL: no workers
    WriteObserver* m_observer = nullptr;
    bool m_bCut = false; // writing: the content was cut, bytes are dropped
};

class CContainerDataStream : public CParamChainArchive {
public:
    explicit CContainerDataStream(ContainerServices& services);

    // Attaches (its code), checks the password helper (11), opens the cipher
    // layer on lower and the block layer on it. Any failure closes the data
    // stream and is the result.
    int Open(CParamArchive* lower, const char* password, const uint8_t* iv, uint32_t ivLength,
             uint8_t algorithm, uint8_t method);
    // Flushes block and cipher layer (writing); returns the first error.
    int Flush();
    void Close() override;

    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;

    CContainerCipherStream m_cipher;
    CContainerBlockStream m_block;
};

// The near end of a container's chain: the data stream on the far end (a
// file or a carrier) and the progress archive on top; transfers enter the
// progress archive.
//
// Writing with the workers, a transfer's progress report waits until the
// blocks it filled are written (the write that may fail with them), so that
// the reports and a failure come as on the calling thread alone; a report
// answered with a code (a cancel) cuts the content where that transfer
// ended, as the calling thread would have stopped there.
class CContainerChainEnd : public CParamArchive, private CContainerBlockStream::WriteObserver {
public:
    explicit CContainerChainEnd(ContainerServices& services);

    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;
    // Closes the chain top down: progress archive, data stream (writing: the
    // pending block and record go out), far end; returns the first error of
    // any part.
    int Finish();
    void Reset() override;

    CParamProgressArchive m_progress;
    CContainerDataStream m_data;

protected:
    // The far end's own close and its code.
    virtual int CloseFarEnd() = 0;
    // The last step of an open: attaches the progress archive to the data
    // stream when rc is 0; on any error closes the chain. Returns the code.
    int AttachProgress(int rc);

private:
    struct Report {
        uint32_t blocks;  // the blocks filled when the transfer ended
        uint32_t end;     // the content bytes then
        uint32_t percent; // the position reported
    };
    bool BlockWritten(uint32_t blocks, uint32_t* cutAt) override;
    // Reports, in order, what the blocks written allow; true with *cutAt
    // when the sink answered a code.
    bool ReleaseReports(uint32_t blocks, uint32_t* cutAt);

    std::deque<Report> m_reports;
};

// A container file: the file archive with the header list in front of the
// data stream.
class CContainerFile : public CContainerChainEnd {
public:
    explicit CContainerFile(ContainerServices& services);
    ~CContainerFile() override;

    // Writing: keys 25 (a fresh IV), 10, 21 (method) and 20 (2) are set in
    // header and the header goes out before the data stream. Reading: the
    // header is read into header and checked (310, 601, 310). The header is
    // plain values only: a file or folder entry anywhere in it is refused
    // with 310, on reading before anything of it is created, on writing
    // before the file is created. 51 bad mode, 30 no header, 10 no cipher,
    // 204 the file cannot be opened, and the codes of the layers.
    int Open(int mode, const char* path, const char* password, CParamList* header,
             ParamArchiveTarget* target, uint8_t method);
    // Reattaches the progress archive (so that it copies the progress record
    // again, for example with a total set after the header was read).
    int RestartProgress();

    CParamFileArchive m_file;

protected:
    // Writing: the file is flushed, synced and closed (a failure: 205).
    int CloseFarEnd() override;

private:
    ContainerServices& m_services;
};

// A container hidden in a carrier: the carrier far end, the data stream
// (Blowfish, zlib, the carrier header's 8-byte IV) and the progress archive.
class CCarrierContainer : public CContainerChainEnd {
public:
    explicit CCarrierContainer(ContainerServices& services);
    ~CCarrierContainer() override;

    // Writing: draws the IV into header key 200 before the carrier opens.
    // Reading: header comes back from the carrier; key 200 must be a blob of
    // 8 bytes (705). 51, 10 no carrier, 310 format not supported, the
    // carrier's codes and the layers' codes.
    int Open(int mode, const char* path, uint32_t format, const char* password,
             CParamList* header, ParamArchiveTarget* target);

    std::unique_ptr<ContainerCarrier> m_carrier;

protected:
    int CloseFarEnd() override;

private:
    ContainerServices& m_services;
    bool m_bCarrierOpen;
};
