// Hexadecimal text of bytes and back, for the tests' vectors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::string ToHex(const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < length; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes)
{
    return ToHex(bytes.data(), bytes.size());
}

// Pairs of hex digits of either case; blanks between them are skipped.
inline std::vector<uint8_t> FromHex(const std::string& text)
{
    auto value = [](char c) {
        return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    };
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        if (c == ' ')
            continue;
        if (high < 0) {
            high = value(c);
        } else {
            bytes.push_back(uint8_t(high * 16 + value(c)));
            high = -1;
        }
    }
    return bytes;
}
