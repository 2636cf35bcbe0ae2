// Known answers of the key agreement, computed in Python (pow() over the
// same prime, with the layout written out by hand: bytes reversed bit by
// bit, then read big-endian) for the secrets DhTestSecret(37, 11) (A) and
// DhTestSecret(101, 7) (B). Both sides reach the same key text.
#pragma once

#include <cstdint>
#include <vector>

#include "security/cipher/dh.h"

inline const char kPublicA[] =
    "ea0f3b8bb9e45fb30973cedeeb511b942d14a0e77ea4b81a323916fe4814a9209d59885bbe5038b1705f81cfb3f06fb6"
    "bdb32f2c02dec2782e2564ff49ae133350de2928f7864e725ea72836c64a110779e41d9b6c33c1202fedf4bcff244d5d"
    "a103c91140fbf3c8cef00bb53246cd5fb9ea7fbce0db0d55eda23a66830ed8d548457e6aabe12c6540e18a5854c3e9fc"
    "541c06b4fdfe2515af8e11784b6bff3562a39a27b41caa1ca09b25d5bd28cae8c6ab7145a93a098e81bc2778f79030b1"
    "97d993bf97536757a732238f008675d276f8a5373ae8d35fa5d27e5ff81add6f49f9710c7dea889d25f597c33df1b413"
    "c2311e2e4621d33c26e1bba4d2411be2";
inline const char kPublicB[] =
    "05ad47d45d5f41697d80d7554d394d0bf2d1d775c992e032def937d1875ee1882a8f39282347ba24cc205e169627ad8e"
    "c449594e821b6c36974adb9f66e668cc8ff826ee867eaf486523dfb5052e42cdc78f82ac0dd8d18d76719e892fc621bc"
    "525de0a83f3738e78856df6fcd7efabb2c790a40b6198aa55f9009e994e3c0d096d3f88199a1e63e7f15c4976618e724"
    "608beb60bdcbb915f78491b5c4a44287b17a2020689158971c85c515998600671f5fec6b0940623a7a6ee772d7d68920b"
    "765918325af31db2d470353a9cadfc42075f7a320c8922a546103d8c622701af5d51252a63bab49464c9fcc70eb76fb8b"
    "e7d0199b9c76ef1724dbffdc5d4f9d";
inline const char kAgreedText[] = "e973T6o2Mz0nArqk8beZ";

// A secret whose byte i is (factor i + offset) mod 256.
inline std::vector<uint8_t> DhTestSecret(uint32_t factor, uint32_t offset)
{
    std::vector<uint8_t> s(DH_VALUE_SIZE);
    for (uint32_t i = 0; i < DH_VALUE_SIZE; ++i)
        s[i] = uint8_t(factor * i + offset);
    return s;
}
