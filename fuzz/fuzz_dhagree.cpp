// The key agreement on arbitrary peer values. The first 256 bytes are the
// peer's public value (zero bytes added to a shorter input); up to two bytes
// after them are the low-order end of the own secret, the rest of it zero:
// a full 2048-bit exponent takes seconds under the sanitizers, and the peer
// value meets the same reductions with a short one. An input shorter than
// 256 bytes is also offered as a peer value of its own length, which must be
// refused before any arithmetic.
//
// The answer must agree with a range check made here on the bytes: 0 for a
// peer value in 2 .. p-2, else the refusal. An agreed key text holds 20
// characters of the key alphabet; the exponents 0 and 1 give the texts of
// the shared values 1 and the peer's value itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "security/cipher/dh.h"

namespace {

uint8_t ReverseBits(uint8_t b)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i))
            r = static_cast<uint8_t>(r | (0x80u >> i));
    return r;
}

int HexDigit(char c)
{
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The value as a big-endian number's bytes, by the bit layout.
void ToBigEndian(const uint8_t value[DH_VALUE_SIZE], uint8_t out[DH_VALUE_SIZE])
{
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
        out[i] = ReverseBits(value[i]);
}

// 1 when the peer value lies in 2 .. p-2.
bool InRange(const uint8_t peer[DH_VALUE_SIZE])
{
    uint8_t n[DH_VALUE_SIZE], top[DH_VALUE_SIZE];
    ToBigEndian(peer, n);
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
        top[i] = static_cast<uint8_t>(HexDigit(kDhPrimeHex[2 * i]) << 4 |
                                      HexDigit(kDhPrimeHex[2 * i + 1]));
    top[DH_VALUE_SIZE - 1] = static_cast<uint8_t>(top[DH_VALUE_SIZE - 1] - 2); // p is odd: no borrow
    bool atLeastTwo = n[DH_VALUE_SIZE - 1] >= 2;
    for (uint32_t i = 0; i + 1 < DH_VALUE_SIZE; ++i)
        atLeastTwo = atLeastTwo || n[i] != 0;
    return atLeastTwo && std::memcmp(n, top, DH_VALUE_SIZE) <= 0;
}

bool IsKeyText(const char* text)
{
    static const char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    if (std::strlen(text) != DH_KEYTEXT_LENGTH)
        return false;
    for (uint32_t i = 0; i < DH_KEYTEXT_LENGTH; ++i)
        if (!std::strchr(kAlphabet, text[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t peer[DH_VALUE_SIZE] = {0};
    uint8_t secret[DH_VALUE_SIZE] = {0};
    const size_t peerBytes = size < DH_VALUE_SIZE ? size : DH_VALUE_SIZE;
    if (peerBytes)
        std::memcpy(peer, data, peerBytes);
    size_t secretBytes = size > DH_VALUE_SIZE ? size - DH_VALUE_SIZE : 0;
    if (secretBytes > 2)
        secretBytes = 2;
    if (secretBytes)
        std::memcpy(secret + DH_VALUE_SIZE - secretBytes, data + DH_VALUE_SIZE, secretBytes);

    char key[DH_KEYTEXT_LENGTH + 1];
    if (size < DH_VALUE_SIZE) {
        std::memset(key, 'x', sizeof key);
        if (DhAgree(secret, sizeof secret, data, size, key, nullptr) != DH_BADINPUT ||
            key[0] != 'x')
            std::abort(); // a short value is refused and nothing is written
    }

    std::memset(key, 0, sizeof key);
    const uint32_t rc = DhAgree(secret, sizeof secret, peer, sizeof peer, key, nullptr);
    if (rc != (InRange(peer) ? DH_OK : DH_BADINPUT))
        std::abort();
    if (rc != DH_OK)
        return 0;
    if (!IsKeyText(key))
        std::abort();

    uint32_t bits = 0; // the exponent's size, by the layout's last bytes
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
        if (secret[i]) {
            bits = 8 * (DH_VALUE_SIZE - i);
            break;
        }
    char expected[DH_KEYTEXT_LENGTH + 1];
    if (bits == 0) {
        uint8_t one[DH_VALUE_SIZE] = {0};
        one[DH_VALUE_SIZE - 1] = 0x80;
        DhKeyText(one, expected);
        if (std::strcmp(key, expected) != 0)
            std::abort(); // x = 0: the shared value 1
    } else if (bits == 8 && secret[DH_VALUE_SIZE - 1] == 0x80) {
        DhKeyText(peer, expected);
        if (std::strcmp(key, expected) != 0)
            std::abort(); // x = 1: the peer's own value
    }
    return 0;
}
