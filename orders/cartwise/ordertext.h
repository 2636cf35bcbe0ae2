// The small text rules of Cartwise and the order form text.
//
// Every text is 8-bit (the program's code page, Windows-1252), so widths are
// counted in bytes. Amounts are written by FormatMoney, our own formatter:
// it rounds the exact binary value of the double to the given decimals
// (exact halves to even, as a correct "%.*f" does) and never depends on the
// C run-time's printf, so every build writes the same digits.
#pragma once

#include <cstdint>

#include "orders/cartwise/orderdef.h"
#include "platform/text.h"

// Symbol position of FormatMoney: before, after, or none (any other value).
const uint32_t kSymbolAfter = 0;
const uint32_t kSymbolBefore = 1;

// symbol (position 1) + value with `decimals` digits after the point +
// symbol (position 0); no blank added. Negative values get a '-' unless
// they round to zero; NaN and infinities are written "nan", "inf", "-inf".
CString FormatMoney(double value, const char* pszSymbol, uint32_t nPosition, unsigned nDecimals);

// Exactly nWidth characters: blanks after (left-aligned) or before; a
// longer text is cut to its first nWidth characters.
CString PadText(const char* pszText, int nWidth, bool bLeftAligned);
// As PadText for amounts: a shorter text is padded, a longer one is kept
// whole (an amount is never cut; the line grows instead).
CString PadAmount(const CString& amount, int nWidth, bool bLeftAligned);
// a + ", " + b, the separator only when both are non-empty.
CString JoinText(const char* a, const char* b);
CString RemoveChar(const char* pszText, char ch);
CString DigitsOnly(const char* pszText);
// The digits and minus signs of the text read as a whole number; 0 when
// there are none, only "-", or a minus sign after the first; saturates at
// the int range.
int ParseSignedInt(const char* pszText);
// The number formed by the text's digits (0 when none), at most
// kMaxOrderQuantity.
uint32_t ParseQuantity(const char* pszText);
CString IntToText(int64_t n);

// A date as the order form writes it: "%d.%m.%y" for language "GER",
// "%m-%d-%y" for "ENG", "" for any other language.
CString FormatOrderDate(const char* pszLanguage, int nYear, int nMonth, int nDay);
// The same for today's local date.
CString FormatOrderDate(const char* pszLanguage);

// The program's strings the order form uses (string table numbers in
// brackets); the defaults are the program's own German texts.
struct COrderTextStrings {
    CString strPhone = "Telefon";                   // 148
    CString strFax = "Fax";                         // 137
    CString strCustomerNumber = "Kundennummer";     // 139
    CString strOrder = "BESTELLUNG";                // 132
    CString strTotal = "SUMME";                     // 133
    CString strPayment = "ZAHLUNGSWEISE";           // 134
    CString strCardName = "Kreditkarte:";           // 125
    CString strCardHolder = "Karteninhaber:";       // 122
    CString strCardNumber = "Nummer:";              // 123
    CString strCardValidUntil = "G\xFCltig bis:";   // 124
    CString strPlace = "(Ort)";                     // 135
    CString strSignature = "(Unterschrift)";        // 130
    CString strComments = "VORSCHL\xC4GE & KOMMENTARE"; // 140
};

// Builds the order form into def.m_strOrderText: lines of 65 columns, each
// ending in CR LF. pszDate is the date of the signature line (usually
// FormatOrderDate(GetStringTableLanguage())).
void BuildOrderText(COrderDefinition& def, const char* pszDate,
                    const COrderTextStrings& strings = COrderTextStrings());
