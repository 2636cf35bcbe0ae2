#include <gtest/gtest.h>

#include "security/cipher/passwordmath.h"
#include "security/entropia/generaterules.h"

namespace {

TEST(GenerateRules, LengthTextIsClampedToTheGeneratorsRange)
{
    struct Case {
        const char* text;
        uint32_t length;
        bool shown; // the field keeps its text
    } cases[] = {
        {"5", 5, true},
        {"100", 100, true},
        {"101", 100, false},
        {"250", 100, false},
        {"99999999999999999999", 100, false}, // no wrap-around
        {"0", 0, true},
        {"007", 7, false},
        {"  12", 12, false},
        {"12abc", 12, false},
        {"-3", 0, false},
        {"abc", 0, false},
        {"", 0, true}, // cleared to type anew: left empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRuleLength(c.text), c.length);
        EXPECT_EQ(RuleLengthIsShown(c.text, ParseRuleLength(c.text)), c.shown);
    }
    EXPECT_EQ(ParseRuleLength(nullptr), 0u);
}

TEST(GenerateRules, PolicyOfThePageRatesAsTheWizardShowsIt)
{
    struct Case {
        uint32_t length;
        bool lower, upper, digits, specials;
        uint32_t bits;
    } cases[] = {
        {GENERATE_LENGTH_START, true, true, true, true, 31}, // the page as it opens: 5 x log2 81
        {GENERATE_LENGTH_START, false, false, false, false, 0},
        {0, true, true, true, true, 0},
        {250, true, true, true, true, 633}, // rated as 100 characters
        {8, false, false, true, false, 26},  // 8 x log2 10
        {10, true, false, false, true, 54},  // 10 x log2 45
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const PasswordPolicy policy = RulesPolicy(c.length, c.lower, c.upper, c.digits, c.specials);
        EXPECT_LE(policy.length, GENERATE_LENGTH_MAX);
        EXPECT_EQ(PolicyStrength(policy), c.bits);
    }
}

} // namespace
