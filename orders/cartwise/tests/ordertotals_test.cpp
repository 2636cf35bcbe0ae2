// Unit prices by tiers, the totals with shipping, surcharge and tax, the
// number readers and the checks of the customer's and the card's data.
#include <gtest/gtest.h>

#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"
#include "orders/cartwise/tests/orderfixtures.h"

namespace {

COrderProduct Product(double price, uint32_t q)
{
    COrderProduct p;
    p.m_strName = "P";
    p.m_dBasePrice = price;
    p.m_nQuantity = q;
    return p;
}

COrderDefinition WithGoods(std::initializer_list<COrderProduct> products)
{
    COrderDefinition d;
    d.m_dwValid = 1;
    d.m_aProducts = products;
    return d;
}

} // namespace

TEST(OrderTotals, LastMatchingTierWins)
{
    COrderProduct p = Product(10.0, 0);
    p.m_aTiers = {{10, 8.0}, {5, 9.0}};
    EXPECT_EQ(9.0, p.UnitPrice(12));
    EXPECT_EQ(9.0, p.UnitPrice(7));
    EXPECT_EQ(10.0, p.UnitPrice(3));
    EXPECT_EQ(108.0, p.LineTotal(12));
    p.m_aTiers = {{5, 9.0}, {10, 8.0}}; // the usual staircase
    EXPECT_EQ(8.0, p.UnitPrice(10));
    EXPECT_EQ(9.0, p.UnitPrice(9));
    // Minimums compare unsigned: a tier from 0x80000000 applies to no small quantity.
    p.m_aTiers = {{0x80000000u, 1.0}};
    EXPECT_EQ(10.0, p.UnitPrice(kMaxOrderQuantity));
    EXPECT_EQ(0.0, p.LineTotal(0));
}

TEST(OrderTotals, ShippingSurchargeAndFreeShipping)
{
    COrderDefinition d = WithGoods({Product(60.0, 1), Product(40.0, 1)});
    CShippingMethod s;
    s.m_dPrice = 5.0;
    d.m_aShipping = {s};
    CPaymentMethod p;
    p.m_dSurcharge = 2.5;
    d.m_aPayment = {p};
    EXPECT_EQ(100.0, d.GoodsTotal());
    EXPECT_EQ(105.0, d.TotalWithShipping()); // threshold 0: always charged
    EXPECT_EQ(107.5, d.TotalWithPayment());
    d.m_dFreeShippingFrom = 100.0; // exactly reached
    EXPECT_EQ(100.0, d.TotalWithShipping());
    EXPECT_EQ(102.5, d.GrandTotal());
    d.m_dFreeShippingFrom = 100.01;
    EXPECT_EQ(105.0, d.TotalWithShipping());

    // A chosen index that names no method adds nothing.
    for (int i : {-1, 1, 1000}) {
        d.m_nChosenShipping = i;
        d.m_nChosenPayment = i;
        EXPECT_EQ(100.0, d.TotalWithPayment()) << i;
        EXPECT_EQ(nullptr, d.ChosenShipping());
    }
    d.m_aShipping.clear();
    d.m_aPayment.clear();
    d.m_nChosenShipping = d.m_nChosenPayment = 0;
    EXPECT_EQ(100.0, d.GrandTotal());
}

TEST(OrderTotals, TaxOnlyWhenOfferedAndApplied)
{
    COrderDefinition d = WithGoods({Product(100.0, 2)});
    CShippingMethod s;
    s.m_dPrice = 10.0;
    d.m_aShipping = {s};
    d.m_dTaxRate = 16.0;
    for (uint32_t offered : {0u, 1u}) {
        for (uint32_t applied : {0u, 1u}) {
            d.m_dwTaxOffered = offered;
            d.m_dwTaxApplied = applied;
            const double tax = offered && applied ? 33.6 : 0.0; // on goods and shipping
            EXPECT_DOUBLE_EQ(tax, d.TaxAmount());
            EXPECT_DOUBLE_EQ(210.0 + tax, d.GrandTotal());
        }
    }
}

TEST(OrderTotals, AnySurchargeAndAnyCardRequired)
{
    COrderDefinition d = SampleDefinition();
    EXPECT_TRUE(d.AnySurcharge());
    EXPECT_TRUE(d.AnyCardRequired());
    d.m_aPayment[1].m_dSurcharge = 0.0;
    d.m_aPayment[1].m_dwCardRequired = 0;
    d.m_aPayment[0].m_dSurcharge = -1.0; // a discount is no surcharge
    EXPECT_FALSE(d.AnySurcharge());
    EXPECT_FALSE(d.AnyCardRequired());
}

// Totals whose cents differ when the arithmetic runs in the x87 unit's
// extended precision instead of double: each sits on a half cent, so one
// rounding of an intermediate result decides it. These fail when the core is
// built without SSE2 doubles.
TEST(OrderTotals, CentsAsDoubleArithmeticGivesThem)
{
    struct Case {
        double price;
        uint32_t q;
        double rate;
        const char* tax;
        const char* total;
    } cases[] = {
        {10.50, 1, 19.0, "2.00", "12.50"},  // 10.5 + 1.995000000000000107 is a tie of doubles
        {1.50, 1, 19.0, "0.29", "1.79"},
        {19.50, 1, 19.0, "3.71", "23.20"},
        {29.50, 1, 19.0, "5.61", "35.11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        COrderDefinition d = WithGoods({Product(c.price, c.q)});
        d.m_dwTaxOffered = d.m_dwTaxApplied = 1;
        d.m_dTaxRate = c.rate;
        EXPECT_STREQ(c.tax, d.FormatAmount(d.TaxAmount()));
        EXPECT_STREQ(c.total, d.FormatAmount(d.GrandTotal()));
    }
}

TEST(OrderNumbers, ParseSignedInt)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"-12", -12}, {"1-2", 0}, {"1 2", 12}, {"abc", 0}, {"", 0}, {"-", 0}, {"--1", 0},
        {"x-4y2", -42}, {"007", 7}, {"2147483647", 2147483647}, {"99999999999", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, ParseSignedInt(c.text)) << c.text;
}

TEST(OrderNumbers, QuantitiesAreBounded)
{
    EXPECT_EQ(12u, ParseQuantity("1 2"));
    EXPECT_EQ(0u, ParseQuantity("keine"));
    EXPECT_EQ(5u, ParseQuantity("-5"));
    EXPECT_EQ(kMaxOrderQuantity, ParseQuantity("99999999999999999999"));
    EXPECT_EQ(kMaxOrderQuantity, ParseQuantity("1000000"));

    COrderProduct p = Product(0.01, 0);
    p.SetQuantity(kMaxOrderQuantity + 1);
    EXPECT_EQ(kMaxOrderQuantity, p.m_nQuantity);
    p.SetQuantity(p.m_nQuantity + 1); // stepping up stops at the bound
    EXPECT_EQ(kMaxOrderQuantity, p.m_nQuantity);
    EXPECT_STREQ("9999.99", FormatMoney(p.LineTotal(), "", 2, 2));
}

TEST(OrderChecks, CustomerComplete)
{
    COrderDefinition d;
    CContactRecord& c = d.m_customer;
    c.m_strName = "Muster";
    c.m_strFirstName = "Erika";
    c.m_strStreet = "Weg 1";
    c.m_strPostalCode = "12345";
    c.m_strCity = "Ort";
    EXPECT_TRUE(d.IsCustomerComplete()); // phone, fax, e-mail, country may stay empty
    CString* required[] = {&c.m_strName, &c.m_strFirstName, &c.m_strStreet, &c.m_strPostalCode, &c.m_strCity};
    for (CString* field : required) {
        CString keep = *field;
        field->Empty();
        EXPECT_FALSE(d.IsCustomerComplete());
        EXPECT_FALSE(d.IsOrderComplete());
        *field = keep;
    }
}

TEST(OrderChecks, CardData)
{
    COrderDefinition d = SampleDefinition();
    d.m_nChosenPayment = 0; // no card data needed
    EXPECT_TRUE(d.IsCardDataValid());
    d.m_nChosenPayment = 1;
    d.m_strCardHolder = "Erika Muster";
    d.m_strCardNumber = "4111";
    struct Case {
        const char* until;
        bool valid;
    } cases[] = {
        {"1/05", true}, {"12/2003", true}, {"01/99", true}, {" 1 / 0 5", true}, {"12/1998", true},
        {"12/2049", true}, {"13/05", false}, {"0/05", false}, {"00/05", false}, {"12/1997", false},
        {"12/2050", false}, {"12-05", false}, {"1/5", false}, {"", false}, {"123/4", false},
        {"1a/05", false}, {"12/0x", false}, {"/1/2", false}, {"12//5", false}, {"12/100", false},
    };
    for (const Case& c : cases) {
        d.m_strCardValidUntil = c.until;
        EXPECT_EQ(c.valid, d.IsCardDataValid()) << '"' << c.until << '"';
    }
    d.m_strCardValidUntil = "1/05";
    d.m_strCardHolder.Empty();
    EXPECT_FALSE(d.IsCardDataValid());
    d.m_strCardHolder = "E";
    d.m_strCardNumber.Empty();
    EXPECT_FALSE(d.IsCardDataValid());
    // The card name choice is not tested.
    d.m_strCardNumber = "x";
    d.m_nChosenCardName = -1;
    EXPECT_TRUE(d.IsCardDataValid());
    // Order complete: card data first, then the customer.
    EXPECT_FALSE(d.IsOrderComplete());
}
