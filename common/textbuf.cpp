#include "common/textbuf.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace {
const int kFormatLimit = 65535;

inline const char* OrEmpty(const char* psz) { return psz ? psz : ""; }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
} // namespace

CTextBuf::CTextBuf() : m_pData(nullptr), m_nLength(0), m_nCapacity(0), m_nSpare(0) {}

CTextBuf::CTextBuf(const char* psz) : CTextBuf() { Assign(psz); }

CTextBuf::CTextBuf(const CTextBuf& other) : CTextBuf()
{
    if (other.m_pData)
        Assign(other.m_pData);
}

CTextBuf::CTextBuf(const CString& s) : CTextBuf() { Assign(s.GetString()); }

CTextBuf::~CTextBuf() { Free(); }

CTextBuf::operator CString() const { return CString(OrEmpty(m_pData)); }

void CTextBuf::Free()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nLength = 0;
    m_nCapacity = 0;
}

int CTextBuf::Alloc(int n)
{
    Free();
    if (n <= 0)
        return 0;
    m_pData = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
    if (!m_pData)
        return 0;
    m_pData[0] = 0;
    m_nCapacity = n;
    return 1;
}

int CTextBuf::Assign(const char* psz)
{
    psz = OrEmpty(psz);
    size_t n = std::strlen(psz);
    if (n >= 0x7FFFFFFF) {
        Free();
        return 0;
    }
    // The source may lie inside our own block, which Alloc frees first.
    char* keep = nullptr;
    if (m_pData && psz >= m_pData && psz < m_pData + m_nCapacity) {
        keep = static_cast<char*>(std::malloc(n + 1));
        if (!keep) {
            Free();
            return 0;
        }
        std::memcpy(keep, psz, n + 1);
        psz = keep;
    }
    int ok = Alloc(static_cast<int>(n + 1));
    if (ok) {
        std::memcpy(m_pData, psz, n + 1);
        m_nLength = static_cast<int>(n);
    }
    std::free(keep);
    return ok;
}

int CTextBuf::Append(const char* psz)
{
    if (!psz || !*psz)
        return 1;
    if (IsEmpty())
        return Assign(psz);
    size_t n = std::strlen(psz);
    if (n >= static_cast<size_t>(0x7FFFFFFF - m_nLength - 1))
        return 0;
    size_t total = static_cast<size_t>(m_nLength) + n;
    char* p = static_cast<char*>(std::malloc(total + 1));
    if (!p)
        return 0;
    std::memcpy(p, m_pData, static_cast<size_t>(m_nLength));
    std::memcpy(p + m_nLength, psz, n + 1); // psz may lie in the old block
    std::free(m_pData);
    m_pData = p;
    m_nLength = static_cast<int>(total);
    m_nCapacity = static_cast<int>(total + 1);
    return 1;
}

CTextBuf& CTextBuf::operator=(const char* psz)
{
    Assign(psz);
    return *this;
}

CTextBuf& CTextBuf::operator=(const CTextBuf& other)
{
    if (this == &other)
        return *this;
    if (other.m_pData)
        Assign(other.m_pData);
    else
        Free();
    return *this;
}

CTextBuf& CTextBuf::operator+=(const char* psz)
{
    Append(psz);
    return *this;
}

CTextBuf& CTextBuf::operator+=(const CTextBuf& other)
{
    if (this == &other) {
        CTextBuf copy(other);
        Append(copy.m_pData);
    } else {
        Append(other.m_pData);
    }
    return *this;
}

CTextBuf& CTextBuf::operator+=(char ch)
{
    char text[2] = {ch, 0};
    Append(text);
    return *this;
}

CTextBuf operator+(const CTextBuf& a, const CTextBuf& b)
{
    CTextBuf r(a);
    r.Append(b.m_pData);
    return r;
}

CTextBuf operator+(const CTextBuf& a, const char* b)
{
    CTextBuf r(a);
    r.Append(b);
    return r;
}

CTextBuf operator+(const CTextBuf& a, uint32_t number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(number));
    CTextBuf r(a);
    r.Append(digits);
    return r;
}

int CTextBuf::IsEqual(const char* psz) const
{
    return std::strcmp(OrEmpty(m_pData), OrEmpty(psz)) == 0 ? 1 : 0;
}

int CTextBuf::operator!=(const char* psz) const { return IsEqual(psz) ? 0 : 1; }

int CTextBuf::CompareNoCase(const char* psz) const
{
    const char* a = OrEmpty(m_pData);
    const char* b = OrEmpty(psz);
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(Lower(*a));
        unsigned char cb = static_cast<unsigned char>(Lower(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

char CTextBuf::GetAt(int pos) const
{
    if (pos < 0 || pos >= m_nLength)
        return 0;
    return m_pData[pos];
}

int CTextBuf::IsEmpty() const { return (!m_pData || m_nLength == 0) ? 1 : 0; }

int CTextBuf::Find(char ch, int start) const
{
    if (start < 0 || start >= m_nLength)
        return -1;
    const void* p = std::memchr(m_pData + start, ch, static_cast<size_t>(m_nLength - start));
    return p ? static_cast<int>(static_cast<const char*>(p) - m_pData) : -1;
}

int CTextBuf::FindText(const char* sub, int start) const
{
    if (!sub || start < 0 || start > m_nLength)
        return -1;
    const char* p = std::strstr(OrEmpty(m_pData) + start, sub);
    return p ? static_cast<int>(p - OrEmpty(m_pData)) : -1;
}

int CTextBuf::ReverseFind(char ch) const
{
    for (int i = m_nLength - 1; i >= 0; --i) {
        if (m_pData[i] == ch)
            return i;
    }
    return -1;
}

CTextBuf CTextBuf::Part(int pos, int n) const
{
    CTextBuf r;
    if (r.Alloc(n + 1)) {
        std::memcpy(r.m_pData, m_pData + pos, static_cast<size_t>(n));
        r.m_pData[n] = 0;
        r.m_nLength = n;
    }
    return r;
}

CTextBuf CTextBuf::Mid(int pos, int n) const
{
    if (pos < 0)
        pos = 0;
    if (n >= 0 && pos < m_nLength && n <= m_nLength - pos)
        return Part(pos, n);
    return *this;
}

CTextBuf CTextBuf::Left(int n) const
{
    if (n < 0)
        n = 0;
    return n < m_nLength ? Part(0, n) : *this;
}

CTextBuf CTextBuf::Right(int n) const
{
    if (n < 0)
        n = 0;
    return n < m_nLength ? Part(m_nLength - n, n) : *this;
}

CTextBuf CTextBuf::MakeUpper()
{
    for (int i = 0; i < m_nLength; ++i)
        m_pData[i] = Upper(m_pData[i]);
    return *this;
}

CTextBuf CTextBuf::MakeLower()
{
    for (int i = 0; i < m_nLength; ++i)
        m_pData[i] = Lower(m_pData[i]);
    return *this;
}

CTextBuf CTextBuf::Replace(char chOld, char chNew)
{
    if (chOld != chNew) {
        for (int i = 0; i < m_nLength; ++i) {
            if (m_pData[i] == chOld)
                m_pData[i] = chNew;
        }
    }
    return *this;
}

CTextBuf CTextBuf::ReplaceText(const char* pszOld, const char* pszNew)
{
    pszOld = OrEmpty(pszOld);
    pszNew = OrEmpty(pszNew);
    if (!*pszOld || std::strcmp(pszOld, pszNew) == 0 || IsEmpty())
        return *this;
    size_t nOld = std::strlen(pszOld);
    size_t nNew = std::strlen(pszNew);
    // Count first, so the new text takes one exact block.
    size_t hits = 0;
    for (const char* p = std::strstr(m_pData, pszOld); p; p = std::strstr(p + nOld, pszOld))
        ++hits;
    if (!hits)
        return *this;
    unsigned long long total = static_cast<unsigned long long>(m_nLength) - hits * nOld +
                               static_cast<unsigned long long>(hits) * nNew;
    if (total >= 0x7FFFFFFF)
        return *this;
    char* out = static_cast<char*>(std::malloc(static_cast<size_t>(total) + 1));
    if (!out)
        return *this;
    char* w = out;
    const char* r = m_pData;
    for (const char* p = std::strstr(r, pszOld); p; p = std::strstr(r, pszOld)) {
        std::memcpy(w, r, static_cast<size_t>(p - r));
        w += p - r;
        std::memcpy(w, pszNew, nNew);
        w += nNew;
        r = p + nOld;
    }
    std::strcpy(w, r);
    std::free(m_pData);
    m_pData = out;
    m_nLength = static_cast<int>(total);
    m_nCapacity = static_cast<int>(total + 1);
    return *this;
}

void CTextBuf::Format(const char* pszFormat, ...)
{
    char* buf = static_cast<char*>(std::malloc(kFormatLimit + 1));
    if (!buf) {
        Free();
        return;
    }
    va_list args;
    va_start(args, pszFormat);
    int n = std::vsnprintf(buf, kFormatLimit + 1, OrEmpty(pszFormat), args);
    va_end(args);
    if (n < 0)
        buf[0] = 0; // a failed format gives an empty text
    buf[kFormatLimit] = 0;
    Assign(buf);
    std::free(buf);
}

void CTextBuf::Swap(CTextBuf& other)
{
    CTextBuf tmp;
    std::memcpy(static_cast<void*>(&tmp), &other, sizeof tmp);
    std::memcpy(static_cast<void*>(&other), this, sizeof tmp);
    std::memcpy(static_cast<void*>(this), &tmp, sizeof tmp);
    std::memset(static_cast<void*>(&tmp), 0, sizeof tmp);
}

void CTextBuf::Fill(char ch, int count)
{
    if (count < 0)
        count = 0;
    if (!Alloc(count + 1))
        return;
    std::memset(m_pData, ch, static_cast<size_t>(count));
    m_pData[count] = 0;
    m_nLength = static_cast<int>(std::strlen(m_pData));
}

CTextBuf CTextBuf::RemoveChar(char ch) const
{
    CTextBuf r(*this);
    if (!r.m_pData || !ch)
        return r;
    int w = 0;
    for (int i = 0; i < r.m_nLength; ++i) {
        if (r.m_pData[i] != ch)
            r.m_pData[w++] = r.m_pData[i];
    }
    if (w == r.m_nLength)
        return r;
    r.m_pData[w] = 0;
    // Every text takes a block of exactly its length + 1 bytes.
    CTextBuf exact(r.m_pData);
    return exact;
}

char* CTextBuf::GetBuffer(int n)
{
    if (n < 0)
        n = 0;
    if (n >= 0x7FFFFFFF)
        return nullptr;
    char* p = static_cast<char*>(std::calloc(static_cast<size_t>(n) + 1, 1));
    if (!p)
        return nullptr;
    const int keep = m_nLength < n ? m_nLength : n;
    if (keep > 0)
        std::memcpy(p, m_pData, static_cast<size_t>(keep));
    std::free(m_pData);
    m_pData = p;
    m_nLength = keep;
    m_nCapacity = n + 1;
    m_nSpare = 1;
    return p;
}

void CTextBuf::ReleaseBuffer()
{
    m_nSpare = 0;
    if (!m_pData)
        return;
    // The caller may have written the whole block without a terminator.
    const void* end = std::memchr(m_pData, 0, static_cast<size_t>(m_nCapacity));
    const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - m_pData)
                         : static_cast<size_t>(m_nCapacity);
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (!p) {
        // Keep the block, cut to fit it.
        m_pData[m_nCapacity - 1] = 0;
        m_nLength = static_cast<int>(std::strlen(m_pData));
        return;
    }
    std::memcpy(p, m_pData, n);
    p[n] = 0;
    std::free(m_pData);
    m_pData = p;
    m_nLength = static_cast<int>(n);
    m_nCapacity = static_cast<int>(n + 1);
}

// ---- CTextBufArray --------------------------------------------------------

int CTextBufArray::Add(const CTextBuf& text)
{
    CTextBuf copy(text); // text may be one of our own elements
    if (!SetSize(m_nCount + 1, -1))
        return -1;
    m_pItems[m_nCount - 1].Swap(copy);
    return m_nCount - 1;
}

void CTextBufArray::SetAtGrow(int i, const CTextBuf& text)
{
    if (i < 0)
        return;
    CTextBuf copy(text);
    if (i >= m_nCount && !SetSize(i + 1, -1))
        return;
    m_pItems[i].Swap(copy);
}

void CTextBufArray::Copy(const CTextBufArray& src)
{
    if (this == &src)
        return;
    if (!SetSize(src.m_nCount, -1))
        return;
    for (int i = 0; i < src.m_nCount; ++i)
        m_pItems[i] = src.m_pItems[i];
    m_pfnCompare = src.m_pfnCompare;
    m_pfnSort = src.m_pfnSort;
}

int CTextBufArray::AppendUnique(const CTextBufArray& other)
{
    const int before = m_nCount;
    const int n = other.m_nCount; // other may be this array
    for (int i = 0; i < n; ++i) {
        CTextBuf text(other.m_pItems[i]);
        bool present = false;
        for (int j = 0; j < before && !present; ++j)
            present = m_pItems[j].IsEqual(text.GetText()) != 0;
        if (!present)
            Add(text);
    }
    return before;
}
