// The password arithmetic of the password helper object: strength ratings
// in bits, passwords generated from a policy and caller-supplied random
// bytes, and 16-bit check values. Portable, built in both trees; the object
// only reads its parameters and forwards here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/protocol/cipher.h"

// PasswordPolicy: five unsigned 32-bit fields. Callers pass its address.
struct PasswordPolicy {
    uint32_t length;   // number of characters
    uint32_t lower;    // non-zero: "a" to "z"
    uint32_t upper;    // non-zero: "A" to "Z"
    uint32_t digits;   // non-zero: "1" to "9", then "0"
    uint32_t specials; // non-zero: the 19 special characters
};
static_assert(sizeof(PasswordPolicy) == 20, "a policy is five 32-bit fields");

// The policy used when the caller names none: {5, 1, 1, 1, 1}.
extern const PasswordPolicy kDefaultPasswordPolicy;

// The character classes in alphabet order. The specials hold the section
// sign as the byte 0xA7.
extern const char kPasswordLowerChars[];   // 26
extern const char kPasswordUpperChars[];   // 26
extern const char kPasswordDigitChars[];   // 10: "1234567890"
extern const char kPasswordSpecialChars[]; // 19: "!", 0xA7, "$%&/()=?+-.;<>*#_"

enum : uint32_t {
    PASSWORD_ALPHABET_MAX = 81, // all four classes
    PASSWORD_OK = PASSWORDHELPERRESULT_OK,
    PASSWORD_TOOFEWBYTES = PASSWORDHELPERRESULT_TOOFEWBYTES, // fewer random bytes than characters
};

// L x log2(N) in floating point, truncated toward zero; 0 when L or N is 0.
// A result above 2^32 - 1 (only for lengths in the hundreds of millions)
// is given as 2^32 - 1.
uint32_t PasswordStrengthBits(uint64_t length, uint32_t alphabetSize);

// The strength of length bytes at work: each byte (unsigned) is an upper,
// lower, digit or, for every other value, a special; N is the sum of the
// sizes of the classes that occur. Afterwards every byte of work has been
// overwritten with 0x00, then 0xFF, then 0x00.
uint32_t RateAndWipe(uint8_t* work, size_t length);

// The strength of a NUL-terminated text (NULL counts as empty), rated on a
// working copy that is wiped as above before it is freed. A copy that
// cannot be made rates 0.
uint32_t RatePassword(const char* text);

// L = the policy's length, N = the sizes of its classes that are switched on.
uint32_t PolicyStrength(const PasswordPolicy& policy);

// The alphabet of a policy: the classes switched on, joined in the order
// lower, upper, digits, specials, into out (at least PASSWORD_ALPHABET_MAX
// bytes, not terminated). Returns its size N.
uint32_t PolicyAlphabet(const PasswordPolicy& policy, char out[PASSWORD_ALPHABET_MAX]);

// The number of characters GeneratePassword makes: the policy's length, or
// 0 when no class is switched on.
uint32_t PolicyPasswordLength(const PasswordPolicy& policy);

// The password of a policy into out (PolicyPasswordLength + 1 bytes,
// NUL-terminated): character i is alphabet[random[i] mod N]. A length of 0
// or no class switched on gives the empty text. Returns PASSWORD_OK, or
// PASSWORD_TOOFEWBYTES (out untouched, nothing read) when randomLength is
// less than the number of characters to make.
uint32_t GeneratePassword(const PasswordPolicy& policy, const uint8_t* random, size_t randomLength,
                          char* out);

// SHA-1 of the text's bytes followed by the label's bytes (no terminators;
// NULL counts as empty); the check value is d[0] + 256 x d[1].
uint16_t PasswordCheckValue(const char* text, const char* label);
