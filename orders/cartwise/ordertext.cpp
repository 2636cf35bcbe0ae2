/*
 * Formats amounts, dates and small input texts, and lays out the finished order form. An amount
 * goes through FormatMoney, where ExactDigits expands the double into all its decimal digits and
 * FixedDigits rounds them once. BuildOrderText reads the customer, vendor, products and chosen
 * methods from the definition, pads them into columns, collects the lines in a COrderTextWriter
 * and stores the text back in the definition as its last step. Its totals are calculated during
 * the call, so quantities and choices must be set before it. The parsing helpers keep no state and
 * treat null as empty text.
 */
#include "orders/cartwise/ordertext.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// ---- exact decimal form of a double ------------------------------------------

// A non-negative big number in base 10^9, least significant limb first.
class CDecimal {
public:
    explicit CDecimal(uint64_t v)
    {
        // The loop body runs at least once, so 0 is stored as one limb of 0 and m_limbs is never
        // empty; ToString relies on that when it calls back().
        do {
            m_limbs.push_back(static_cast<uint32_t>(v % kBase));
            v /= kBase;
        } while (v);
    }

    // this := this * f, f < 2^30.
    void Multiply(uint32_t f)
    {
        uint64_t carry = 0;
        for (uint32_t& limb : m_limbs) {
            // The bound on f keeps this inside 64 bits: a limb is below 10^9 and f below 2^30, so
            // x stays near 10^18 and the carry stays below f.
            uint64_t x = static_cast<uint64_t>(limb) * f + carry;
            limb = static_cast<uint32_t>(x % kBase);
            carry = x / kBase;
        }
        while (carry) {
            m_limbs.push_back(static_cast<uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    std::string ToString() const
    {
        // The top limb is written as it is, each lower one is filled up to 9 digits. Limbs 5 and 1
        // mean 1000000005; without the fill they would read 15.
        std::string s = std::to_string(m_limbs.back());
        for (size_t i = m_limbs.size() - 1; i-- > 0;) {
            std::string part = std::to_string(m_limbs[i]);
            s.append(9 - part.size(), '0');
            s += part;
        }
        return s;
    }

private:
    static const uint32_t kBase = 1000000000u;
    std::vector<uint32_t> m_limbs;
};

// The digits of |value| and how many of them stand after the point: the
// exact value of the double, no digit lost.
std::string ExactDigits(double value, int& nFraction)
{
    // The masks below leave the sign bit out, so the digits are those of the magnitude. Infinity
    // and NaN would be taken for ordinary numbers here; FormatMoney sorts them out before it calls
    // down.
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((1ull << 52) - 1);
    int exponent;
    // The value is a whole mantissa times 2^exponent; the bias 1023 plus 52 fraction bits make
    // 1075. A normal number gets its implied top bit back, a subnormal or 0 has none. For 0.5 the
    // biased exponent is 1022, which gives 2^52 x 2^-53.
    if (biased == 0) {
        exponent = -1074; // subnormal
    } else {
        mantissa |= 1ull << 52;
        exponent = biased - 1075;
    }
    CDecimal d(mantissa);
    nFraction = 0;
    if (exponent >= 0) {
        for (int e = exponent; e > 0;) {
            // Steps of at most 29 keep the factor below the 2^30 that Multiply allows.
            int step = e > 29 ? 29 : e;
            d.Multiply(1u << step);
            e -= step;
        }
    } else {
        // m / 2^k = m * 5^k / 10^k
        nFraction = -exponent;
        for (int k = nFraction; k > 0;) {
            // 5^12 is 244140625 and still below Multiply's bound; 5^13 would exceed it.
            int step = k > 12 ? 12 : k;
            uint32_t f = 1;
            for (int i = 0; i < step; ++i)
                f *= 5;
            d.Multiply(f);
            k -= step;
        }
    }
    std::string s = d.ToString();
    // Ensures a digit before the point, which FixedDigits needs for its split. For 0.5 there are
    // 53 digits and 53 places, so one zero goes in front.
    if (static_cast<int>(s.size()) <= nFraction)
        s.insert(0, static_cast<size_t>(nFraction) + 1 - s.size(), '0');
    return s;
}

// |value| with nDecimals digits after the point, rounded to nearest (exact
// halves to even); bZero tells that every digit written is 0.
std::string FixedDigits(double value, unsigned nDecimals, bool& bZero)
{
    int nFraction = 0;
    std::string all = ExactDigits(value, nFraction);
    std::string intPart = all.substr(0, all.size() - static_cast<size_t>(nFraction));
    std::string frac = all.substr(all.size() - static_cast<size_t>(nFraction));

    std::string kept = intPart;
    bool bUp = false;
    // Whole numbers from 2^52 up arrive without any fraction digits, so zeros fill the places and
    // nothing is rounded.
    if (frac.size() <= nDecimals) {
        kept += frac;
        kept.append(nDecimals - frac.size(), '0');
    } else {
        kept += frac.substr(0, nDecimals);
        const std::string rest = frac.substr(nDecimals);
        // The first dropped digit decides, and after a 5 the digits behind it. With two decimals
        // 0.125 is an exact half and stays 0.12 because 2 is even, 0.375 becomes 0.38 because 7 is
        // odd, and 1.005 becomes 1.00 because its double lies just below the half.
        if (rest[0] > '5') {
            bUp = true;
        } else if (rest[0] == '5') {
            bool bAbove = rest.find_first_not_of('0', 1) != std::string::npos;
            bUp = bAbove || ((kept.back() - '0') & 1);
        }
    }
    // The carry runs left through the nines, across the place of the point, which is not in the
    // text yet. For 9.999 with two decimals, 999 turns into 000 and gets a 1 in front, giving
    // 10.00.
    if (bUp) {
        size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0)
                kept.insert(0, 1, '1');
        }
    }
    bZero = kept.find_first_not_of('0') == std::string::npos;

    std::string whole = kept.substr(0, kept.size() - nDecimals);
    size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? "0" : whole.substr(nz);
    if (nDecimals == 0)
        return whole;
    return whole + "." + kept.substr(kept.size() - nDecimals);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TwoDigits(int n)
{
    // The second modulo brings a negative n into 0 to 99 as well, so both characters are digits.
    // 2005 gives "05".
    n = ((n % 100) + 100) % 100;
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + n / 10);
    s[1] = static_cast<char>('0' + n % 10);
    return s;
}

// ---- building the order text ----------------------------------------------------

const int kWidth = 65;

// Collects the lines in a growable buffer (a form can hold many products).
class COrderTextWriter {
public:
    void Line(const CString& s)
    {
        m_text.append(s.GetString(), static_cast<size_t>(s.GetLength()));
        m_text += "\r\n";
    }
    void Empty() { m_text += "\r\n"; }
    // A text that may hold several lines: each line ends in CR LF, whatever
    // line ends it came with.
    void Block(const CString& s)
    {
        const char* p = s.GetString();
        const int n = s.GetLength();
        int start = 0;
        for (int i = 0; i < n; ++i) {
            if (p[i] != '\r' && p[i] != '\n')
                continue;
            m_text.append(p + start, static_cast<size_t>(i - start));
            m_text += "\r\n";
            // CR LF is one line end, so its LF is skipped; otherwise it would add an empty line.
            if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        // Text after the last line end forms a line of its own. A text that already closes with a
        // line end gets no extra line, and an empty text gives one empty line.
        if (start < n || n == 0) {
            m_text.append(p + start, static_cast<size_t>(n - start));
            m_text += "\r\n";
        }
    }
    CString Text() const { return CString(m_text.data(), static_cast<int>(m_text.size())); }

private:
    std::string m_text;
};

CString Repeat(char c, int n)
{
    std::string s(static_cast<size_t>(n), c);
    return CString(s.c_str());
}

CString Right(const char* s) { return PadText(s, kWidth, false); }

} // namespace

CString FormatMoney(double value, const char* pszSymbol, uint32_t nPosition, unsigned nDecimals)
{
    const char* symbol = pszSymbol ? pszSymbol : "";
    std::string number;
    if (std::isnan(value)) {
        number = "nan";
    } else if (std::isinf(value)) {
        number = value < 0 ? "-inf" : "inf";
    } else {
        bool bZero = false;
        number = FixedDigits(value, nDecimals, bZero);
        // The sign is taken from the value because the digits are those of the magnitude. -0.001
        // with two decimals has only zeros left and is written "0.00".
        if (std::signbit(value) && !bZero)
            number.insert(0, 1, '-');
    }
    CString out;
    if (nPosition == kSymbolBefore)
        out += symbol;
    out += number.c_str();
    if (nPosition == kSymbolAfter)
        out += symbol;
    return out;
}

CString PadText(const char* pszText, int nWidth, bool bLeftAligned)
{
    // A negative width must stop here, since the cut below passes nWidth on as a length.
    if (nWidth <= 0)
        return CString();
    const char* p = pszText ? pszText : "";
    const int n = static_cast<int>(std::strlen(p));
    if (n >= nWidth)
        return CString(p, nWidth);
    CString fill = Repeat(' ', nWidth - n);
    return bLeftAligned ? CString(p) + fill : fill + p;
}

CString PadAmount(const CString& amount, int nWidth, bool bLeftAligned)
{
    if (amount.GetLength() >= nWidth)
        return amount;
    return PadText(amount, nWidth, bLeftAligned);
}

CString JoinText(const char* a, const char* b)
{
    CString s(a);
    if (a && *a && b && *b)
        s += ", ";
    s += b;
    return s;
}

CString RemoveChar(const char* pszText, char ch)
{
    std::string s;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (*p != ch)
            s += *p;
    }
    return CString(s.c_str());
}

CString DigitsOnly(const char* pszText)
{
    std::string s;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (IsDigit(*p))
            s += *p;
    }
    return CString(s.c_str());
}

int ParseSignedInt(const char* pszText)
{
    std::string s;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (IsDigit(*p) || *p == '-')
            s += *p;
    }
    // The search starts at 1, so only a leading minus is accepted: "5-3" gives 0, while "1a2" has
    // lost its letter above and gives 12.
    if (s.empty() || s == "-" || s.find('-', 1) != std::string::npos)
        return 0;
    const bool bNegative = s[0] == '-';
    const int64_t limit = bNegative ? 2147483648ll : 2147483647ll;
    int64_t v = 0;
    for (size_t i = bNegative ? 1 : 0; i < s.size(); ++i) {
        // v is below the limit before each step, so ten times it plus a digit fits easily in 64
        // bits, however long the text is. The negative limit is one larger, so the lowest int is
        // reached exactly.
        v = v * 10 + (s[i] - '0');
        if (v >= limit) {
            v = limit;
            break;
        }
    }
    return static_cast<int>(bNegative ? -v : v);
}

uint32_t ParseQuantity(const char* pszText)
{
    uint32_t v = 0;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (!IsDigit(*p))
            continue;
        // v is at most 999999 here, so this cannot overflow. Other characters are skipped and do
        // not end the number: "1.000" gives 1000.
        v = v * 10 + static_cast<uint32_t>(*p - '0');
        if (v > kMaxOrderQuantity)
            return kMaxOrderQuantity;
    }
    return v;
}

CString IntToText(int64_t n)
{
    return CString(std::to_string(static_cast<long long>(n)).c_str());
}

CString FormatOrderDate(const char* pszLanguage, int nYear, int nMonth, int nDay)
{
    const char* lang = pszLanguage ? pszLanguage : "";
    std::string s;
    if (std::strcmp(lang, "GER") == 0)
        s = TwoDigits(nDay) + "." + TwoDigits(nMonth) + "." + TwoDigits(nYear);
    else if (std::strcmp(lang, "ENG") == 0)
        s = TwoDigits(nMonth) + "-" + TwoDigits(nDay) + "-" + TwoDigits(nYear);
    return CString(s.c_str());
}

CString FormatOrderDate(const char* pszLanguage)
{
    std::time_t now = std::time(nullptr);
    const std::tm* tm = std::localtime(&now);
    if (!tm)
        return CString();
    return FormatOrderDate(pszLanguage, tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday);
}

void BuildOrderText(COrderDefinition& def, const char* pszDate, const COrderTextStrings& str)
{
    COrderTextWriter w;
    const CContactRecord& c = def.m_customer;

    // The customer's block, right-aligned.
    w.Line(Right(c.FullName()));
    w.Line(Right(c.m_strStreet));
    w.Line(Right(c.m_strPostalCode + " " + c.m_strCity));
    w.Line(Right(JoinText(c.m_strState, c.m_strCountry)));
    const CString phone = c.Phone();
    // A missing phone, fax, e-mail or customer number still writes a line of blanks, so the
    // customer's block has eight lines in every form and the vendor's block starts at the same
    // place.
    w.Line(Right(phone.IsEmpty() ? CString() : str.strPhone + ": " + phone));
    const CString fax = c.Fax();
    w.Line(Right(fax.IsEmpty() ? CString() : str.strFax + ": " + fax));
    w.Line(Right(c.FirstEmail()));
    const bool bNumber = def.m_dwCustomerNumberOffered != 0 && !c.m_strCustomerNumber.IsEmpty();
    w.Line(Right(bNumber ? str.strCustomerNumber + ": " + c.m_strCustomerNumber : CString()));

    // The vendor's block, as it stands.
    const CContactRecord& v = def.m_vendor;
    w.Line(v.m_strName);
    w.Line(v.m_strFirstName);
    w.Line(v.m_strStreet);
    w.Line(v.m_strPostalCode + " " + v.m_strCity);
    w.Empty();
    w.Line(JoinText(v.m_strState, v.m_strCountry));

    w.Empty();
    w.Empty();
    w.Empty();
    w.Line(str.strOrder);
    w.Line("-");

    // Amount fields are minimum widths: an amount wider than its field is
    // written whole and widens its line, as "%3i " does for quantities.
    for (const COrderProduct& p : def.m_aProducts) {
        if (p.m_nQuantity == 0)
            continue;
        CString qty;
        // The columns add up to the form's width: 4 for the quantity, 38 for the name, 11 for the
        // unit price, a blank, and 11 for the line total make 65.
        qty.Format("%3u ", static_cast<unsigned>(p.m_nQuantity));
        w.Line(qty + PadText(p.m_strName, 38, true) +
               PadAmount(def.FormatAmount(p.UnitPrice()), 11, false) + " " +
               PadAmount(def.FormatAmount(p.LineTotal()), 11, false));
    }
    w.Empty();

    // The charges. Without a shipping or payment method there is nothing to
    // name, and no line.
    if (const CShippingMethod* m = def.ChosenShipping())
        w.Line("  1 " + PadText(m->m_strName, 49, true) + " " +
               PadAmount(def.FormatAmount(m->m_dPrice), 11, false));
    const CPaymentMethod* pay = def.ChosenPayment();
    if (pay && pay->m_dSurcharge > 0.0)
        w.Line("  1 " + PadText(pay->m_strName, 49, true) + " " +
               PadAmount(def.FormatAmount(pay->m_dSurcharge), 11, false));
    // The tax line needs both the vendor's offer and the applied flag, the same test as in
    // TaxAmount. Its label is narrower to leave 6 columns for the rate, which "19.00%" fills
    // exactly.
    if (def.m_dwTaxOffered != 0 && def.m_dwTaxApplied != 0)
        w.Line("  1 " + PadText(def.m_strTaxLineLabel, 43, true) + " " +
               PadText(FormatMoney(def.m_dTaxRate, "%", kSymbolAfter, 2), 6, false) +
               PadAmount(def.FormatAmount(def.TaxAmount()), 11, false));

    w.Line(Repeat('-', kWidth));
    w.Line(PadText(str.strTotal, 54, true) + PadAmount(def.FormatAmount(def.GrandTotal()), 11, false));
    w.Line(Repeat(' ', 54) + Repeat('=', 11));

    w.Line(str.strPayment);
    w.Empty();
    // Card lines replace the method's name when the method requires card data. With no method
    // chosen, pay is null and neither branch writes anything.
    if (pay && pay->m_dwCardRequired != 0) {
        w.Line(PadText(str.strCardName, 15, true) + ": " + def.ChosenCardName());
        w.Line(PadText(str.strCardHolder, 15, true) + ": " + def.m_strCardHolder);
        w.Line(PadText(str.strCardNumber, 15, true) + ": " + def.m_strCardNumber);
        w.Line(PadText(str.strCardValidUntil, 15, true) + ": " + def.m_strCardValidUntil);
    } else if (pay) {
        w.Line(pay->m_strName);
    }

    w.Empty();
    w.Empty();
    w.Line(Repeat('-', 25) + Repeat(' ', 15) + Repeat('-', 25));
    // The date and place are padded to 40 columns, the 25 dashes plus 15 blanks above, so the
    // signature label starts under the second rule.
    w.Line(PadText(CString(pszDate) + " " + str.strPlace, 40, true) + str.strSignature);

    if (def.m_dwCommentsOffered != 0 && !c.m_strNotes.IsEmpty()) {
        w.Empty();
        w.Line(str.strComments);
        w.Empty();
        // Block and not Line, because the notes may hold several lines with mixed line ends.
        w.Block(c.m_strNotes);
    }
    if (!v.m_strNotes.IsEmpty()) {
        w.Empty();
        w.Empty();
        w.Block(v.m_strNotes);
    }
    def.m_strOrderText = w.Text();
}
