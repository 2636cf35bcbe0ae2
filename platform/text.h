// The class library's string: an 8-bit, NUL-terminated text that owns its
// buffer. Never NULL: an empty string points at a shared "".
#pragma once

#include <cstddef>

class CString {
public:
    CString();
    CString(const char* psz);            // NULL gives ""
    CString(const char* pch, int nLength); // nLength bytes, need not be terminated
    CString(const CString& other);
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* psz);

    int GetLength() const { return m_nLength; }
    bool IsEmpty() const { return m_nLength == 0; }
    void Empty();
    const char* GetString() const { return m_pch; }
    operator const char*() const { return m_pch; }
    char GetAt(int i) const { return (i >= 0 && i < m_nLength) ? m_pch[i] : '\0'; }

    CString& operator+=(const char* psz);
    CString& operator+=(const CString& s);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);

    int Compare(const char* psz) const;       // strcmp order, NULL as ""
    int CompareNoCase(const char* psz) const; // ASCII case folded
    bool operator==(const char* psz) const { return Compare(psz) == 0; }
    bool operator!=(const char* psz) const { return Compare(psz) != 0; }
    bool operator==(const CString& s) const { return Compare(s.m_pch) == 0; }
    bool operator!=(const CString& s) const { return Compare(s.m_pch) != 0; }

    // printf-style; the result is cut at 65535 characters.
    void Format(const char* pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    void Set(const char* pch, int n);
    void Append(const char* pch, int n);

    char* m_pch;
    int m_nLength;
};
