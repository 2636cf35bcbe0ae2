// A small big-number unit: signed integers of any size in 16-bit limbs,
// with text conversion in radix 2 to 36, the four operations and modular
// power. It serves the key agreement (dh.h).
//
// The numbers belong to a BigUnit, which holds what the operations share:
// the error state, the text buffer of conversions and a few work numbers.
// Every operation checks the error state first and does nothing when it is
// set; the first failure is kept until the unit ends. One unit serves one
// computation on one thread; it is made at its start and dropped at its end,
// so a failure never reaches a later computation. Results may share storage
// with an operand (Add(a, a, b) is fine).
//
// Limb storage is wiped (0x00, 0xFF, 0x00) whenever it is given back, since
// the numbers may be secret exponents or shared values.
#pragma once

#include <cstddef>
#include <cstdint>

struct ProgressSink;

enum BigError : int {
    BIG_OK = 0,
    BIG_NOMEMORY = 1,
    BIG_DIVZERO = 2,
    BIG_BADTEXT = 3, // bad radix or a text that starts with no digit
};

// A signed integer: sign (-1, 0, +1), 16-bit limbs least significant first,
// no leading zero limbs. Made empty (zero); changed only through a unit.
class BigNum {
public:
    BigNum() : m_sign(0), m_used(0), m_capacity(0), m_limbs(nullptr) {}
    ~BigNum();
    BigNum(const BigNum&) = delete;
    BigNum& operator=(const BigNum&) = delete;

    int Sign() const { return m_sign; }
    // Number of limbs, at least one (zero is one limb of 0).
    uint32_t LimbCount() const { return m_used ? m_used : 1; }
    // Limb i of the magnitude; 0 above the top.
    uint16_t Limb(uint32_t i) const { return i < m_used ? m_limbs[i] : 0; }
    uint32_t Capacity() const { return m_capacity; }

private:
    friend class BigUnit;
    int m_sign;
    uint32_t m_used;     // significant limbs; 0 for zero
    uint32_t m_capacity; // limbs allocated
    uint16_t* m_limbs;
};

class BigUnit {
public:
    BigUnit();
    // Wipes and frees the text buffer and the work numbers.
    ~BigUnit();
    BigUnit(const BigUnit&) = delete;
    BigUnit& operator=(const BigUnit&) = delete;

    // BIG_OK or the first failure.
    int Error() const { return m_error; }

    void SetInt(BigNum& r, int32_t value);
    void Copy(BigNum& r, const BigNum& a);
    void Negate(BigNum& r, const BigNum& a);
    // Wipes r's limbs and makes it zero (its storage is kept).
    void Clear(BigNum& r);

    // -1, 0 or 1 as a is less than, equal to or greater than b: signed, or
    // by magnitude.
    static int Compare(const BigNum& a, const BigNum& b);
    static int CompareMagnitude(const BigNum& a, const BigNum& b);
    static bool IsEven(const BigNum& a);
    static bool IsZero(const BigNum& a) { return a.m_sign == 0; }

    // Reads text in radix 2..36: leading blanks, tabs, line feeds and
    // carriage returns are skipped, then an optional '+' or '-', then digits
    // ('0'-'9', letters of either case for 10..35); reading stops at the
    // first character that is no digit of the radix. A radix outside 2..36,
    // a NULL text or a first character (after the sign) that is no digit
    // sets BIG_BADTEXT and leaves r alone.
    void FromText(BigNum& r, const char* text, int radix);

    // a in radix 2..36 with '0'-'9' and capital letters, '-' before a
    // negative number, no leading zeros ("0" for zero). The text lives in
    // the unit's buffer until the next conversion. When the error state is
    // set (also by this call: a bad radix sets BIG_BADTEXT, a buffer that
    // cannot grow BIG_NOMEMORY) the text is
    // "(big_errno != 0, something has gone wrong)".
    const char* ToText(const BigNum& a, int radix);

    // The magnitude from / to big-endian bytes. FromBytes gives a number
    // >= 0. ToBytes writes exactly length bytes, padded with leading zeros;
    // it returns false (and writes nothing) when the magnitude needs more
    // bytes or the error state is set.
    void FromBytes(BigNum& r, const uint8_t* bytes, size_t length);
    bool ToBytes(const BigNum& a, uint8_t* bytes, size_t length) const;

    void Add(BigNum& r, const BigNum& a, const BigNum& b);
    void Subtract(BigNum& r, const BigNum& a, const BigNum& b);
    // Schoolbook, limb by limb.
    void Multiply(BigNum& r, const BigNum& a, const BigNum& b);
    // quotient = a / b truncated toward zero, remainder = a - quotient * b
    // (the sign of a). Either output may be NULL. Dividing by zero sets
    // BIG_DIVZERO. Long division is Knuth's Algorithm D on normalised
    // operands; numbers of at most two limbs are divided directly.
    void Divide(BigNum* quotient, BigNum* remainder, const BigNum& a, const BigNum& b);

    // r = b^e mod m by the right-to-left binary method (e's sign is
    // ignored; m must not be zero). The sink gets PROGRESS_START 100, a
    // PROGRESS_SETPOS 0 after every multiplication into the result, and
    // PROGRESS_CLOSE 0; its answers are not consulted. sink may be NULL.
    void ModPower(BigNum& r, const BigNum& b, const BigNum& e, const BigNum& m, const ProgressSink* sink);

private:
    bool Reserve(BigNum& n, uint32_t limbs);
    void Fail(int error);
    static void Trim(BigNum& n);
    static void Reset(BigNum& n); // zero, storage kept as it is (wiped when given back)
    static void Swap(BigNum& a, BigNum& b);
    void AddMagnitudes(BigNum& r, const BigNum& a, const BigNum& b);
    void SubtractMagnitudes(BigNum& r, const BigNum& a, const BigNum& b); // |a| >= |b|
    void AddSigned(BigNum& r, const BigNum& a, const BigNum& b, int bSign);
    void DivideMagnitudes(BigNum& q, BigNum& rem, const BigNum& a, const BigNum& b);
    void MultiplyAddSmall(BigNum& r, uint16_t factor, uint16_t addend); // r = r * factor + addend, r >= 0

    int m_error;
    char* m_text;
    size_t m_textCapacity;
    BigNum m_work[6];
};
