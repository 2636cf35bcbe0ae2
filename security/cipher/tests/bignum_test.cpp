// The big-number unit: text in and out, signed arithmetic against 64-bit
// integers, the corner cases of long division, modular power and the
// error state.
#include "security/cipher/bignum.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/progress.h"

namespace {

// Checks BigUnit, which carries out the operations and keeps the error state, on BigNum values,
// which hold the limbs. Numbers enter through SetInt, FromText or FromBytes, pass through an
// operation and mostly come back as text, to be compared with 64-bit results or with constants
// computed elsewhere. Once a unit has failed, it ignores further operations and ToText returns the
// string below. One look at Error() at the end therefore covers a whole successful run, while
// checks after a failure read limbs directly.
const char kErrorText[] = "(big_errno != 0, something has gone wrong)";

// Returns a std::string so that EXPECT_EQ compares characters and not pointers. The unit is not
// const because ToText can itself fail it, as radix 37 does.
std::string Decimal(BigUnit& unit, const BigNum& n)
{
    return unit.ToText(n, 10);
}

TEST(BigNum, ReadingText)
{
    // Reading skips leading white space, takes one optional sign and stops at the first character
    // that is no digit of the radix: "19" in radix 8 gives 1, and "zZ" in radix 36 gives 35 * 36 +
    // 35 = 1295. A digit must follow the sign directly, so "- 1" fails.
    const struct {
        const char* text;
        int radix;
        const char* decimal; // nullptr: error 3
    } cases[] = {
        {"  -0010", 2, "-2"},
        {" \t\r\n123", 10, "123"},
        {"+7f", 16, "127"},
        {"7F", 16, "127"},
        {"zZ", 36, "1295"},
        {"0", 10, "0"},
        {"-0", 10, "0"},
        {"000", 7, "0"},
        {"00017", 8, "15"},
        {"12x34", 10, "12"},
        {"19", 8, "1"},
        {"18446744073709551616", 10, "18446744073709551616"},
        {"", 10, nullptr},
        {"-", 10, nullptr},
        {" +", 10, nullptr},
        {"x1", 10, nullptr},
        {"- 1", 10, nullptr},
        {"2", 2, nullptr},
        {"1", 1, nullptr},
        {"1", 37, nullptr},
    };
    for (const auto& c : cases) {
        // Each case needs its own unit, because one rejected text would turn the calls of all
        // later cases into no-ops.
        BigUnit unit;
        BigNum n;
        // No case yields 77, so a rejected text that still wrote to n would show.
        unit.SetInt(n, 77);
        unit.FromText(n, c.text, c.radix);
        if (c.decimal) {
            EXPECT_EQ(unit.Error(), BIG_OK) << c.text;
            EXPECT_EQ(Decimal(unit, n), c.decimal) << c.text;
        } else {
            EXPECT_EQ(unit.Error(), BIG_BADTEXT) << c.text << " radix " << c.radix;
            EXPECT_EQ(n.Limb(0), 77) << "left alone";
        }
    }
    BigUnit unit;
    BigNum n;
    unit.FromText(n, nullptr, 10);
    EXPECT_EQ(unit.Error(), BIG_BADTEXT);
}

TEST(BigNum, WritingText)
{
    BigUnit unit;
    BigNum n;
    unit.SetInt(n, 255);
    EXPECT_STREQ(unit.ToText(n, 16), "FF");
    EXPECT_STREQ(unit.ToText(n, 2), "11111111");
    unit.SetInt(n, 35);
    EXPECT_STREQ(unit.ToText(n, 36), "Z");
    unit.SetInt(n, -65536);
    EXPECT_STREQ(unit.ToText(n, 10), "-65536");
    EXPECT_STREQ(unit.ToText(n, 16), "-10000");
    unit.SetInt(n, 0);
    EXPECT_STREQ(unit.ToText(n, 10), "0");
    EXPECT_EQ(n.LimbCount(), 1u);
    // The magnitude 2^31 does not fit a positive int32_t, so negating the argument in 32 bits
    // would overflow.
    unit.SetInt(n, INT32_MIN);
    EXPECT_STREQ(unit.ToText(n, 10), "-2147483648");

    // A long number through every radix and back.
    const char* big = "F64257B7087F081772A2BAD6A942F305E8F95311394FB6F16EB94B3820DA01A756A3";
    unit.FromText(n, big, 16);
    for (int radix = 2; radix <= 36; ++radix) {
        const std::string text = unit.ToText(n, radix);
        BigNum back;
        unit.FromText(back, text.c_str(), radix);
        EXPECT_EQ(BigUnit::Compare(back, n), 0) << radix;
    }
    EXPECT_STREQ(unit.ToText(n, 16), big);
    EXPECT_EQ(unit.Error(), BIG_OK);

    // A bad radix fails the unit.
    EXPECT_STREQ(unit.ToText(n, 37), kErrorText);
    EXPECT_EQ(unit.Error(), BIG_BADTEXT);
    EXPECT_STREQ(unit.ToText(n, 16), kErrorText);
}

// Signed add, subtract, multiply and truncating division of values around
// the limb boundaries, against 64-bit arithmetic.
TEST(BigNum, ArithmeticAgainstInt64)
{
    // With 16-bit limbs, 65535 + 1 carries into a second limb and 65536 - 1 borrows from it. The
    // largest product, INT32_MAX squared, stays below 2^62, so the 64-bit reference cannot
    // overflow.
    const int32_t values[] = {0, 1, -1, 2, -3, 65535, 65536, -65536, 65537, 123456789,
                              -987654321, INT32_MAX, INT32_MIN + 1, 0x7FFF8000, -0x10001};
    BigUnit unit;
    for (int32_t a : values) {
        for (int32_t b : values) {
            BigNum x, y, r, q;
            unit.SetInt(x, a);
            unit.SetInt(y, b);
            unit.Add(r, x, y);
            EXPECT_EQ(Decimal(unit, r), std::to_string(int64_t(a) + b)) << a << " + " << b;
            unit.Subtract(r, x, y);
            EXPECT_EQ(Decimal(unit, r), std::to_string(int64_t(a) - b)) << a << " - " << b;
            unit.Multiply(r, x, y);
            EXPECT_EQ(Decimal(unit, r), std::to_string(int64_t(a) * b)) << a << " * " << b;
            // C++ leaves division by zero undefined, and in the unit it would set the error that
            // blocks all remaining pairs.
            if (b != 0) {
                // The remainder takes the sign of the dividend, as in C++: -3 / 2 gives -1 with
                // remainder -1.
                unit.Divide(&q, &r, x, y);
                EXPECT_EQ(Decimal(unit, q), std::to_string(int64_t(a) / b)) << a << " / " << b;
                EXPECT_EQ(Decimal(unit, r), std::to_string(int64_t(a) % b)) << a << " % " << b;
            }
            // The expression yields exactly -1, 0 or 1, so Compare must return these values and
            // not just the right sign.
            EXPECT_EQ(BigUnit::Compare(x, y), (a > b) - (a < b)) << a << " <> " << b;
            const int64_t ma = a < 0 ? -int64_t(a) : a, mb = b < 0 ? -int64_t(b) : b;
            EXPECT_EQ(BigUnit::CompareMagnitude(x, y), (ma > mb) - (ma < mb)) << a << " <> " << b;
        }
        BigNum x;
        unit.SetInt(x, a);
        EXPECT_EQ(BigUnit::IsEven(x), a % 2 == 0) << a;
        EXPECT_EQ(BigUnit::IsZero(x), a == 0) << a;
        BigNum n;
        // For a = 0 this must print "0", so negation may not leave a minus sign on zero.
        unit.Negate(n, x);
        EXPECT_EQ(Decimal(unit, n), std::to_string(-int64_t(a)));
    }
    EXPECT_EQ(unit.Error(), BIG_OK);
}

// Results may share storage with operands (expected values from Python).
TEST(BigNum, ResultsMayBeOperands)
{
    BigUnit unit;
    BigNum a, b;
    unit.FromText(a, "123456789abcdef0123456789", 16);
    // All three arguments are one object: clearing the result before both operands are read would
    // give a wrong sum.
    unit.Add(a, a, a);
    EXPECT_STREQ(unit.ToText(a, 16), "2468ACF13579BDE02468ACF12");
    unit.Multiply(a, a, a);
    EXPECT_STREQ(unit.ToText(a, 16), "52D9B70CFDAB372A1E35925642E1D8FDEE88AA8C9BEE61D44");
    unit.SetInt(b, 1000003);
    unit.Divide(&a, &b, a, b);
    unit.Subtract(b, b, b);
    EXPECT_TRUE(BigUnit::IsZero(b));
    EXPECT_EQ(unit.Error(), BIG_OK);
}

// Knuth's Algorithm D: cases (found by search over limbs near 0, 0x7FFF,
// 0x8000 and 0xFFFF) in which the corrected quotient estimate is still one
// too large and the divisor is added back, and cases of the two-limb and
// one-limb shortcuts. Quotients and remainders from Python's integers.
TEST(BigNum, LongDivisionCorners)
{
    // In the first row the top limbs give the estimate 0x10000 / 0x8000 = 2 with rest 0. The check
    // against the next limb passes, as 2 * 0x7FFF = 0xFFFE does not exceed 0xFFFF, yet twice the
    // divisor is 0x10000FFFFFFFE, more than the dividend. Only adding the divisor back brings the
    // quotient to 1.
    const struct {
        const char* u;
        const char* v;
        const char* q;
        const char* r;
    } cases[] = {
        {"10000FFFF7FFF", "80007FFFFFFF", "1", "80007FFF8000"},
        {"FFFF0000E1F20000", "100000001", "FFFEFFFF", "E1F30001"},
        {"8000000100007948", "800000018000", "FFFF", "7FFF8001F948"},
        {"FFFFFFFF", "FFFF", "10001", "0"},
        {"FFFFFFFFFFFF", "FFFF", "100010001", "0"},
        {"FFFFFFFFFFFF", "2", "7FFFFFFFFFFF", "1"},
        {"123456789ABCDEF", "123456789ABCDEF", "1", "0"},
        {"123456789ABCDEE", "123456789ABCDEF", "0", "123456789ABCDEE"},
    };
    BigUnit unit;
    for (const auto& c : cases) {
        BigNum u, v, q, r;
        unit.FromText(u, c.u, 16);
        unit.FromText(v, c.v, 16);
        unit.Divide(&q, &r, u, v);
        EXPECT_STREQ(unit.ToText(q, 16), c.q) << c.u << " / " << c.v;
        EXPECT_STREQ(unit.ToText(r, 16), c.r) << c.u << " % " << c.v;
    }
    EXPECT_EQ(unit.Error(), BIG_OK);
}

// Packs each progress call into one number, code * 1000 + value, so that a whole sequence of calls
// can be compared as one vector, order included.
struct Recorder {
    std::vector<uint32_t> codes;
    static uint32_t Sink(uint32_t code, uint32_t value, uint32_t user, uint32_t)
    {
        Recorder* self = reinterpret_cast<Recorder*>(uintptr_t(user));
        self->codes.push_back(code * 1000 + value);
        return 1; // a non-zero answer: not consulted
    }
};

TEST(BigNum, ModularPower)
{
    BigUnit unit;
    BigNum b, e, m, r;
    unit.SetInt(b, 4);
    unit.SetInt(e, 13);
    // 13 is 8 + 4 + 1, and modulo 497 the powers 4^8, 4^4 and 4 are 429, 256 and 4. 429 * 256
    // leaves 484, and 484 * 4 leaves 445.
    unit.SetInt(m, 497);
    unit.ModPower(r, b, e, m, nullptr);
    EXPECT_EQ(Decimal(unit, r), "445");

    // 3^(2^100 + 12345) mod (2^127 - 1), from Python's pow(); the sink sees
    // one position after each of the exponent's 7 set bits.
    Recorder recorder;
    ProgressSink sink = {&Recorder::Sink, 0, uint32_t(uintptr_t(&recorder)), 0};
    unit.SetInt(b, 3);
    unit.FromText(e, "10000000000000000000003039", 16);
    unit.FromText(m, "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 16);
    unit.ModPower(r, b, e, m, &sink);
    EXPECT_STREQ(unit.ToText(r, 16), "19C31CD6866F0E526D69952EFF675947");
    std::vector<uint32_t> expected = {PROGRESS_START * 1000 + 100};
    for (int i = 0; i < 7; ++i)
        expected.push_back(PROGRESS_SETPOS * 1000);
    expected.push_back(PROGRESS_CLOSE * 1000);
    EXPECT_EQ(recorder.codes, expected);

    // Exponent 0 gives 1; the result may be the base.
    unit.SetInt(e, 0);
    unit.ModPower(r, b, e, m, nullptr);
    EXPECT_EQ(Decimal(unit, r), "1");
    unit.SetInt(e, 5);
    // 3^5 is below the modulus still held in m, so no reduction hides a base that was overwritten
    // too early.
    unit.ModPower(b, b, e, m, nullptr);
    EXPECT_EQ(Decimal(unit, b), "243");
    EXPECT_EQ(unit.Error(), BIG_OK);
}

// The first failure stays; every later operation does nothing.
TEST(BigNum, ErrorStateIsKept)
{
    BigUnit unit;
    BigNum a, zero, q;
    unit.SetInt(a, 10);
    unit.SetInt(q, 5);
    // A default-constructed BigNum counts as zero. The preset 5 in q shows that the failed
    // division writes no quotient.
    unit.Divide(&q, nullptr, a, zero);
    EXPECT_EQ(unit.Error(), BIG_DIVZERO);
    EXPECT_EQ(q.Limb(0), 5);
    unit.SetInt(a, 99);
    EXPECT_EQ(a.Limb(0), 10);
    unit.Add(a, a, a);
    EXPECT_EQ(a.Limb(0), 10);
    unit.FromText(a, "zz", 10);
    EXPECT_EQ(unit.Error(), BIG_DIVZERO);
    EXPECT_STREQ(unit.ToText(a, 10), kErrorText);

    BigUnit other;
    BigNum m;
    // The error belongs to the unit, not to the numbers, so a can be used here again. The
    // untouched m is a zero modulus, which counts as division by zero.
    other.ModPower(a, a, a, m, nullptr);
    EXPECT_EQ(other.Error(), BIG_DIVZERO);

    // A new unit starts clean.
    BigUnit fresh;
    EXPECT_EQ(fresh.Error(), BIG_OK);
}

TEST(BigNum, Bytes)
{
    BigUnit unit;
    BigNum n;
    const uint8_t bytes[] = {0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    // The first byte is the most significant, and leading zero bytes add nothing to the value.
    unit.FromBytes(n, bytes, sizeof bytes);
    EXPECT_STREQ(unit.ToText(n, 16), "102030405");
    uint8_t out[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_TRUE(unit.ToBytes(n, out, 6));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>({0, 1, 2, 3, 4, 5}));
    uint8_t small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // The value needs five bytes. The refusal does not fail the unit, or the FromBytes call below
    // would be ignored and n would not become zero.
    EXPECT_FALSE(unit.ToBytes(n, small, 4));
    EXPECT_EQ(small[0], 0xEE);
    unit.FromBytes(n, bytes, 2);
    EXPECT_TRUE(BigUnit::IsZero(n));
    EXPECT_TRUE(unit.ToBytes(n, small, 4));
    EXPECT_EQ(std::vector<uint8_t>(small, small + 4), std::vector<uint8_t>(4, 0));
}

} // namespace
