// The class library's array of bytes: a heap block that knows its size. Only
// what the suite uses: sizing, reading, and a guarded element set.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

class CByteArray {
public:
    CByteArray() : m_pData(nullptr), m_nSize(0) {}
    ~CByteArray() { std::free(m_pData); }
    CByteArray(const CByteArray&) = delete;
    CByteArray& operator=(const CByteArray&) = delete;

    int GetSize() const { return m_nSize; }

    // Resizes to n bytes (n below 0 counts as 0): the kept bytes stay, new
    // ones are 0. Returns 1, or 0 when memory runs out (the array is then
    // unchanged).
    int SetSize(int n)
    {
        if (n <= 0) {
            std::free(m_pData);
            m_pData = nullptr;
            m_nSize = 0;
            return 1;
        }
        uint8_t* p = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(n)));
        if (!p)
            return 0;
        const int keep = n < m_nSize ? n : m_nSize;
        if (keep)
            std::memcpy(p, m_pData, static_cast<size_t>(keep));
        std::memset(p + keep, 0, static_cast<size_t>(n - keep));
        std::free(m_pData);
        m_pData = p;
        m_nSize = n;
        return 1;
    }

    // The byte at index; 0 outside 0 .. size - 1.
    uint8_t GetAt(int index) const
    {
        return (index >= 0 && index < m_nSize) ? m_pData[index] : 0;
    }

    // Sets the byte at index; nothing outside 0 .. size - 1.
    void SetAt(int index, uint8_t value)
    {
        if (index >= 0 && index < m_nSize)
            m_pData[index] = value;
    }

private:
    uint8_t* m_pData;
    int m_nSize;
};
