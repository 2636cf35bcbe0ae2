// The rules of the password generator wizard: the length field's text read
// as a length the generator accepts, and the policy of the rules page's
// controls. Portable (both trees); the wizard's pages hand their controls'
// values here and send the policy to the password helper object.
#pragma once

#include <cstdint>

#include "security/cipher/passwordmath.h"

enum : uint32_t {
    GENERATE_LENGTH_MAX = 100,  // longest password the wizard makes
    GENERATE_LENGTH_START = 5,  // the length the rules page opens with
    GENERATE_STRENGTH_MAX = 128 // top of the strength bar, in bits
};

// The length of a length field's text: its decimal number (leading blanks
// skipped) clamped to 0..GENERATE_LENGTH_MAX; a text that does not start
// with a digit (empty, a sign, letters) is 0. Digits after the number are
// ignored, so "12abc" is 12.
uint32_t ParseRuleLength(const char* text);

// true when the field shows exactly the decimal form of length; an empty
// field counts as shown too, so that the user can clear it to type anew.
bool RuleLengthIsShown(const char* text, uint32_t length);

// The policy of the rules page: the clamped length and the four switches.
PasswordPolicy RulesPolicy(uint32_t length, bool lower, bool upper, bool digits, bool specials);
