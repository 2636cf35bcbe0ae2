// The big-number unit (see bignum.h).
//
// Limb arithmetic bounds, with B = 65536 and limbs at most B - 1:
//   a * b + c + d <= (B-1)^2 + 2(B-1) = B^2 - 1, so one 32-bit word holds a
//   product plus a limb plus a carry; every inner loop relies on that.
#include "security/cipher/bignum.h"

#include <cstdlib>
#include <cstring>

#include "common/memtools.h"
#include "common/progress.h"

namespace {

const char kErrorText[] = "(big_errno != 0, something has gone wrong)";
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Compares magnitudes given as limb runs without leading zeros.
int CompareLimbs(const uint16_t* a, uint32_t na, const uint16_t* b, uint32_t nb)
{
    if (na != nb)
        return na < nb ? -1 : 1;
    for (uint32_t i = na; i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

BigNum::~BigNum()
{
    if (m_limbs) {
        WipeMemory(m_limbs, m_capacity * uint32_t(sizeof(uint16_t)));
        std::free(m_limbs);
    }
}

BigUnit::BigUnit() : m_error(BIG_OK), m_text(nullptr), m_textCapacity(0) {}

BigUnit::~BigUnit()
{
    if (m_text) {
        WipeMemory(m_text, uint32_t(m_textCapacity));
        std::free(m_text);
    }
}

void BigUnit::Fail(int error)
{
    if (m_error == BIG_OK)
        m_error = error;
}

bool BigUnit::Reserve(BigNum& n, uint32_t limbs)
{
    if (m_error)
        return false;
    if (limbs <= n.m_capacity)
        return true;
    // Grow with some room, so a number that keeps growing by a limb (text
    // reading) is not copied every time.
    uint32_t capacity = limbs + limbs / 2 + 4;
    if (capacity < limbs || capacity > 0x3FFFFFFFu) {
        Fail(BIG_NOMEMORY);
        return false;
    }
    uint16_t* p = static_cast<uint16_t*>(std::malloc(capacity * sizeof(uint16_t)));
    if (!p) {
        Fail(BIG_NOMEMORY);
        return false;
    }
    if (n.m_used)
        std::memcpy(p, n.m_limbs, n.m_used * sizeof(uint16_t));
    if (n.m_limbs) {
        WipeMemory(n.m_limbs, n.m_capacity * uint32_t(sizeof(uint16_t)));
        std::free(n.m_limbs);
    }
    n.m_limbs = p;
    n.m_capacity = capacity;
    return true;
}

void BigUnit::Trim(BigNum& n)
{
    while (n.m_used && n.m_limbs[n.m_used - 1] == 0)
        --n.m_used;
    if (n.m_used == 0)
        n.m_sign = 0;
}

void BigUnit::Swap(BigNum& a, BigNum& b)
{
    const int sign = a.m_sign;
    const uint32_t used = a.m_used, capacity = a.m_capacity;
    uint16_t* limbs = a.m_limbs;
    a.m_sign = b.m_sign;
    a.m_used = b.m_used;
    a.m_capacity = b.m_capacity;
    a.m_limbs = b.m_limbs;
    b.m_sign = sign;
    b.m_used = used;
    b.m_capacity = capacity;
    b.m_limbs = limbs;
}

// ---------------------------------------------------------------------------
// Setting, copying, comparing

void BigUnit::SetInt(BigNum& r, int32_t value)
{
    if (m_error || !Reserve(r, 2))
        return;
    const uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    r.m_limbs[0] = uint16_t(magnitude);
    r.m_limbs[1] = uint16_t(magnitude >> 16);
    r.m_used = 2;
    r.m_sign = value < 0 ? -1 : 1;
    Trim(r);
}

void BigUnit::Copy(BigNum& r, const BigNum& a)
{
    if (m_error || &r == &a || !Reserve(r, a.m_used))
        return;
    if (a.m_used)
        std::memcpy(r.m_limbs, a.m_limbs, a.m_used * sizeof(uint16_t));
    r.m_used = a.m_used;
    r.m_sign = a.m_sign;
}

void BigUnit::Negate(BigNum& r, const BigNum& a)
{
    Copy(r, a);
    if (!m_error)
        r.m_sign = -r.m_sign;
}

void BigUnit::Clear(BigNum& r)
{
    if (r.m_limbs)
        WipeMemory(r.m_limbs, r.m_capacity * uint32_t(sizeof(uint16_t)));
    Reset(r);
}

void BigUnit::Reset(BigNum& r)
{
    r.m_used = 0;
    r.m_sign = 0;
}

int BigUnit::CompareMagnitude(const BigNum& a, const BigNum& b)
{
    return CompareLimbs(a.m_limbs, a.m_used, b.m_limbs, b.m_used);
}

int BigUnit::Compare(const BigNum& a, const BigNum& b)
{
    if (a.m_sign != b.m_sign)
        return a.m_sign < b.m_sign ? -1 : 1;
    const int m = CompareMagnitude(a, b);
    return a.m_sign < 0 ? -m : m;
}

bool BigUnit::IsEven(const BigNum& a)
{
    return a.m_used == 0 || (a.m_limbs[0] & 1) == 0;
}

// ---------------------------------------------------------------------------
// Text and bytes

void BigUnit::MultiplyAddSmall(BigNum& r, uint16_t factor, uint16_t addend)
{
    if (!Reserve(r, r.m_used + 1))
        return;
    uint32_t carry = addend;
    for (uint32_t i = 0; i < r.m_used; ++i) {
        const uint32_t t = uint32_t(r.m_limbs[i]) * factor + carry;
        r.m_limbs[i] = uint16_t(t);
        carry = t >> 16;
    }
    if (carry)
        r.m_limbs[r.m_used++] = uint16_t(carry);
    r.m_sign = r.m_used ? 1 : 0;
    Trim(r);
}

void BigUnit::FromText(BigNum& r, const char* text, int radix)
{
    if (m_error)
        return;
    if (!text || radix < 2 || radix > 36) {
        Fail(BIG_BADTEXT);
        return;
    }
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    int sign = 1;
    if (*p == '+' || *p == '-') {
        sign = *p == '-' ? -1 : 1;
        ++p;
    }
    if (DigitValue(*p) >= radix) {
        Fail(BIG_BADTEXT);
        return;
    }
    while (*p == '0')
        ++p;
    BigNum& n = m_work[0];
    Reset(n);
    // Several digits at a time: radix^k stays below 65536.
    for (;;) {
        uint32_t chunk = 0, scale = 1;
        while (scale * uint32_t(radix) < 65536u) {
            const int d = DigitValue(*p);
            if (d >= radix)
                break;
            chunk = chunk * uint32_t(radix) + uint32_t(d);
            scale *= uint32_t(radix);
            ++p;
        }
        if (scale == 1)
            break;
        MultiplyAddSmall(n, uint16_t(scale), uint16_t(chunk));
        if (m_error)
            return;
    }
    n.m_sign = n.m_used ? sign : 0;
    Swap(r, n);
    Reset(n);
}

const char* BigUnit::ToText(const BigNum& a, int radix)
{
    if (!m_error && (radix < 2 || radix > 36))
        Fail(BIG_BADTEXT);
    if (m_error)
        return kErrorText;
    // Enough for 16 binary digits a limb, a sign and the terminator.
    const size_t need = size_t(a.m_used) * 16 + 3;
    if (need > m_textCapacity) {
        char* t = static_cast<char*>(std::malloc(need));
        if (!t) {
            Fail(BIG_NOMEMORY);
            return kErrorText;
        }
        if (m_text) {
            WipeMemory(m_text, uint32_t(m_textCapacity));
            std::free(m_text);
        }
        m_text = t;
        m_textCapacity = need;
    }
    if (a.m_sign == 0) {
        std::strcpy(m_text, "0");
        return m_text;
    }
    BigNum& n = m_work[0];
    Copy(n, a);
    if (m_error)
        return kErrorText;
    // Digits come out lowest first, several per division: divide by the
    // largest power of the radix below 65536.
    uint32_t chunkDigits = 0, scale = 1;
    while (scale * uint32_t(radix) < 65536u) {
        scale *= uint32_t(radix);
        ++chunkDigits;
    }
    size_t length = 0;
    while (n.m_used) {
        uint32_t rest = 0;
        for (uint32_t i = n.m_used; i-- > 0;) {
            const uint32_t t = (rest << 16) | n.m_limbs[i];
            n.m_limbs[i] = uint16_t(t / scale);
            rest = t % scale;
        }
        Trim(n);
        for (uint32_t k = 0; k < chunkDigits && (rest || n.m_used); ++k) {
            m_text[length++] = kDigits[rest % uint32_t(radix)];
            rest /= uint32_t(radix);
        }
    }
    if (a.m_sign < 0)
        m_text[length++] = '-';
    m_text[length] = '\0';
    for (size_t i = 0, j = length - 1; i < j; ++i, --j) {
        const char c = m_text[i];
        m_text[i] = m_text[j];
        m_text[j] = c;
    }
    Reset(n);
    return m_text;
}

void BigUnit::FromBytes(BigNum& r, const uint8_t* bytes, size_t length)
{
    if (m_error)
        return;
    while (length && *bytes == 0) {
        ++bytes;
        --length;
    }
    const uint32_t limbs = uint32_t((length + 1) / 2);
    if (!Reserve(r, limbs))
        return;
    for (uint32_t i = 0; i < limbs; ++i) {
        // Limb i holds bytes length-1-2i (low) and length-2-2i (high).
        const size_t low = length - 1 - 2 * size_t(i);
        uint32_t v = bytes[low];
        if (low > 0)
            v |= uint32_t(bytes[low - 1]) << 8;
        r.m_limbs[i] = uint16_t(v);
    }
    r.m_used = limbs;
    r.m_sign = limbs ? 1 : 0;
    Trim(r);
}

bool BigUnit::ToBytes(const BigNum& a, uint8_t* bytes, size_t length) const
{
    if (m_error)
        return false;
    // Bytes the magnitude needs.
    size_t need = size_t(a.m_used) * 2;
    if (need && (a.m_limbs[a.m_used - 1] >> 8) == 0)
        --need;
    if (need > length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // Byte i from the end is byte (i & 1) of limb i / 2.
        const uint32_t limb = uint32_t(i / 2);
        const uint16_t v = limb < a.m_used ? a.m_limbs[limb] : 0;
        bytes[length - 1 - i] = uint8_t((i & 1) ? v >> 8 : v);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Addition and subtraction

void BigUnit::AddMagnitudes(BigNum& r, const BigNum& a, const BigNum& b)
{
    const BigNum& big = a.m_used >= b.m_used ? a : b;
    const BigNum& small = a.m_used >= b.m_used ? b : a;
    const uint32_t nBig = big.m_used, nSmall = small.m_used;
    if (!Reserve(r, nBig + 1))
        return;
    // Pointers after Reserve: r may be a or b.
    const uint16_t* x = big.m_limbs;
    const uint16_t* y = small.m_limbs;
    uint16_t* z = r.m_limbs;
    uint32_t carry = 0;
    uint32_t i = 0;
    for (; i < nSmall; ++i) {
        const uint32_t t = uint32_t(x[i]) + y[i] + carry;
        z[i] = uint16_t(t);
        carry = t >> 16;
    }
    for (; i < nBig; ++i) {
        const uint32_t t = uint32_t(x[i]) + carry;
        z[i] = uint16_t(t);
        carry = t >> 16;
    }
    z[i] = uint16_t(carry);
    r.m_used = nBig + 1;
    r.m_sign = 1;
    Trim(r);
}

void BigUnit::SubtractMagnitudes(BigNum& r, const BigNum& a, const BigNum& b)
{
    const uint32_t na = a.m_used, nb = b.m_used;
    if (!Reserve(r, na))
        return;
    const uint16_t* x = a.m_limbs;
    const uint16_t* y = b.m_limbs;
    uint16_t* z = r.m_limbs;
    uint32_t borrow = 0;
    uint32_t i = 0;
    for (; i < nb; ++i) {
        const uint32_t t = uint32_t(x[i]) - y[i] - borrow;
        z[i] = uint16_t(t);
        borrow = (t >> 16) & 1;
    }
    for (; i < na; ++i) {
        const uint32_t t = uint32_t(x[i]) - borrow;
        z[i] = uint16_t(t);
        borrow = (t >> 16) & 1;
    }
    r.m_used = na;
    r.m_sign = 1;
    Trim(r);
}

// r = a + bSign * |b|.
void BigUnit::AddSigned(BigNum& r, const BigNum& a, const BigNum& b, int bSign)
{
    if (m_error)
        return;
    if (bSign == 0) {
        Copy(r, a);
        return;
    }
    if (a.m_sign == 0) {
        Copy(r, b);
        if (!m_error)
            r.m_sign = bSign;
        return;
    }
    if (a.m_sign == bSign) {
        AddMagnitudes(r, a, b);
        if (!m_error)
            r.m_sign = r.m_used ? bSign : 0;
        return;
    }
    const int c = CompareMagnitude(a, b);
    if (c == 0) {
        Reset(r);
        return;
    }
    const int sign = c > 0 ? a.m_sign : bSign;
    if (c > 0)
        SubtractMagnitudes(r, a, b);
    else
        SubtractMagnitudes(r, b, a);
    if (!m_error)
        r.m_sign = r.m_used ? sign : 0;
}

void BigUnit::Add(BigNum& r, const BigNum& a, const BigNum& b)
{
    AddSigned(r, a, b, b.m_sign);
}

void BigUnit::Subtract(BigNum& r, const BigNum& a, const BigNum& b)
{
    AddSigned(r, a, b, -b.m_sign);
}

// ---------------------------------------------------------------------------
// Multiplication

void BigUnit::Multiply(BigNum& r, const BigNum& a, const BigNum& b)
{
    if (m_error)
        return;
    if (a.m_sign == 0 || b.m_sign == 0) {
        Reset(r);
        return;
    }
    const uint32_t na = a.m_used, nb = b.m_used;
    BigNum& w = m_work[1];
    if (!Reserve(w, na + nb))
        return;
    uint16_t* z = w.m_limbs;
    std::memset(z, 0, (na + nb) * sizeof(uint16_t));
    const uint16_t* x = a.m_limbs;
    const uint16_t* y = b.m_limbs;
    for (uint32_t i = 0; i < na; ++i) {
        const uint32_t xi = x[i];
        if (xi == 0)
            continue;
        uint32_t carry = 0;
        uint16_t* zi = z + i;
        for (uint32_t j = 0; j < nb; ++j) {
            const uint32_t t = xi * y[j] + zi[j] + carry;
            zi[j] = uint16_t(t);
            carry = t >> 16;
        }
        zi[nb] = uint16_t(carry);
    }
    w.m_used = na + nb;
    w.m_sign = a.m_sign * b.m_sign;
    Trim(w);
    Swap(r, w);
    Reset(w);
}

// ---------------------------------------------------------------------------
// Division

// q = |a| / |b|, rem = |a| mod |b|, both >= 0; |b| has at least two limbs
// and |a| >= |b|.
void BigUnit::DivideMagnitudes(BigNum& q, BigNum& rem, const BigNum& a, const BigNum& b)
{
    const uint32_t n = b.m_used;
    const uint32_t m = a.m_used - n;
    BigNum& u = m_work[2];
    BigNum& v = m_work[3];
    if (!Reserve(u, a.m_used + 1) || !Reserve(v, n) || !Reserve(q, m + 1))
        return;

    // Normalise: scale both by d = B / (top divisor limb + 1), which makes
    // the divisor's top limb at least B / 2 and leaves the quotient alone.
    const uint32_t d = 65536u / (uint32_t(b.m_limbs[n - 1]) + 1);
    uint16_t* un = u.m_limbs;
    uint16_t* vn = v.m_limbs;
    uint32_t carry = 0;
    for (uint32_t i = 0; i < a.m_used; ++i) {
        const uint32_t t = uint32_t(a.m_limbs[i]) * d + carry;
        un[i] = uint16_t(t);
        carry = t >> 16;
    }
    un[a.m_used] = uint16_t(carry);
    carry = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t t = uint32_t(b.m_limbs[i]) * d + carry;
        vn[i] = uint16_t(t);
        carry = t >> 16;
    }

    const uint32_t vTop = vn[n - 1];
    const uint32_t vNext = vn[n - 2];
    uint16_t* qn = q.m_limbs;
    for (uint32_t j = m + 1; j-- > 0;) {
        // Estimate the quotient limb from the top two limbs of the running
        // remainder, then correct it with the next one: afterwards it is
        // exact or one too large.
        const uint32_t top = (uint32_t(un[j + n]) << 16) | un[j + n - 1];
        uint32_t qhat = top / vTop;
        uint32_t rhat = top % vTop;
        while (qhat >= 65536u ||
               uint64_t(qhat) * vNext > ((uint64_t(rhat) << 16) | un[j + n - 2])) {
            --qhat;
            rhat += vTop;
            if (rhat >= 65536u)
                break;
        }
        // Multiply and subtract qhat * v from un[j .. j + n].
        uint32_t mulCarry = 0;
        int32_t borrow = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t p = qhat * vn[i] + mulCarry;
            mulCarry = p >> 16;
            const int32_t t = int32_t(un[i + j]) - int32_t(p & 0xFFFF) + borrow;
            un[i + j] = uint16_t(t);
            borrow = t >> 16; // 0 or -1
        }
        const int32_t t = int32_t(un[j + n]) - int32_t(mulCarry) + borrow;
        un[j + n] = uint16_t(t);
        if (t < 0) {
            // One too large: add the divisor back.
            --qhat;
            uint32_t c = 0;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t s = uint32_t(un[i + j]) + vn[i] + c;
                un[i + j] = uint16_t(s);
                c = s >> 16;
            }
            un[j + n] = uint16_t(un[j + n] + c);
        }
        qn[j] = uint16_t(qhat);
    }
    q.m_used = m + 1;
    q.m_sign = 1;
    Trim(q);

    // The remainder is un[0 .. n-1] / d, exactly.
    if (!Reserve(rem, n))
        return;
    uint32_t rest = 0;
    for (uint32_t i = n; i-- > 0;) {
        const uint32_t t = (rest << 16) | un[i];
        rem.m_limbs[i] = uint16_t(t / d);
        rest = t % d;
    }
    rem.m_used = n;
    rem.m_sign = 1;
    Trim(rem);
    Reset(u);
    Reset(v);
}

void BigUnit::Divide(BigNum* quotient, BigNum* remainder, const BigNum& a, const BigNum& b)
{
    if (m_error)
        return;
    if (b.m_sign == 0) {
        Fail(BIG_DIVZERO);
        return;
    }
    BigNum& q = m_work[4];
    BigNum& rem = m_work[5];
    Reset(q);
    Reset(rem);
    if (CompareMagnitude(a, b) < 0) {
        Copy(rem, a);
    } else if (a.m_used <= 2) {
        // Both fit in 32 bits.
        const uint32_t x = uint32_t(a.Limb(0)) | (uint32_t(a.Limb(1)) << 16);
        const uint32_t y = uint32_t(b.Limb(0)) | (uint32_t(b.Limb(1)) << 16);
        if (!Reserve(q, 2) || !Reserve(rem, 2))
            return;
        const uint32_t qq = x / y, rr = x % y;
        q.m_limbs[0] = uint16_t(qq);
        q.m_limbs[1] = uint16_t(qq >> 16);
        rem.m_limbs[0] = uint16_t(rr);
        rem.m_limbs[1] = uint16_t(rr >> 16);
        q.m_used = rem.m_used = 2;
        q.m_sign = rem.m_sign = 1;
        Trim(q);
        Trim(rem);
    } else if (b.m_used == 1) {
        // Short division by one limb.
        const uint32_t y = b.m_limbs[0];
        if (!Reserve(q, a.m_used) || !Reserve(rem, 1))
            return;
        uint32_t rest = 0;
        for (uint32_t i = a.m_used; i-- > 0;) {
            const uint32_t t = (rest << 16) | a.m_limbs[i];
            q.m_limbs[i] = uint16_t(t / y);
            rest = t % y;
        }
        q.m_used = a.m_used;
        q.m_sign = 1;
        Trim(q);
        rem.m_limbs[0] = uint16_t(rest);
        rem.m_used = 1;
        rem.m_sign = 1;
        Trim(rem);
    } else {
        DivideMagnitudes(q, rem, a, b);
    }
    if (m_error)
        return;
    // Signs of truncating division: the quotient's is the product of the
    // operands', the remainder's that of the dividend.
    if (q.m_used)
        q.m_sign = a.m_sign * b.m_sign;
    if (rem.m_used)
        rem.m_sign = a.m_sign;
    if (quotient)
        Swap(*quotient, q);
    if (remainder)
        Swap(*remainder, rem);
}

// ---------------------------------------------------------------------------
// Modular power

void BigUnit::ModPower(BigNum& r, const BigNum& b, const BigNum& e, const BigNum& m,
                       const ProgressSink* sink)
{
    if (m_error)
        return;
    if (m.m_sign == 0) {
        Fail(BIG_DIVZERO);
        return;
    }
    InvokeCallback(sink, PROGRESS_START, 100);
    BigNum base, result;
    Copy(base, b);
    SetInt(result, 1);
    // The exponent's bits from the lowest: a set bit multiplies the result
    // by the base, every step but the last squares the base. This is the
    // halving loop (while even: halve, square; then subtract one, multiply)
    // read off the bits.
    const uint32_t limbs = e.m_used;
    for (uint32_t i = 0; i < limbs && !m_error; ++i) {
        const uint32_t limb = e.m_limbs[i];
        int bits = 16;
        if (i + 1 == limbs) {
            while (!(limb >> (bits - 1) & 1))
                --bits;
        }
        for (int k = 0; k < bits && !m_error; ++k) {
            if (limb & (1u << k)) {
                Multiply(result, result, base);
                Divide(nullptr, &result, result, m);
                InvokeCallback(sink, PROGRESS_SETPOS, 0);
            }
            if (i + 1 < limbs || k + 1 < bits) {
                Multiply(base, base, base);
                Divide(nullptr, &base, base, m);
            }
        }
    }
    InvokeCallback(sink, PROGRESS_CLOSE, 0);
    if (!m_error)
        Swap(r, result);
}
