// Test fixtures of the order definition: a byte builder for hand-made
// files (independent of the document's own writer) and sample documents.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "orders/cartwise/orderdef.h"

// Little-endian bytes, built field by field.
class CDefBytes {
public:
    CDefBytes& Byte(uint8_t v)
    {
        m_b.push_back(v);
        return *this;
    }
    CDefBytes& Word(uint16_t v) { return Byte(static_cast<uint8_t>(v)).Byte(static_cast<uint8_t>(v >> 8)); }
    CDefBytes& Dword(uint32_t v) { return Word(static_cast<uint16_t>(v)).Word(static_cast<uint16_t>(v >> 16)); }
    CDefBytes& Double(double v)
    {
        uint64_t bits;
        static_assert(sizeof bits == sizeof v, "binary64");
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(bits >> (8 * i)));
        return *this;
    }
    CDefBytes& Raw(const std::string& s)
    {
        m_b.insert(m_b.end(), s.begin(), s.end());
        return *this;
    }
    // A short string (fewer than 255 characters): length byte and text.
    CDefBytes& Str(const std::string& s)
    {
        return Byte(static_cast<uint8_t>(s.size())).Raw(s);
    }
    CDefBytes& Cat(const CDefBytes& other)
    {
        m_b.insert(m_b.end(), other.m_b.begin(), other.m_b.end());
        return *this;
    }

    // The definition header: identification, version 1, sub-version 0.
    CDefBytes& Header() { return Str("Korvel Cartwise Definition ClassFile").Word(1).Word(0); }

    const std::vector<uint8_t>& Bytes() const { return m_b; }
    size_t Size() const { return m_b.size(); }

private:
    std::vector<uint8_t> m_b;
};

// Fields 4 to 28 of a usable definition with everything else empty.
inline CDefBytes EmptyDefinitionBody()
{
    CDefBytes b;
    b.Dword(0).Dword(1).Dword(0);         // reserved, valid, reserved
    for (int i = 0; i < 8; ++i)           // seven texts and the currency symbol
        b.Str("");
    b.Dword(0).Byte(2);                   // symbol after, 2 decimals
    b.Dword(0).Dword(0).Dword(0).Dword(0); // products, shipping, payment, card names
    b.Double(0.0).Dword(0).Str("").Str("").Double(0.0).Dword(0); // shipping threshold, tax
    b.Dword(1).Dword(1);                  // comments and customer number offered
    return b;
}

// A schema-103 contact record with every text empty, created 2001-02-03
// 04:05:06, and the given kind code.
inline CDefBytes EmptyContact103(uint16_t wKind)
{
    CDefBytes b;
    b.Dword(103).Dword(0).Word(0).Word(wKind).Str("");
    b.Dword(2001).Dword(2).Dword(3).Dword(4).Dword(5).Dword(6);
    b.Str("").Str("").Str("").Str("");         // name, first name, reserved, notes
    b.Dword(0).Dword(1998).Dword(1).Dword(1);  // date not given, 1998-1-1
    for (int i = 0; i < 5; ++i)                // street .. country
        b.Str("");
    b.Dword(0).Dword(0).Dword(0);              // phones, kinds, e-mail addresses
    for (int i = 0; i < 9; ++i)                // reserved 21-28, customer number
        b.Str("");
    return b;
}

// A whole usable definition around a given vendor record.
inline CDefBytes DefinitionWithVendor(const CDefBytes& vendor)
{
    CDefBytes b;
    b.Header().Cat(EmptyDefinitionBody()).Cat(vendor).Dword(0).Str("");
    return b;
}

// A definition that uses every kind of field: products with tiers, methods
// with and without card data, card names, tax, a vendor block.
inline COrderDefinition SampleDefinition()
{
    COrderDefinition d;
    d.m_dwValid = 1;
    d.m_dwReserved4 = 7;
    d.m_dwReserved6 = 8;
    d.m_strWelcomeText = "Willkommen";
    d.m_strProductsText = "Produkte";
    d.m_strDeliveryText = "Versand";
    d.m_strPaymentText = "Zahlung";
    d.m_strCustomerText = "Kunde";
    d.m_strFinishText = "Fertig";
    d.m_strReserved13 = "r13";
    d.m_strCurrencySymbol = " EUR";
    d.m_dwSymbolPosition = 0;
    d.m_nDecimals = 2;
    COrderProduct a;
    a.m_strName = "Kapselwerk Pro";
    a.m_dBasePrice = 49.5;
    a.m_aTiers = {{5, 45.0}, {10, 40.0}};
    a.m_nQuantity = 2;
    COrderProduct b;
    b.m_strName = "Handbuch";
    b.m_dBasePrice = 12.0;
    d.m_aProducts = {a, b};
    CShippingMethod s1;
    s1.m_strName = "Post";
    s1.m_dPrice = 4.9;
    CShippingMethod s2;
    s2.m_strName = "Express";
    s2.m_dPrice = 12.5;
    d.m_aShipping = {s1, s2};
    CPaymentMethod p1;
    p1.m_strName = "Vorkasse";
    CPaymentMethod p2;
    p2.m_strName = "Kreditkarte";
    p2.m_dSurcharge = 2.5;
    p2.m_dwCardRequired = 1;
    d.m_aPayment = {p1, p2};
    d.m_aCardNames = {"Visa", "Eurocard"};
    d.m_dFreeShippingFrom = 150.0;
    d.m_dwTaxOffered = 1;
    d.m_strTaxChoiceLabel = "MwSt. berechnen";
    d.m_strTaxLineLabel = "MwSt.";
    d.m_dTaxRate = 16.0;
    d.m_dwTaxApplied = 1;
    d.m_dwCommentsOffered = 1;
    d.m_dwCustomerNumberOffered = 0;
    d.m_vendor.m_strName = "Korvel Software";
    d.m_vendor.m_strFirstName = "Vertrieb";
    d.m_vendor.m_strStreet = "Hafenstr. 4";
    d.m_vendor.m_strPostalCode = "20457";
    d.m_vendor.m_strCity = "Hamburg";
    d.m_vendor.m_strCountry = "Deutschland";
    d.m_vendor.m_strNotes = "Vielen Dank!";
    d.m_vendor.AddPhone("040 123", 0);
    d.m_vendor.AddPhone("040 124", 30);
    d.m_vendor.m_aEmails = {"info@korvel.example"};
    d.m_dwReserved30 = 9;
    d.m_strTitlePicture = "title.bmp";
    return d;
}
