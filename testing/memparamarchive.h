// A parameter archive over a byte vector, for tests and fuzz targets. It can
// hide its size (GetRemaining -1), as a stream layer that does not know how
// much is left would.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/paramarchive.h"

// Serves reads from, and gathers writes into, a byte vector of its own. OpenRead copies the
// caller's bytes in and OpenWrite empties the vector; both set the position to 0 before the base
// class opens. Read and Write ask the base class first and touch the bytes only when it returns 0.
class CMemParamArchive : public CParamArchive {
public:
    explicit CMemParamArchive(bool knownSize = true) : m_bKnownSize(knownSize), m_nPos(0) {}

    int OpenRead(const std::vector<uint8_t>& bytes, ParamArchiveTarget* target = nullptr)
    {
        m_bytes = bytes;
        m_nPos = 0;
        return Open(modeRead, target);
    }
    int OpenWrite(ParamArchiveTarget* target = nullptr)
    {
        m_bytes.clear();
        m_nPos = 0;
        return Open(modeWrite, target);
    }

    int Read(void* buf, int n) override
    {
        if (CParamArchive::Read(buf, n) != 0)
            return m_nError;
        size_t left = m_bytes.size() - m_nPos;
        if (static_cast<size_t>(n) > left) {
            if (left)
                std::memcpy(buf, m_bytes.data() + m_nPos, left);
            // A short read still fills the whole buffer: with 3 bytes left and n = 8, 3 are
            // copied, 5 are zeroed and the position moves to the end.
            std::memset(static_cast<uint8_t*>(buf) + left, 0, static_cast<size_t>(n) - left);
            m_nPos = m_bytes.size();
            return SetError(PARAMAR_SHORTREAD);
        }
        std::memcpy(buf, m_bytes.data() + m_nPos, static_cast<size_t>(n));
        m_nPos += static_cast<size_t>(n);
        return m_nError;
    }
    int Write(const void* buf, int n) override
    {
        if (CParamArchive::Write(buf, n) != 0)
            return m_nError;
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        m_bytes.insert(m_bytes.end(), p, p + n);
        return m_nError;
    }
    int64_t GetRemaining() const override
    {
        // While writing the answer is -1 too, whatever m_bKnownSize says.
        if (!m_bKnownSize || m_nMode != modeRead)
            return -1;
        return static_cast<int64_t>(m_bytes.size() - m_nPos);
    }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Position() const { return m_nPos; }

private:
    bool m_bKnownSize;
    std::vector<uint8_t> m_bytes;
    size_t m_nPos;
};
