// Password arithmetic (see passwordmath.h).
#include "security/cipher/passwordmath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/memtools.h"
#include "security/cipher/sha1.h"

const PasswordPolicy kDefaultPasswordPolicy = {5, 1, 1, 1, 1};

const char kPasswordLowerChars[] = "abcdefghijklmnopqrstuvwxyz";
const char kPasswordUpperChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char kPasswordDigitChars[] = "1234567890";
const char kPasswordSpecialChars[] = "!\xA7$%&/()=?+-.;<>*#_";

namespace {

const uint32_t kLowerSize = sizeof kPasswordLowerChars - 1;
const uint32_t kUpperSize = sizeof kPasswordUpperChars - 1;
const uint32_t kDigitSize = sizeof kPasswordDigitChars - 1;
const uint32_t kSpecialSize = sizeof kPasswordSpecialChars - 1;
static_assert(kLowerSize == 26 && kUpperSize == 26 && kDigitSize == 10 && kSpecialSize == 19,
              "class sizes");
static_assert(kLowerSize + kUpperSize + kDigitSize + kSpecialSize == PASSWORD_ALPHABET_MAX,
              "all four classes");

uint32_t AlphabetSize(bool lower, bool upper, bool digits, bool specials)
{
    return (lower ? kLowerSize : 0) + (upper ? kUpperSize : 0) + (digits ? kDigitSize : 0) +
           (specials ? kSpecialSize : 0);
}

} // namespace

uint32_t PasswordStrengthBits(uint64_t length, uint32_t alphabetSize)
{
    if (length == 0 || alphabetSize == 0)
        return 0;
    const double bits = static_cast<double>(length) * std::log2(static_cast<double>(alphabetSize));
    if (bits >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(bits);
}

uint32_t RateAndWipe(uint8_t* work, size_t length)
{
    bool lower = false, upper = false, digits = false, specials = false;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t c = work[i];
        if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= '0' && c <= '9')
            digits = true;
        else
            specials = true;
    }
    WipeMemory(work, static_cast<uint32_t>(length));
    return PasswordStrengthBits(length, AlphabetSize(lower, upper, digits, specials));
}

uint32_t RatePassword(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0)
        return 0;
    uint8_t* work = static_cast<uint8_t*>(std::malloc(length));
    if (!work)
        return 0;
    std::memcpy(work, text, length);
    const uint32_t bits = RateAndWipe(work, length);
    std::free(work);
    return bits;
}

uint32_t PolicyStrength(const PasswordPolicy& policy)
{
    return PasswordStrengthBits(policy.length, AlphabetSize(policy.lower != 0, policy.upper != 0,
                                                            policy.digits != 0, policy.specials != 0));
}

uint32_t PolicyAlphabet(const PasswordPolicy& policy, char out[PASSWORD_ALPHABET_MAX])
{
    uint32_t n = 0;
    auto join = [&](uint32_t on, const char* chars, uint32_t size) {
        if (on) {
            std::memcpy(out + n, chars, size);
            n += size;
        }
    };
    join(policy.lower, kPasswordLowerChars, kLowerSize);
    join(policy.upper, kPasswordUpperChars, kUpperSize);
    join(policy.digits, kPasswordDigitChars, kDigitSize);
    join(policy.specials, kPasswordSpecialChars, kSpecialSize);
    return n;
}

uint32_t PolicyPasswordLength(const PasswordPolicy& policy)
{
    char alphabet[PASSWORD_ALPHABET_MAX];
    return PolicyAlphabet(policy, alphabet) ? policy.length : 0;
}

uint32_t GeneratePassword(const PasswordPolicy& policy, const uint8_t* random, size_t randomLength,
                          char* out)
{
    char alphabet[PASSWORD_ALPHABET_MAX];
    const uint32_t n = PolicyAlphabet(policy, alphabet);
    const uint32_t length = n ? policy.length : 0;
    if (randomLength < length || (length && !random))
        return PASSWORD_TOOFEWBYTES;
    for (uint32_t i = 0; i < length; ++i)
        out[i] = alphabet[random[i] % n];
    out[length] = '\0';
    return PASSWORD_OK;
}

uint16_t PasswordCheckValue(const char* text, const char* label)
{
    Sha1Context sha;
    if (text)
        sha.Add(text, std::strlen(text));
    if (label)
        sha.Add(label, std::strlen(label));
    uint8_t d[SHA1_DIGEST_SIZE];
    sha.Finish(d);
    const uint16_t value = static_cast<uint16_t>(d[0] + 256 * d[1]);
    WipeMemory(d, sizeof d);
    return value;
}
