// Files and the object archive of the class library.
//
// CFile is a binary file on disk, CMemFile a growable block of memory (or a
// fixed block it is given); CArchive reads from or writes to either of them.
// None of them throws: short reads and writes come back as byte counts. A
// disk file goes through the file-system seam (platform/os.h), whose
// failure record keeps the cause of the last failed call.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/os.h"
#include "platform/text.h"

class CFile {
public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000, // create or truncate
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    virtual ~CFile();

    // Opens a file; false when it cannot be opened.
    virtual bool Open(const char* pszFileName, unsigned nOpenFlags);
    // Bytes read (fewer than asked at the end of the file or on an error).
    virtual unsigned Read(void* lpBuf, unsigned nCount);
    // Bytes written (fewer than asked when the write failed).
    virtual unsigned Write(const void* lpBuf, unsigned nCount);
    // The new position, or -1 when the seek failed.
    virtual int64_t Seek(int64_t lOff, SeekPosition nFrom);
    virtual int64_t GetPosition() const;
    virtual int64_t GetLength() const;
    // false when buffered data could not be written out.
    virtual bool Flush();
    // false when the close (and so the last write) failed.
    virtual bool Close();
    virtual bool IsOpen() const { return m_pStream != nullptr; }

    const CString& GetFilePath() const { return m_strPath; }

private:
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    std::FILE* m_pStream;
    CString m_strPath;
};

class CMemFile : public CFile {
public:
    // A growable block owned by the file.
    CMemFile();
    // A fixed block of the caller's: reads see its nSize bytes; writes beyond
    // it fail.
    CMemFile(void* pBuffer, unsigned nSize);
    ~CMemFile() override;

    bool Open(const char*, unsigned) override { return false; }
    unsigned Read(void* lpBuf, unsigned nCount) override;
    unsigned Write(const void* lpBuf, unsigned nCount) override;
    int64_t Seek(int64_t lOff, SeekPosition nFrom) override;
    int64_t GetPosition() const override { return m_nPosition; }
    int64_t GetLength() const override { return m_nFileSize; }
    bool Flush() override { return true; }
    bool Close() override;
    bool IsOpen() const override { return true; }

    const uint8_t* GetData() const { return m_pBuffer; }

private:
    bool Grow(uint32_t nNewSize);

    uint8_t* m_pBuffer;
    uint32_t m_nBufferSize;
    uint32_t m_nFileSize;
    uint32_t m_nPosition;
    bool m_bOwned;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* pFile, unsigned nMode);
    ~CArchive();

    bool IsLoading() const { return m_nMode == load; }
    bool IsStoring() const { return m_nMode == store; }
    CFile* GetFile() const { return m_pFile; }

    // Bytes read; fewer than asked at the end of the file (no error).
    unsigned Read(void* lpBuf, unsigned nMax);
    // Bytes written; fewer than asked when the file refused them.
    unsigned Write(const void* lpBuf, unsigned nMax);
    bool Flush();
    // Flushes and detaches from the file (the file stays open).
    bool Close();

    // Bytes left to read in the file, -1 when not known.
    int64_t GetRemaining() const;

private:
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    CFile* m_pFile;
    unsigned m_nMode;
    int64_t m_nLength; // length of a loading archive's file, taken once
};
