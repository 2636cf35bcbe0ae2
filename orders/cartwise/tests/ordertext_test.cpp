// The text rules (money, padding, dates) and the order form, byte for byte
// against forms written out by hand from the layout rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"
#include "orders/cartwise/tests/orderfixtures.h"

namespace {

// Runs of blanks are spelled as a count, so a wrong column shows up as a number. The cast to
// size_t means n must not be negative: -1 would become a huge length and the string constructor
// would throw.
std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }
std::string Rep(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// Each line gets its CR LF, the last one too, so an expected form has to end in a line break to
// match.
std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// Compares line by line first, so that a failure names the line.
void ExpectText(const std::vector<std::string>& expected, const CString& actual)
{
    std::vector<std::string> got;
    // Built from pointer and length, so a NUL inside the text would stay in the comparison instead
    // of ending it early.
    std::string a(actual.GetString(), static_cast<size_t>(actual.GetLength()));
    size_t pos = 0;
    // A text that ends in CR LF leaves pos at a.size(), so no empty extra line is added after the
    // last one.
    while (pos < a.size()) {
        size_t e = a.find("\r\n", pos);
        if (e == std::string::npos) {
            // The marker makes an unterminated last line differ from its expected text, although
            // its visible characters may agree.
            got.push_back(a.substr(pos) + "<no CR LF>");
            break;
        }
        got.push_back(a.substr(pos, e - pos));
        pos = e + 2;
    }
    // The loop stops at the shorter list, so neither vector is read past its end. Missing or
    // surplus lines are then reported by the size check below.
    for (size_t i = 0; i < expected.size() && i < got.size(); ++i)
        EXPECT_EQ(expected[i], got[i]) << "line " << i + 1;
    EXPECT_EQ(expected.size(), got.size());
    // The final word is the comparison of the whole text. The checks above do not stop the test,
    // so one run shows each differing line.
    EXPECT_EQ(Join(expected), a);
}

} // namespace

TEST(OrderText, FormatMoney)
{
    // The rows pin three rules. Position 1 puts the symbol in front, 0 behind, and 2 or 0xFFFFFFFF
    // leaves it out. Rounding looks at the exact binary value: 2.675 is stored slightly below
    // itself and gives 2.67, while 0.125 is a true tie and goes to the even 0.12. The minus sign
    // stands after a leading symbol, as in $-1.2.
    struct Case {
        double v;
        const char* symbol;
        uint32_t pos;
        unsigned dec;
        const char* text;
    } cases[] = {
        {5, "EUR", 1, 2, "EUR5.00"},
        {5, " EUR", 0, 2, "5.00 EUR"},
        {5, "DM", 2, 2, "5.00"},
        {5, "DM", 0xFFFFFFFFu, 0, "5"},
        {2.675, "", 2, 2, "2.67"},   // just below the half cent
        {1.005, "", 2, 2, "1.00"},
        {0.125, "", 2, 2, "0.12"},   // an exact half: to even
        {0.375, "", 2, 2, "0.38"},
        {2.5, "", 2, 0, "2"},
        {3.5, "", 2, 0, "4"},
        {9.995, "", 2, 2, "9.99"},
        {9.9951, "", 2, 2, "10.00"},
        {999.999, "", 2, 2, "1000.00"},
        {-1.25, "$", 1, 1, "$-1.2"},
        {-0.001, "", 2, 2, "0.00"}, // no "-0.00"
        {-0.0, "", 2, 2, "0.00"},
        {0.1, "", 2, 20, "0.10000000000000000555"},
        {1e21, "", 2, 2, "1000000000000000000000.00"},
        {5e-324, "", 2, 3, "0.000"},
        {123456789.5, " EUR", 0, 2, "123456789.50 EUR"},
        {NAN, "", 2, 2, "nan"},
        {-INFINITY, "", 2, 2, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, FormatMoney(c.v, c.symbol, c.pos, c.dec)) << c.v;
    // DBL_MAX is about 1.8e308 and so has 309 digits before the point. The first 17 digits would
    // already identify the double; checking 20 shows that the exact expansion is printed and not
    // zeros after the 17th.
    const CString max = FormatMoney(DBL_MAX, "", 2, 0);
    EXPECT_EQ(309, max.GetLength());
    EXPECT_EQ(0, std::strncmp(max, "17976931348623157081", 20));
}

#if !defined(_WIN32)
// glibc's "%.*f" is exact; ours must agree with it everywhere (the Windows
// run-time's does not, which is why ours exists).
TEST(OrderText, FormatMoneyAgreesWithAnExactPrintf)
{
    // The fixed seed makes the engine give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> cents(-10000000, 10000000);
    char buf[512];
    for (int i = 0; i < 20000; ++i) {
        // Values run from -10000.000 to 10000.000 in steps of a thousandth, so with two decimals
        // many lie next to a half cent.
        double v = cents(gen) / 1000.0;
        // Every third value is scaled by about 0.19, as a 19 percent tax would do, which gives
        // products with long binary tails instead of plain thousandths.
        if (i % 3 == 0)
            v *= 19.0 * 0.01;
        unsigned dec = static_cast<unsigned>(i % 6);
        std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(dec), v);
        std::string want = buf;
        // A text made up only of '-', '0' and '.' is a zero: "-0.00" becomes "0.00", while "-0.01"
        // contains a 1 and keeps its sign.
        if (want.find_first_not_of("-0.") == std::string::npos && want[0] == '-')
            want.erase(0, 1); // ours drops the sign of a zero
        // ASSERT ends the test at the first mismatch; otherwise one rounding error could print
        // thousands of failures.
        ASSERT_STREQ(want.c_str(), FormatMoney(v, "", 2, dec)) << v << " " << dec;
    }
}
#endif

TEST(OrderText, PadJoinAndFilters)
{
    const std::string forty(40, 'n');
    // Text that is too long loses its end whichever side is padded; the flag only decides where
    // blanks go, true for text on the left, false for text on the right.
    EXPECT_STREQ(forty.substr(0, 38).c_str(), PadText(forty.c_str(), 38, true));
    EXPECT_STREQ(forty.substr(0, 38).c_str(), PadText(forty.c_str(), 38, false));
    EXPECT_STREQ("ab   ", PadText("ab", 5, true));
    EXPECT_STREQ("   ab", PadText("ab", 5, false));
    EXPECT_STREQ("", PadText("ab", 0, true));
    EXPECT_STREQ(" 12.50", PadAmount("12.50", 6, false));
    EXPECT_STREQ("1234567.50", PadAmount("1234567.50", 6, false)); // never cut

    // The separator appears only between two non-empty parts, so a missing part leaves no stray
    // comma.
    EXPECT_STREQ("a, b", JoinText("a", "b"));
    EXPECT_STREQ("a", JoinText("a", ""));
    EXPECT_STREQ("b", JoinText("", "b"));
    EXPECT_STREQ("", JoinText("", ""));

    EXPECT_STREQ("12/05", RemoveChar(" 12 / 05 ", ' '));
    // DigitsOnly drops the minus sign as well, so it cannot be used to read signed numbers.
    EXPECT_STREQ("1205", DigitsOnly("a12-0x5"));
    EXPECT_STREQ("-42", IntToText(-42));
    // 4294967295 is the largest 32-bit unsigned value; it would come out as -1 if the argument
    // were narrowed to a signed 32-bit int.
    EXPECT_STREQ("4294967295", IntToText(4294967295ll));
}

TEST(OrderText, FormatOrderDate)
{
    // 5 July tells the two orders apart: GER puts the day first, ENG the month. The year is cut to
    // two digits with its zero kept, so 2000 gives 00, and a language code other than these, here
    // FRA, gives an empty text.
    EXPECT_STREQ("05.07.26", FormatOrderDate("GER", 2026, 7, 5));
    EXPECT_STREQ("07-05-26", FormatOrderDate("ENG", 2026, 7, 5));
    EXPECT_STREQ("31.12.99", FormatOrderDate("GER", 1999, 12, 31));
    EXPECT_STREQ("01.01.00", FormatOrderDate("GER", 2000, 1, 1));
    EXPECT_STREQ("", FormatOrderDate("FRA", 2026, 7, 5));
    // Today's date in the German form: dd.mm.yy.
    const CString today = FormatOrderDate("GER");
    // Only the shape is tested, since the date changes daily. The length is asserted first because
    // GetAt needs indexes inside the string.
    ASSERT_EQ(8, today.GetLength());
    EXPECT_EQ('.', today.GetAt(2));
    EXPECT_EQ('.', today.GetAt(5));
}

// Card payment with surcharge and tax, every customer line, comments and
// the vendor's closing text.
TEST(OrderText, GoldenCardPaymentWithTaxAndComments)
{
    COrderDefinition d = SampleDefinition();
    // The sums by hand: 2 x 49.50 + 3 x 12.00 = 135.00, below the free shipping limit of 150.
    // Express adds 12.50 and the card surcharge 2.50, making 150.00; 16 percent of that is 24.00,
    // total 174.00. Two pieces stay below the first tier of 5, so the base price holds.
    d.m_aProducts[1].m_nQuantity = 3;
    // The choices are indexes from 0, so 1 selects the second entry of each list: Express,
    // Kreditkarte and Eurocard.
    d.m_nChosenShipping = 1;
    d.m_nChosenPayment = 1;
    d.m_nChosenCardName = 1;
    d.m_strCardHolder = "Erika Muster";
    d.m_strCardNumber = "5500 0000 0000 0004";
    d.m_strCardValidUntil = "12/05";
    d.m_dwCustomerNumberOffered = 1;
    CContactRecord& c = d.m_customer;
    c.m_strFirstName = "Erika";
    c.m_strName = "Muster";
    c.m_strStreet = "Lindenweg 7";
    c.m_strPostalCode = "10115";
    c.m_strCity = "Berlin";
    c.m_strCountry = "Deutschland";
    c.AddPhone("030 555", 0);
    // Kind 30 is printed as the fax line, kind 0 as the telephone line.
    c.AddPhone("030 556", 30);
    c.m_aEmails = {"erika@example.org"};
    c.m_strCustomerNumber = "K-1001";
    // The line break inside the notes must come out as two separate lines of the form.
    c.m_strNotes = "Bitte schnell liefern.\r\nDanke.";

    // The date is passed in as text, which keeps the expected form independent of the clock. The
    // result is left in d.m_strOrderText.
    BuildOrderText(d, "05.07.26");
    // Customer lines are set flush right to 65 columns, for example 53 blanks and the 12
    // characters of the name. A product line fills the same width: 3 for the quantity, a blank, 38
    // for the name, 11 for the unit price, a blank, 11 for the amount.
    ExpectText(
        {
            B(53) + "Erika Muster",
            B(54) + "Lindenweg 7",
            B(53) + "10115 Berlin",
            B(54) + "Deutschland",
            B(49) + "Telefon: 030 555",
            B(53) + "Fax: 030 556",
            B(48) + "erika@example.org",
            B(45) + "Kundennummer: K-1001",
            "Korvel Software",
            "Vertrieb",
            "Hafenstr. 4",
            "20457 Hamburg",
            "",
            "Deutschland",
            "",
            "",
            "",
            "BESTELLUNG",
            "-",
            "  2 Kapselwerk Pro" + B(24) + "  49.50 EUR" + " " + "  99.00 EUR",
            "  3 Handbuch" + B(30) + "  12.00 EUR" + " " + "  36.00 EUR",
            "",
            "  1 Express" + B(42) + " " + "  12.50 EUR",
            "  1 Kreditkarte" + B(38) + " " + "   2.50 EUR",
            "  1 MwSt." + B(38) + " " + "16.00%" + "  24.00 EUR",
            Rep('-', 65),
            "SUMME" + B(49) + " 174.00 EUR",
            B(54) + Rep('=', 11),
            "ZAHLUNGSWEISE",
            "",
            "Kreditkarte:   : Eurocard",
            "Karteninhaber: : Erika Muster",
            "Nummer:        : 5500 0000 0000 0004",
            "G\xFCltig bis:    : 12/05",
            "",
            "",
            Rep('-', 25) + B(15) + Rep('-', 25),
            "05.07.26 (Ort)" + B(26) + "(Unterschrift)",
            "",
            "VORSCHL\xC4GE & KOMMENTARE",
            "",
            "Bitte schnell liefern.",
            "Danke.",
            "",
            "",
            "Vielen Dank!",
        },
        d.m_strOrderText);
}

// Free shipping reached (the method's price still shows), no surcharge, no
// tax, payment without card data, a customer without phone, fax, e-mail and
// number, comments not offered, no closing text, symbol before the amount.
TEST(OrderText, GoldenFreeShippingCashPayment)
{
    COrderDefinition d;
    d.m_dwValid = 1;
    d.m_strCurrencySymbol = "$";
    d.m_dwSymbolPosition = 1;
    COrderProduct p;
    p.m_strName = "Widget";
    p.m_dBasePrice = 25.0;
    p.m_nQuantity = 4;
    // This product keeps its default quantity, and the expected form has no line for it.
    COrderProduct none;
    none.m_strName = "Nicht bestellt";
    none.m_dBasePrice = 99.0;
    d.m_aProducts = {p, none};
    CShippingMethod s;
    s.m_strName = "Paket";
    s.m_dPrice = 6.9;
    d.m_aShipping = {s};
    CPaymentMethod pay;
    pay.m_strName = "Nachnahme";
    d.m_aPayment = {pay};
    // 4 x 25.00 meets the limit exactly, and that is enough: the total stays $100.00 although the
    // shipping line shows $6.90.
    d.m_dFreeShippingFrom = 100.0;
    d.m_dwCommentsOffered = 0;
    d.m_customer.m_strFirstName = "Max";
    d.m_customer.m_strName = "Mustermann";
    d.m_customer.m_strStreet = "Hauptstr. 1";
    d.m_customer.m_strPostalCode = "80331";
    // One byte per letter keeps the column count right. The hex escape ends at the n; a following
    // digit or letter from a to f would be read as part of it.
    d.m_customer.m_strCity = "M\xFCnchen";
    d.m_customer.m_strState = "Bayern";
    d.m_customer.m_strNotes = "not offered, not printed";
    d.m_vendor.m_strName = "Shop GmbH";
    d.m_vendor.m_strStreet = "Ring 2";
    d.m_vendor.m_strPostalCode = "50667";
    d.m_vendor.m_strCity = "K\xF6ln";
    d.m_vendor.m_strState = "NRW";
    d.m_vendor.m_strCountry = "DE";

    BuildOrderText(d, "05.07.26");
    // Missing customer details still take their lines, as 65 blanks each. No choice is set here,
    // yet Paket and Nachnahme appear, so the default index names the first entry.
    ExpectText(
        {
            B(51) + "Max Mustermann",
            B(54) + "Hauptstr. 1",
            B(52) + "80331 M\xFCnchen",
            B(59) + "Bayern",
            B(65),
            B(65),
            B(65),
            B(65),
            "Shop GmbH",
            "",
            "Ring 2",
            "50667 K\xF6ln",
            "",
            "NRW, DE",
            "",
            "",
            "",
            "BESTELLUNG",
            "-",
            "  4 Widget" + B(32) + "     $25.00" + " " + "    $100.00",
            "",
            "  1 Paket" + B(44) + " " + "      $6.90",
            Rep('-', 65),
            "SUMME" + B(49) + "    $100.00",
            B(54) + Rep('=', 11),
            "ZAHLUNGSWEISE",
            "",
            "Nachnahme",
            "",
            "",
            Rep('-', 25) + B(15) + Rep('-', 25),
            "05.07.26 (Ort)" + B(26) + "(Unterschrift)",
        },
        d.m_strOrderText);
}

// The edges: a name cut to 38, a quantity of 1000 that widens its line to
// 66, amounts wider than their field kept whole, a tax rate of 100 whose
// percent sign is cut, empty customer and vendor, and neither shipping nor
// payment methods.
TEST(OrderText, GoldenEdges)
{
    COrderDefinition d;
    d.m_dwValid = 1;
    d.m_strCurrencySymbol = " EUR";
    d.m_dwSymbolPosition = 0;
    COrderProduct a;
    // The seven B's lie beyond column 38 and must not show up in the form.
    a.m_strName = (Rep('A', 38) + "BBBBBBB").c_str();
    a.m_dBasePrice = 0.5;
    a.m_nQuantity = 1000;
    COrderProduct b;
    b.m_strName = "Anlage";
    b.m_dBasePrice = 123456789.5;
    b.m_nQuantity = 1;
    d.m_aProducts = {a, b};
    d.m_dwTaxOffered = 1;
    d.m_dwTaxApplied = 1;
    // At 100 percent the tax equals the goods: 500.00 + 123456789.50 = 123457289.50, and the total
    // is twice that, 246914579.00. "100.00%" needs 7 places where the field has 6.
    d.m_dTaxRate = 100.0;
    d.m_strTaxLineLabel = "Steuer";

    BuildOrderText(d, "01.01.00");
    // The vendor's line with a single blank is the separator between an empty postal code and an
    // empty city; it is kept even when both are missing.
    ExpectText(
        {
            B(65), B(65), B(65), B(65), B(65), B(65), B(65), B(65),
            "",
            "",
            "",
            " ",
            "",
            "",
            "",
            "",
            "",
            "BESTELLUNG",
            "-",
            "1000 " + Rep('A', 38) + "   0.50 EUR" + " " + " 500.00 EUR",
            "  1 Anlage" + B(32) + "123456789.50 EUR" + " " + "123456789.50 EUR",
            "",
            "  1 Steuer" + B(37) + " " + "100.00" + "123457289.50 EUR",
            Rep('-', 65),
            "SUMME" + B(49) + "246914579.00 EUR",
            B(54) + Rep('=', 11),
            "ZAHLUNGSWEISE",
            "",
            "",
            "",
            Rep('-', 25) + B(15) + Rep('-', 25),
            "01.01.00 (Ort)" + B(26) + "(Unterschrift)",
        },
        d.m_strOrderText);
}

// The strings can come from the program's string table.
TEST(OrderText, LabelsComeFromTheCaller)
{
    COrderDefinition d;
    CPaymentMethod pay;
    pay.m_strName = "Card";
    pay.m_dwCardRequired = 1;
    d.m_aPayment = {pay};
    d.m_customer.AddPhone("1", 0);
    // Only three labels are replaced; the others keep their German defaults, which the Kreditkarte
    // check at the end relies on.
    COrderTextStrings s;
    s.strPhone = "Phone";
    s.strOrder = "ORDER";
    s.strCardHolder = "Holder:";
    BuildOrderText(d, "x", s);
    const std::string text = d.m_strOrderText.GetString();
    // The form adds the colon after the telephone label itself, whereas the card labels bring
    // their own and are padded to 15 columns before the second colon.
    EXPECT_NE(std::string::npos, text.find(B(57) + "Phone: 1\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nORDER\r\n-\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nHolder:        : \r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\nKreditkarte:   : \r\n")); // no card name chosen
}
