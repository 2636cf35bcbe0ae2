#include "platform/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
char g_empty[1] = {0};

char* Dup(const char* pch, int n)
{
    if (n <= 0)
        return g_empty;
    char* p = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, pch, static_cast<size_t>(n));
    p[n] = 0;
    return p;
}

void Release(char* p)
{
    if (p != g_empty)
        std::free(p);
}
} // namespace

CString::CString() : m_pch(g_empty), m_nLength(0) {}

CString::CString(const char* psz) : m_pch(g_empty), m_nLength(0)
{
    if (psz)
        Set(psz, static_cast<int>(std::strlen(psz)));
}

CString::CString(const char* pch, int nLength) : m_pch(g_empty), m_nLength(0)
{
    if (pch && nLength > 0)
        Set(pch, nLength);
}

CString::CString(const CString& other) : m_pch(g_empty), m_nLength(0)
{
    Set(other.m_pch, other.m_nLength);
}

CString::CString(CString&& other) noexcept : m_pch(other.m_pch), m_nLength(other.m_nLength)
{
    other.m_pch = g_empty;
    other.m_nLength = 0;
}

CString::~CString() { Release(m_pch); }

CString& CString::operator=(const CString& other)
{
    if (this != &other)
        Set(other.m_pch, other.m_nLength);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    if (this != &other) {
        Release(m_pch);
        m_pch = other.m_pch;
        m_nLength = other.m_nLength;
        other.m_pch = g_empty;
        other.m_nLength = 0;
    }
    return *this;
}

CString& CString::operator=(const char* psz)
{
    Set(psz ? psz : "", psz ? static_cast<int>(std::strlen(psz)) : 0);
    return *this;
}

void CString::Empty() { Set("", 0); }

void CString::Set(const char* pch, int n)
{
    char* p = Dup(pch, n); // before releasing: pch may point into our own buffer
    Release(m_pch);
    m_pch = p;
    m_nLength = n > 0 ? n : 0;
}

void CString::Append(const char* pch, int n)
{
    if (n <= 0)
        return;
    char* p = static_cast<char*>(std::malloc(static_cast<size_t>(m_nLength) + n + 1));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, m_pch, static_cast<size_t>(m_nLength));
    std::memcpy(p + m_nLength, pch, static_cast<size_t>(n));
    p[m_nLength + n] = 0;
    Release(m_pch);
    m_pch = p;
    m_nLength += n;
}

CString& CString::operator+=(const char* psz)
{
    if (psz)
        Append(psz, static_cast<int>(std::strlen(psz)));
    return *this;
}

CString& CString::operator+=(const CString& s)
{
    Append(s.m_pch, s.m_nLength);
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(const char* psz) const { return std::strcmp(m_pch, psz ? psz : ""); }

int CString::CompareNoCase(const char* psz) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pch);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b) {
        int ca = (*a >= 'A' && *a <= 'Z') ? *a + 32 : *a;
        int cb = (*b >= 'A' && *b <= 'Z') ? *b + 32 : *b;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (!ca)
            return 0;
    }
}

void CString::Format(const char* pszFormat, ...)
{
    if (!pszFormat) {
        Empty();
        return;
    }
    char buf[65536];
    va_list args;
    va_start(args, pszFormat);
    int n = std::vsnprintf(buf, sizeof buf, pszFormat, args);
    va_end(args);
    if (n < 0)
        n = 0;
    if (n > static_cast<int>(sizeof buf) - 1)
        n = static_cast<int>(sizeof buf) - 1;
    Set(buf, n);
}
