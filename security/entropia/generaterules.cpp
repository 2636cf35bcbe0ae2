/*
 * Turns the rules page's raw control values into numbers the generator accepts, holding no state
 * of its own. Both the parser and the policy builder clamp the length, so neither relies on the
 * other.
 */
#include "security/entropia/generaterules.h"

#include <cstdio>
#include <cstring>

uint32_t ParseRuleLength(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    uint32_t length = 0;
    // For "1000" the value runs 1, 10, 100, then 101. Further digits start again from 101, so the
    // multiplication cannot overflow.
    for (; *text >= '0' && *text <= '9'; ++text) {
        length = length * 10 + static_cast<uint32_t>(*text - '0');
        // Saturates: a long row of digits is still the longest length.
        if (length > GENERATE_LENGTH_MAX)
            length = GENERATE_LENGTH_MAX + 1;
    }
    return length > GENERATE_LENGTH_MAX ? GENERATE_LENGTH_MAX : length;
}

bool RuleLengthIsShown(const char* text, uint32_t length)
{
    if (!text || !*text)
        return true;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%u", static_cast<unsigned>(length));
    // Compares texts, not numbers: "007" reads as 7 but is not shown as "7".
    return std::strcmp(text, shown) == 0;
}

PasswordPolicy RulesPolicy(uint32_t length, bool lower, bool upper, bool digits, bool specials)
{
    PasswordPolicy policy;
    policy.length = length > GENERATE_LENGTH_MAX ? GENERATE_LENGTH_MAX : length;
    policy.lower = lower ? 1 : 0;
    policy.upper = upper ? 1 : 0;
    policy.digits = digits ? 1 : 0;
    policy.specials = specials ? 1 : 0;
    return policy;
}
