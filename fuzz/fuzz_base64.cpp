// The Base64 codec on arbitrary bytes, both ways.
//
// Decoding: three bytes for every whole group of four characters, and the
// result encodes back to those characters with every character outside
// the alphabet (and "=") read as "A", the value 0.
// Encoding: refused above the limit; otherwise four alphabet characters per
// started group of three with "=" padding only at the end, decoding back to
// the bytes followed by one zero byte per "=".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "privacy/postcloak/base64.h"

namespace {

bool InAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

void CheckDecode(const char* text, size_t size)
{
    std::vector<uint8_t> bytes(7, 0xEE);
    Base64Decode(text, size, bytes);
    if (bytes.size() != size / 4 * 3)
        std::abort();
    std::string again;
    if (Base64Encode(bytes.data(), bytes.size(), again) != MIMERESULT_OK ||
        again.size() != size / 4 * 4)
        std::abort();
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i] != (InAlphabet(text[i]) ? text[i] : 'A'))
            std::abort();
}

void CheckEncode(const uint8_t* data, size_t size)
{
    std::string text = "untouched";
    const uint32_t rc = Base64Encode(data, size, text);
    if (size > MIME_ENCODE_LIMIT) {
        if (rc != MIMERESULT_BADINPUT || text != "untouched")
            std::abort();
        return;
    }
    if (rc != MIMERESULT_OK || text.size() != (size + 2) / 3 * 4)
        std::abort();
    const size_t pad = (3 - size % 3) % 3;
    for (size_t i = 0; i < text.size(); ++i)
        if (InAlphabet(text[i]) != (i < text.size() - pad))
            std::abort();
    std::vector<uint8_t> back;
    Base64Decode(text.data(), text.size(), back);
    if (back.size() != size + pad || (size && std::memcmp(back.data(), data, size) != 0))
        std::abort();
    for (size_t i = size; i < back.size(); ++i)
        if (back[i] != 0)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckDecode(reinterpret_cast<const char*>(data), size);
    CheckEncode(data, size);
    return 0;
}
