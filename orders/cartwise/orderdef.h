// The order definition document of Cartwise: what the vendor's ".cwz" file
// holds (texts of the pages, money format, products with their price tiers,
// shipping and payment methods, card names, tax, the vendor's address) and,
// while the wizard runs, the customer's choices and address.
//
// The file is the class library's archive form: an identification record,
// then every field in a fixed order, with no tags and no checksum. The reader
// never trusts a count or a length: each is checked against the bytes the
// file still holds before anything is made for it, and any short or
// impossible content makes the whole file unusable (CARTWISE_NOTVALID).
//
// Portable code: no windows.h; the arithmetic of the totals is built with
// SSE2 doubles in every tree (see CMakeLists.txt), so that all builds give
// the same cents.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/archive.h"
#include "platform/object.h"
#include "platform/text.h"

// Results of LoadDefinition (and ReadDefinition). The numbers are those of
// the program's message strings: 110 "cannot be opened", 112 "not a usable
// definition".
enum {
    CARTWISE_LOADED = 0,
    CARTWISE_CANNOTOPEN = 110,
    CARTWISE_NOTVALID = 112,
};

// Quantities are unsigned 32-bit in the file; the program keeps them at or
// below this bound (a preset above it is lowered to it, typed or stepped
// quantities stop there), so that "%3i" and every product stay exact.
const uint32_t kMaxOrderQuantity = 999999;

// Phone kinds: 0 to 29 a telephone, 30 to 39 a fax.
const uint16_t kPhoneKindPhone = 0;
const uint16_t kPhoneKindFax = 30;

// The archive of a definition, both ways, on the class library's archive.
// Failures are sticky: after the first short read (or a count or length the
// file cannot hold) every further read gives 0 or empty and Failed() stays
// true; the readers never allocate more than the bytes still to come.
class COrderArchive {
public:
    explicit COrderArchive(CArchive& ar);

    bool IsLoading() const { return m_ar.IsLoading(); }
    bool IsStoring() const { return m_ar.IsStoring(); }
    bool Failed() const { return m_bFailed; }
    void SetFailed() { m_bFailed = true; }

    // Reading.
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    double ReadDouble();
    int32_t ReadTime(); // the raw 32-bit time value
    CString ReadString();
    // A count of elements of at least nMinElementSize bytes each: fails
    // (and gives 0) when the file cannot hold that many.
    uint32_t ReadCount(uint32_t nMinElementSize);
    void ReadStringList(std::vector<CString>& list);
    void ReadWordList(std::vector<uint16_t>& list);

    // Writing.
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDword(uint32_t v);
    void WriteDouble(double v);
    void WriteTime(int32_t v);
    void WriteString(const CString& s);
    void WriteStringList(const std::vector<CString>& list);
    void WriteWordList(const std::vector<uint16_t>& list);

private:
    bool ReadRaw(void* p, uint32_t n);
    void WriteRaw(const void* p, uint32_t n);
    bool CanHold(uint64_t nBytes) const;

    CArchive& m_ar;
    bool m_bFailed;
};

// Converts UTF-16LE text (nChars units) to the 8-bit code page of the order
// program (Windows-1252); characters it has not become '?'.
CString Utf16ToAnsi(const uint8_t* pUtf16, uint32_t nChars);

// A local date and time as the contact record keeps it.
struct CContactTime {
    uint32_t m_nYear = 0, m_nMonth = 0, m_nDay = 0;
    uint32_t m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
};

// An address block: the customer's (in memory) or the vendor's (field 29).
class CContactRecord : public CObject {
    VX_DECLARE_RUNTIME(CContactRecord)
public:
    explicit CContactRecord(uint16_t wKindCode = 0);

    // Contact defaults: schema 103, created = now, every text empty, date
    // 1998-1-1 not given, no phones and e-mail addresses.
    void SetDefaults(uint16_t wKindCode = 0);

    void Serialize(CArchive& ar) override;
    virtual void Serialize(COrderArchive& ar);
    // Reads one of the older layouts; dwFirst is the first DWORD already read.
    virtual void LoadOlderVersion(COrderArchive& ar, uint32_t dwFirst);

    // First name, a blank (only when both are non-empty), name.
    CString FullName() const;
    // Splits at the last blank: after it the name, before it the first name;
    // without a blank the whole text is the name, the first name stays.
    void SetFullName(const char* pszText);
    // The first number whose kind is 0-29 (Phone) or 30-39 (Fax), else "".
    CString Phone() const;
    CString Fax() const;
    CString FirstEmail() const;
    void AddPhone(const char* pszNumber, uint16_t wKind);
    void ClearPhones();

    // The phone list, read only: numbers and kinds always pair up.
    int GetPhoneCount() const { return static_cast<int>(m_aPhones.size()); }
    const CString& GetPhoneNumber(int i) const { return m_aPhones[i]; }
    uint16_t GetPhoneKind(int i) const { return m_aPhoneKinds[i]; }

    uint32_t m_dwSchema;       // 103
    uint32_t m_dwReserved2;
    uint16_t m_wReserved3;
    uint16_t m_wKindCode;
    CString m_strReserved5;
    CContactTime m_created;
    CString m_strName;         // customer: surname; vendor: first line
    CString m_strFirstName;    // customer: first name; vendor: second line
    CString m_strReserved9;
    CString m_strNotes;        // customer: comments; vendor: closing text
    uint32_t m_dwDateGiven;
    uint32_t m_nDateYear, m_nDateMonth, m_nDateDay;
    CString m_strStreet;
    CString m_strPostalCode;
    CString m_strCity;
    CString m_strState;
    CString m_strCountry;
    std::vector<CString> m_aEmails;
    CString m_strReserved[8]; // reserved texts 21 to 28
    CString m_strCustomerNumber;

private:
    void SetDateText(const CString& text);
    void ReadOldPhone(COrderArchive& ar);

    std::vector<CString> m_aPhones;
    std::vector<uint16_t> m_aPhoneKinds;
};

struct CPriceTier {
    uint32_t m_nMinQuantity = 0;
    double m_dPrice = 0.0;
};

class COrderProduct : public CObject {
    VX_DECLARE_RUNTIME(COrderProduct)
public:
    COrderProduct() = default;
    void Serialize(CArchive& ar) override;
    virtual void Serialize(COrderArchive& ar);

    // Base price, replaced by the price of every tier (in stored order) whose
    // minimum is at or below q: the last matching tier wins.
    double UnitPrice(uint32_t q) const;
    double UnitPrice() const { return UnitPrice(m_nQuantity); }
    // UnitPrice(q) x q.
    double LineTotal(uint32_t q) const;
    double LineTotal() const { return LineTotal(m_nQuantity); }

    // Sets the quantity, at most kMaxOrderQuantity.
    void SetQuantity(uint32_t q);

    CString m_strName;
    double m_dBasePrice = 0.0;
    std::vector<CPriceTier> m_aTiers;
    uint32_t m_nQuantity = 0; // 0: not ordered
};

class CShippingMethod : public CObject {
    VX_DECLARE_RUNTIME(CShippingMethod)
public:
    CShippingMethod() = default;
    void Serialize(CArchive& ar) override;
    virtual void Serialize(COrderArchive& ar);

    CString m_strName;
    double m_dPrice = 0.0;
};

class CPaymentMethod : public CObject {
    VX_DECLARE_RUNTIME(CPaymentMethod)
public:
    CPaymentMethod() = default;
    void Serialize(CArchive& ar) override;
    virtual void Serialize(COrderArchive& ar);

    CString m_strName;
    double m_dSurcharge = 0.0;
    uint32_t m_dwCardRequired = 0; // non-zero: card data must be given
};

// The identification record: fields 1 to 3 of the file.
class CDefinitionRecord : public CObject {
    VX_DECLARE_RUNTIME(CDefinitionRecord)
public:
    CDefinitionRecord();
    void Serialize(CArchive& ar) override;
    virtual void Serialize(COrderArchive& ar);

    CString m_strIdentification;
    uint16_t m_wVersion;
    uint16_t m_wSubVersion;
};

extern const char kDefinitionIdentification[]; // "Korvel Cartwise Definition ClassFile"

class COrderDefinition : public CDefinitionRecord {
    VX_DECLARE_RUNTIME(COrderDefinition)
public:
    COrderDefinition();

    // Every field to its default, the customer's choices included.
    void SetDefaults();

    // Reads or writes the fields in file order. When reading stops after
    // fields 1 to 3 unless they are the expected ones. A failed read leaves
    // ar.Failed() set (the document is then only partly read).
    void Serialize(CArchive& ar) override;
    void Serialize(COrderArchive& ar) override;

    // ---- totals (amounts are IEEE doubles, no rounding) -------------------
    double GoodsTotal() const;
    double TotalWithShipping() const;
    double TotalWithPayment() const;
    double TaxAmount() const;
    double GrandTotal() const;
    bool AnySurcharge() const;
    bool AnyCardRequired() const;

    // The chosen method, or NULL when the index names none.
    const CShippingMethod* ChosenShipping() const;
    const CPaymentMethod* ChosenPayment() const;
    // The chosen card name, "" when the index names none.
    CString ChosenCardName() const;

    // FormatMoney with the definition's symbol, position and decimals.
    CString FormatAmount(double value) const;

    // ---- checks ------------------------------------------------------------
    // Name, first name, street, postal code and city all given.
    bool IsCustomerComplete() const;
    // Card data plausible (or not required by the chosen method).
    bool IsCardDataValid() const;
    // IsCardDataValid, then IsCustomerComplete.
    bool IsOrderComplete() const;

    // ---- file fields (4 to 31) ---------------------------------------------
    uint32_t m_dwReserved4;
    uint32_t m_dwValid;        // non-zero: a usable definition
    uint32_t m_dwReserved6;
    CString m_strWelcomeText;
    CString m_strProductsText;
    CString m_strDeliveryText;
    CString m_strPaymentText;
    CString m_strCustomerText;
    CString m_strFinishText;
    CString m_strReserved13;
    CString m_strCurrencySymbol;
    uint32_t m_dwSymbolPosition; // 1 before, 0 after, else none
    uint8_t m_nDecimals;
    std::vector<COrderProduct> m_aProducts;
    std::vector<CShippingMethod> m_aShipping;
    std::vector<CPaymentMethod> m_aPayment;
    std::vector<CString> m_aCardNames;
    double m_dFreeShippingFrom; // 0: shipping is always charged
    uint32_t m_dwTaxOffered;
    CString m_strTaxChoiceLabel;
    CString m_strTaxLineLabel;
    double m_dTaxRate; // percent
    uint32_t m_dwTaxApplied; // also the customer's choice on the payment page
    uint32_t m_dwCommentsOffered;       // 1: comments field shown
    uint32_t m_dwCustomerNumberOffered; // 1: customer-number field shown
    CContactRecord m_vendor;
    uint32_t m_dwReserved30;
    CString m_strTitlePicture;

    // ---- the customer's choices (not in the file) ---------------------------
    int m_nChosenShipping;
    int m_nChosenPayment;
    int m_nChosenCardName; // -1: none
    CString m_strCardHolder;
    CString m_strCardValidUntil;
    CString m_strCardNumber;
    CContactRecord m_customer;
    CString m_strOrderText; // built by BuildOrderText
};

// Reads a whole definition from an archive: CARTWISE_LOADED, or
// CARTWISE_NOTVALID when the header is not the expected one, the valid flag
// is 0, or the content is short or impossible. On any failure the document
// is put back to its defaults (valid flag 0).
int ReadDefinition(CArchive& ar, COrderDefinition& def);
// Reads from bytes in memory, the same way.
int ReadDefinition(const void* pData, uint32_t nSize, COrderDefinition& def);
// Opens pszPath for reading and reads it: CARTWISE_CANNOTOPEN when it cannot
// be opened, else the result of ReadDefinition.
int LoadDefinition(const char* pszPath, COrderDefinition& def);

// Writes a definition in the same layout (contact schema 103); the order
// program never writes one, the test fixtures and seeds do. false when the
// archive refused bytes.
bool WriteDefinition(CArchive& ar, COrderDefinition& def);
std::vector<uint8_t> WriteDefinitionBytes(COrderDefinition& def);
