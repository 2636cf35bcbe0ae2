// CTextBuf: the suite's own 8-bit, NUL-terminated heap text, and
// CTextBufArray, a growable array of them. Both cross module boundaries by
// address, so their 32-bit layouts are fixed: 16 bytes per text, 24 bytes per
// array (the layout of CItemArray).
#pragma once

#include <cstdint>

#include "common/itemarray.h"

class CString;
class CParamArchive;

class CTextBuf {
public:
    CTextBuf();                     // never assigned: data NULL
    CTextBuf(const char* psz);      // NULL counts as ""
    CTextBuf(const CTextBuf& other);
    CTextBuf(const CString& s);
    ~CTextBuf();

    operator CString() const;

    // Frees the block: data NULL, length and capacity 0.
    void Free();
    // The data pointer; NULL for a text never assigned.
    char* GetText() const { return m_pData; }
    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity; }

    // NULL counts as "". 1, or 0 when out of memory (the text is then freed).
    int Assign(const char* psz);
    // Frees, then n bytes (capacity n, length 0). 0 when n <= 0 or no memory.
    int Alloc(int n);
    // 1, or 0 when out of memory (the text is then unchanged).
    int Append(const char* psz);

    CTextBuf& operator=(const char* psz);
    CTextBuf& operator=(const CTextBuf& other);
    CTextBuf& operator+=(const char* psz);
    CTextBuf& operator+=(const CTextBuf& other);
    CTextBuf& operator+=(char ch);
    friend CTextBuf operator+(const CTextBuf& a, const CTextBuf& b);
    friend CTextBuf operator+(const CTextBuf& a, const char* b);
    friend CTextBuf operator+(const CTextBuf& a, uint32_t number); // "%lu"

    int IsEqual(const char* psz) const;      // bytewise, NULL as ""
    int operator!=(const char* psz) const;   // 1 when different
    int CompareNoCase(const char* psz) const; // -1, 0 or 1

    char GetAt(int pos) const;               // 0 outside 0 .. length-1
    char operator[](int pos) const { return GetAt(pos); }
    int IsEmpty() const;

    int Find(char ch, int start = 0) const;
    int FindText(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;

    CTextBuf Mid(int pos, int n) const;
    CTextBuf Left(int n) const;
    CTextBuf Right(int n) const;

    CTextBuf MakeUpper();
    CTextBuf MakeLower();
    CTextBuf Replace(char chOld, char chNew);
    CTextBuf ReplaceText(const char* pszOld, const char* pszNew);

    // printf-style; the result is cut at 65535 characters.
    void Format(const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Exchanges two texts without copying (used by sorting).
    void Swap(CTextBuf& other);

    // The text becomes count copies of ch (a count below 0 counts as 0). The
    // length is the text's strlen, so filling with 0 gives an empty text
    // whose block is count + 1 zero bytes.
    void Fill(char ch, int count);
    // A copy without any occurrence of ch.
    CTextBuf RemoveChar(char ch) const;
    // Replaces the block by one of n + 1 bytes (n below 0 counts as 0)
    // holding the first min(n, length) characters, zero-filled after them,
    // so the buffer is always terminated; marks the buffer as handed out
    // (spare field 1). Returns the buffer, or NULL when memory runs out (the
    // text is then unchanged). The caller writes at most n characters and a
    // terminator, then calls ReleaseBuffer.
    char* GetBuffer(int n);
    // Clears the handed-out mark and takes the buffer's contents up to its
    // terminator (never beyond the block) as the text, counting the length
    // again. A text never assigned stays so.
    void ReleaseBuffer();

private:
    friend class CParamArchive; // reads a text straight into the block

    CTextBuf Part(int pos, int n) const; // n characters from pos, all in range

    char* m_pData;
    int m_nLength;
    int m_nCapacity;
    uint32_t m_nSpare;
};

class CTextBufArray : public CItemArray<CTextBuf> {
public:
    CTextBufArray() = default;

    void GetAt(int i, CTextBuf& out) const { out = m_pItems[i]; }
    int Add(const CTextBuf& text);          // index, or -1 when out of memory
    void SetAt(int i, const CTextBuf& text) { m_pItems[i] = text; }
    void SetAtGrow(int i, const CTextBuf& text);
    void RemoveAll() { SetSize(0, -1); }
    void Copy(const CTextBufArray& src);
    // Appends each text of other unless an equal one was present before the
    // call; returns the count before the call.
    int AppendUnique(const CTextBufArray& other);
};

static_assert(sizeof(CTextBuf) == 16, "CTextBuf is 16 bytes in the 32-bit build");
static_assert(sizeof(CTextBufArray) == 24, "CTextBufArray is 24 bytes in the 32-bit build");

