// Unit prices, totals, shipping, surcharge and tax, and the checks of the
// customer's data. Built with SSE2 doubles (see CMakeLists.txt): every
// product, sum and multiplication below is rounded to double at once, as in
// every other build of the program.
#include <cstring>
#include <string>

#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/ordertext.h"

double COrderProduct::UnitPrice(uint32_t q) const
{
    double price = m_dBasePrice;
    // The loop must not stop at the first match or miss, because the tiers need not be sorted.
    // With minimum 10 at 9.00 followed by 50 at 8.00, 60 pieces cost 8.00 each; stored the other
    // way round they cost 9.00.
    for (const CPriceTier& t : m_aTiers) {
        if (q >= t.m_nMinQuantity)
            price = t.m_dPrice;
    }
    return price;
}

double COrderProduct::LineTotal(uint32_t q) const
{
    return UnitPrice(q) * static_cast<double>(q);
}

double COrderDefinition::GoodsTotal() const
{
    double t = 0.0;
    // Products not ordered have quantity 0 and add 0, so they need no test.
    for (const COrderProduct& p : m_aProducts)
        t += p.LineTotal();
    return t;
}

const CShippingMethod* COrderDefinition::ChosenShipping() const
{
    if (m_nChosenShipping < 0 || static_cast<size_t>(m_nChosenShipping) >= m_aShipping.size())
        return nullptr;
    // Points into the vector, so it is valid only until m_aShipping is changed.
    return &m_aShipping[static_cast<size_t>(m_nChosenShipping)];
}

const CPaymentMethod* COrderDefinition::ChosenPayment() const
{
    if (m_nChosenPayment < 0 || static_cast<size_t>(m_nChosenPayment) >= m_aPayment.size())
        return nullptr;
    return &m_aPayment[static_cast<size_t>(m_nChosenPayment)];
}

CString COrderDefinition::ChosenCardName() const
{
    if (m_nChosenCardName < 0 || static_cast<size_t>(m_nChosenCardName) >= m_aCardNames.size())
        return CString();
    return m_aCardNames[static_cast<size_t>(m_nChosenCardName)];
}

double COrderDefinition::TotalWithShipping() const
{
    double t = GoodsTotal();
    if (const CShippingMethod* m = ChosenShipping()) {
        // The goods total alone is compared, before any charge is added, and reaching the limit is
        // enough. With a limit of 50.00 and shipping at 4.90, goods of 50.00 stay 50.00 and goods
        // of 49.99 become 54.89.
        if (!(m_dFreeShippingFrom != 0.0 && t >= m_dFreeShippingFrom))
            t += m->m_dPrice;
    }
    return t;
}

double COrderDefinition::TotalWithPayment() const
{
    double t = TotalWithShipping();
    if (const CPaymentMethod* m = ChosenPayment())
        t += m->m_dSurcharge;
    return t;
}

double COrderDefinition::TaxAmount() const
{
    if (m_dwTaxOffered == 0 || m_dwTaxApplied == 0)
        return 0.0;
    // The base includes shipping and the payment surcharge. A total of 100.00 at a rate of 19
    // gives 19.00.
    return TotalWithPayment() * m_dTaxRate * 0.01;
}

double COrderDefinition::GrandTotal() const { return TotalWithPayment() + TaxAmount(); }

bool COrderDefinition::AnySurcharge() const
{
    // Looks at every method on offer, whichever is chosen.
    for (const CPaymentMethod& m : m_aPayment) {
        if (m.m_dSurcharge > 0.0)
            return true;
    }
    return false;
}

bool COrderDefinition::AnyCardRequired() const
{
    for (const CPaymentMethod& m : m_aPayment) {
        if (m.m_dwCardRequired != 0)
            return true;
    }
    return false;
}

CString COrderDefinition::FormatAmount(double value) const
{
    return FormatMoney(value, m_strCurrencySymbol, m_dwSymbolPosition, m_nDecimals);
}

bool COrderDefinition::IsCustomerComplete() const
{
    return !m_customer.m_strName.IsEmpty() && !m_customer.m_strFirstName.IsEmpty() &&
           !m_customer.m_strStreet.IsEmpty() && !m_customer.m_strPostalCode.IsEmpty() &&
           !m_customer.m_strCity.IsEmpty();
}

namespace {

bool AllDigits(const std::string& s)
{
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

bool COrderDefinition::IsCardDataValid() const
{
    const CPaymentMethod* m = ChosenPayment();
    if (!m || m->m_dwCardRequired == 0)
        return true;
    if (m_strCardHolder.IsEmpty() || m_strCardValidUntil.IsEmpty() || m_strCardNumber.IsEmpty())
        return false;

    // The temporary CString ends with this statement, so its text is copied into a std::string.
    const std::string v = RemoveChar(m_strCardValidUntil, ' ').GetString();
    // The length test comes first, so v[1] and v[2] exist; it also leaves at least one character
    // for the year. "5/99" and "05/99" pass, "5/9" is too short.
    if (v.size() < 4 || (v[1] != '/' && v[2] != '/'))
        return false;
    const size_t slash = v.find('/');
    std::string month = v.substr(0, slash);
    const std::string year = v.substr(slash + 1);
    if (!AllDigits(month) || !AllDigits(year))
        return false;
    if (!month.empty() && month[0] == '0')
        month[0] = ' ';
    // An empty month passes AllDigits but is read as 0, so the range test refuses it. The blank
    // put in for a leading zero is skipped by the parser: "05" gives 5.
    const int nMonth = ParseSignedInt(month.c_str());
    if (nMonth < 1 || nMonth > 12)
        return false;
    const int nYear = ParseSignedInt(year.c_str());
    // Accepts a short year or a full one; 100 to 1997 falls between the ranges, and an overlong
    // number saturates far above them.
    return (nYear >= 0 && nYear <= 99) || (nYear >= 1998 && nYear <= 2049);
}

bool COrderDefinition::IsOrderComplete() const { return IsCardDataValid() && IsCustomerComplete(); }
