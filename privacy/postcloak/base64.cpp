#include "privacy/postcloak/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a character: its place in the alphabet, 0 for "=" and every
// character outside it.
uint32_t Sextet(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<uint32_t>(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<uint32_t>(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}

} // namespace

uint32_t Base64Encode(const uint8_t* data, size_t length, std::string& out)
{
    if (length > MIME_ENCODE_LIMIT)
        return MIMERESULT_BADINPUT;
    std::string result(Base64EncodedLength(length), '=');
    size_t o = 0;
    for (size_t i = 0; i < length; i += 3) {
        const size_t n = length - i < 3 ? length - i : 3;
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (n > 1)
            group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (n > 2)
            group |= data[i + 2];
        // n bytes give n + 1 characters; the rest of the four stay "=".
        for (size_t k = 0; k <= n; ++k)
            result[o + k] = kAlphabet[(group >> (18 - 6 * k)) & 0x3F];
        o += 4;
    }
    out.swap(result);
    return MIMERESULT_OK;
}

void Base64Decode(const char* text, size_t length, std::vector<uint8_t>& out)
{
    const size_t groups = length / 4;
    out.assign(groups * 3, 0);
    for (size_t g = 0; g < groups; ++g) {
        const char* in = text + 4 * g;
        const uint32_t v = Sextet(in[0]) << 18 | Sextet(in[1]) << 12 | Sextet(in[2]) << 6 |
                           Sextet(in[3]);
        out[3 * g] = static_cast<uint8_t>(v >> 16);
        out[3 * g + 1] = static_cast<uint8_t>(v >> 8);
        out[3 * g + 2] = static_cast<uint8_t>(v);
    }
}
