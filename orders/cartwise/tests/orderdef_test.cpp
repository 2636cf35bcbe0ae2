// The order definition file: its layout byte for byte, the reader's
// refusals (header, valid flag, short or impossible content), the older
// contact layouts and the contact record's operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/tests/orderfixtures.h"
#include "testing/tempfolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An empty vector is passed on with length 0, the first case of the truncation test.
int Read(const Bytes& b, COrderDefinition& d) { return ReadDefinition(b.data(), static_cast<uint32_t>(b.size()), d); }

// The bytes one string is written as.
Bytes StringBytes(const CString& s)
{
    CMemFile file;
    {
        // CArchive collects output in its own buffer, so the bytes are complete in the memory file
        // only after Close. The inner scope also ends the archive before the file's data is taken.
        CArchive ar(&file, CArchive::store);
        COrderArchive oa(ar);
        oa.WriteString(s);
        EXPECT_FALSE(oa.Failed());
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

CString ReadOneString(const Bytes& b, bool& bFailed)
{
    // The const_cast is needed because CMemFile takes a non-const buffer; the archive is opened
    // for loading, so the bytes are only read.
    CMemFile file(const_cast<uint8_t*>(b.data()), static_cast<unsigned>(b.size()));
    CArchive ar(&file, CArchive::load);
    COrderArchive oa(ar);
    CString s = oa.ReadString();
    bFailed = oa.Failed();
    return s;
}

// What a refused read must leave behind. Several of these defaults are not zero (2 decimals,
// comments offered, kind 3), so an object that was merely zeroed would not pass.
void ExpectDefaults(const COrderDefinition& d)
{
    EXPECT_EQ(0u, d.m_dwValid);
    EXPECT_TRUE(d.m_strWelcomeText.IsEmpty());
    EXPECT_TRUE(d.m_aProducts.empty());
    EXPECT_EQ(2, d.m_nDecimals);
    EXPECT_EQ(1u, d.m_dwCommentsOffered);
    EXPECT_EQ(3, d.m_vendor.m_wKindCode);
}

} // namespace

// The writer lays a document out exactly as a hand-built file (every empty
// list, card names, phones and e-mail addresses included, with its full
// four-byte count).
TEST(OrderDefinitionFile, EmptyDefinitionLayoutByteForByte)
{
    COrderDefinition d;
    d.m_dwValid = 1;
    // A fixed time that must equal the one in the fixture's contact, or the byte comparison fails.
    d.m_vendor.m_created = CContactTime{2001, 2, 3, 4, 5, 6};
    d.m_vendor.m_wKindCode = 3;
    const Bytes expected = DefinitionWithVendor(EmptyContact103(3)).Bytes();
    EXPECT_EQ(expected, WriteDefinitionBytes(d));

    COrderDefinition r;
    ASSERT_EQ(CARTWISE_LOADED, Read(expected, r));
    EXPECT_EQ(2001u, r.m_vendor.m_created.m_nYear);
    EXPECT_EQ(6u, r.m_vendor.m_created.m_nSecond);
    EXPECT_EQ(3, r.m_vendor.m_wKindCode);
}

TEST(OrderDefinitionFile, SampleRoundTripsAndKeepsEveryField)
{
    COrderDefinition d = SampleDefinition();
    const Bytes written = WriteDefinitionBytes(d);
    ASSERT_FALSE(written.empty());
    COrderDefinition r;
    ASSERT_EQ(CARTWISE_LOADED, Read(written, r));
    // Writing the loaded definition again shows up a stored field that the reader drops or alters.
    // A field that the writer itself leaves out would escape this comparison, hence the single
    // values below.
    EXPECT_EQ(written, WriteDefinitionBytes(r));

    EXPECT_STREQ("Willkommen", r.m_strWelcomeText);
    EXPECT_STREQ(" EUR", r.m_strCurrencySymbol);
    ASSERT_EQ(2u, r.m_aProducts.size());
    // Asserted and not just expected, because the next lines index into the list.
    ASSERT_EQ(2u, r.m_aProducts[0].m_aTiers.size());
    EXPECT_EQ(10u, r.m_aProducts[0].m_aTiers[1].m_nMinQuantity);
    EXPECT_EQ(40.0, r.m_aProducts[0].m_aTiers[1].m_dPrice);
    EXPECT_EQ(2u, r.m_aProducts[0].m_nQuantity);
    ASSERT_EQ(2u, r.m_aPayment.size());
    EXPECT_EQ(1u, r.m_aPayment[1].m_dwCardRequired);
    EXPECT_EQ(2.5, r.m_aPayment[1].m_dSurcharge);
    ASSERT_EQ(2u, r.m_aCardNames.size());
    EXPECT_STREQ("Eurocard", r.m_aCardNames[1]);
    EXPECT_EQ(16.0, r.m_dTaxRate);
    EXPECT_EQ(0u, r.m_dwCustomerNumberOffered);
    EXPECT_STREQ("040 124", r.m_vendor.Fax());
    EXPECT_STREQ("info@korvel.example", r.m_vendor.FirstEmail());
    EXPECT_STREQ("title.bmp", r.m_strTitlePicture);
    // The customer's choices are not in the file.
    EXPECT_EQ(0, r.m_nChosenShipping);
    EXPECT_TRUE(r.m_customer.FullName().IsEmpty());
}

// Lengths up to 254 take one byte. From 255 on, 0xFF comes first and a 16-bit length follows, up
// to 0xFFFD. 0xFFFE is the UTF-16 mark, so a string of that length already needs the long form:
// 0xFF, 0xFFFF and 32 bits. 70000 is 0x00011170, stored low byte first as 70 11 01 00.
TEST(OrderDefinitionFile, StringLengthPrefixes)
{
    struct Case {
        int n;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::string text(static_cast<size_t>(c.n), 'x');
        const Bytes b = StringBytes(CString(text.c_str()));
        // Checked first, so the iterators in the next line stay inside the vector.
        ASSERT_EQ(c.prefix.size() + text.size(), b.size());
        EXPECT_EQ(c.prefix, Bytes(b.begin(), b.begin() + static_cast<long>(c.prefix.size())));
        // Starts as true, so the check below passes only if the read really reports success.
        bool bFailed = true;
        EXPECT_EQ(c.n, ReadOneString(b, bFailed).GetLength());
        EXPECT_FALSE(bFailed);
    }
}

TEST(OrderDefinitionFile, Utf16StringsBecomeTheProgramsCodePage)
{
    // "Grüße €" and a character the code page lacks, behind the UTF-16 mark.
    const uint16_t text[] = {'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC, 0x4E2D};
    CDefBytes b;
    // The 8 counts 16-bit units, not bytes: 16 bytes of text follow the mark and the length.
    b.Byte(0xFF).Word(0xFFFE).Byte(8);
    for (uint16_t c : text)
        b.Word(c);
    bool bFailed = true;
    // The euro sign becomes the single byte 0x80, and the last character, which the code page
    // lacks, becomes a question mark.
    EXPECT_STREQ("Gr\xFC\xDF" "e \x80?", ReadOneString(b.Bytes(), bFailed));
    EXPECT_FALSE(bFailed);

    // The long form of the second prefix, and a second mark (refused).
    CDefBytes l;
    // After the mark the length prefix starts afresh. A 2 would fit one byte, but the reader also
    // takes the longer form.
    l.Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(2).Word('o').Word('k');
    EXPECT_STREQ("ok", ReadOneString(l.Bytes(), bFailed));
    EXPECT_FALSE(bFailed);
    CDefBytes twice;
    // Here a second mark stands where the length should be.
    twice.Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFE).Byte(0);
    ReadOneString(twice.Bytes(), bFailed);
    EXPECT_TRUE(bFailed);
}

// Each case differs from a good file in one header field alone, while the body behind it stays
// complete, so the refusal can only come from the header.
TEST(OrderDefinitionFile, RefusedHeadersLeaveTheDefaults)
{
    struct Case {
        const char* what;
        std::string id;
        uint16_t version, sub;
    } cases[] = {
        {"letter case", "Korvel Cartwise Definition Classfile", 1, 0},
        {"other text", "Korvel Cartwise Definition ClassFile ", 1, 0},
        {"version", "Korvel Cartwise Definition ClassFile", 2, 0},
        {"sub-version", "Korvel Cartwise Definition ClassFile", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDefBytes b;
        b.Str(c.id).Word(c.version).Word(c.sub).Cat(EmptyDefinitionBody()).Cat(EmptyContact103(3)).Dword(0).Str("");
        COrderDefinition d;
        // A value from before the call, which shows that a refused read resets the object and does
        // not just leave it untouched.
        d.m_strWelcomeText = "stale";
        EXPECT_EQ(CARTWISE_NOTVALID, Read(b.Bytes(), d));
        ExpectDefaults(d);
    }
}

// The writer stores the flag as it stands, so a complete file can be made whose only defect is the
// 0.
TEST(OrderDefinitionFile, ValidFlagZeroIsRefused)
{
    COrderDefinition d = SampleDefinition();
    d.m_dwValid = 0;
    COrderDefinition r;
    EXPECT_EQ(CARTWISE_NOTVALID, Read(WriteDefinitionBytes(d), r));
    ExpectDefaults(r);
}

// Every file cut short is refused, whatever field it ends in.
TEST(OrderDefinitionFile, EveryTruncationIsRefused)
{
    COrderDefinition d = SampleDefinition();
    const Bytes full = WriteDefinitionBytes(d);
    // Runs from the empty file to the one that lacks just its last byte. The assertions stop at
    // the first cut that loads, so the log names one position and not thousands.
    for (size_t n = 0; n < full.size(); ++n) {
        COrderDefinition r;
        const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        ASSERT_EQ(CARTWISE_NOTVALID, Read(cut, r)) << "cut at " << n;
        ASSERT_EQ(0u, r.m_dwValid);
    }
    COrderDefinition r;
    // The counter-check: a reader that refused everything would also pass the loop above.
    EXPECT_EQ(CARTWISE_LOADED, Read(full, r));
}

// Counts and lengths larger than the file are refused before anything is
// made for them.
TEST(OrderDefinitionFile, ImpossibleCountsAndLengthsAreRefused)
{
    CDefBytes products;
    products.Header().Dword(0).Dword(1).Dword(0);
    for (int i = 0; i < 8; ++i)
        products.Str("");
    // The fields before it are well formed, so the reader gets as far as the product count, which
    // claims 4294967295 products with no bytes behind it.
    products.Dword(0).Byte(2).Dword(0xFFFFFFFFu);
    COrderDefinition d;
    EXPECT_EQ(CARTWISE_NOTVALID, Read(products.Bytes(), d));

    CDefBytes text;
    // A string in the long form that claims 0xFFFFFFF0 bytes where three follow.
    text.Header().Dword(0).Dword(1).Dword(0).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFF0u).Raw("abc");
    EXPECT_EQ(CARTWISE_NOTVALID, Read(text.Bytes(), d));

    CDefBytes wide;
    // The length counts 16-bit units. Doubled in 32 bits, 0x80000001 wraps to 2, so a size check
    // done in that width would see a tiny string.
    wide.Header().Dword(0).Dword(1).Dword(0).Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0x80000001u);
    EXPECT_EQ(CARTWISE_NOTVALID, Read(wide.Bytes(), d));

    // A count that fits the bytes left but whose elements do not.
    CDefBytes tiers;
    tiers.Header().Dword(0).Dword(1).Dword(0);
    for (int i = 0; i < 8; ++i)
        tiers.Str("");
    // Three tiers are announced but one follows. A tier takes 12 bytes, a 32-bit quantity and a
    // double, so the count 3 is smaller than the 12 bytes left, and the shortage shows only when
    // the second tier is read.
    tiers.Dword(0).Byte(2).Dword(1).Str("p").Double(1.0).Dword(3).Dword(1).Double(2.0);
    EXPECT_EQ(CARTWISE_NOTVALID, Read(tiers.Bytes(), d));
}

// Numbers and kinds are stored as two lists, each with its own count, and belong together by
// position. With two numbers and one kind the second number would have no kind, so the file is
// refused and no phone is kept.
TEST(OrderDefinitionFile, PhoneListsOfDifferentLengthsAreRefused)
{
    CDefBytes vendor;
    vendor.Dword(103).Dword(0).Word(0).Word(3).Str("");
    vendor.Dword(2001).Dword(2).Dword(3).Dword(4).Dword(5).Dword(6);
    vendor.Str("").Str("").Str("").Str("").Dword(0).Dword(1998).Dword(1).Dword(1);
    for (int i = 0; i < 5; ++i)
        vendor.Str("");
    vendor.Dword(2).Str("1").Str("2").Dword(1).Word(30).Dword(0); // two numbers, one kind
    for (int i = 0; i < 9; ++i)
        vendor.Str("");
    COrderDefinition d;
    EXPECT_EQ(CARTWISE_NOTVALID, Read(DefinitionWithVendor(vendor).Bytes(), d));
    EXPECT_EQ(0, d.m_vendor.GetPhoneCount());
}

TEST(OrderDefinitionFile, NonFiniteAmountsAreRefused)
{
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double v : bad) {
        COrderDefinition d = SampleDefinition();
        // The writer stores the value unchanged, so the refusal tested here is the reader's.
        d.m_aShipping[1].m_dPrice = v;
        COrderDefinition r;
        EXPECT_EQ(CARTWISE_NOTVALID, Read(WriteDefinitionBytes(d), r));
        // Built anew, so the price set above is gone and the tax rate is the only bad amount.
        d = SampleDefinition();
        d.m_dTaxRate = v;
        EXPECT_EQ(CARTWISE_NOTVALID, Read(WriteDefinitionBytes(d), r));
    }
}

// Unlike a bad count, an excessive preset quantity does not refuse the file: 0xFFFFFFFF is cut to
// kMaxOrderQuantity and loading succeeds.
TEST(OrderDefinitionFile, PresetQuantitiesAreBounded)
{
    COrderDefinition d = SampleDefinition();
    d.m_aProducts[0].m_nQuantity = 0xFFFFFFFFu;
    COrderDefinition r;
    ASSERT_EQ(CARTWISE_LOADED, Read(WriteDefinitionBytes(d), r));
    EXPECT_EQ(kMaxOrderQuantity, r.m_aProducts[0].m_nQuantity);
}

TEST(OrderDefinitionFile, LoadFromDisk)
{
    CTempFolder tmp("cartwise");
    ASSERT_TRUE(tmp.Ok());
    COrderDefinition d = SampleDefinition();
    const Bytes b = WriteDefinitionBytes(d);
    // The blank and the subfolder in the path are part of the test.
    const std::string path = tmp.File("my order/default.cwz", std::string(b.begin(), b.end()));
    ASSERT_FALSE(path.empty());
    COrderDefinition r;
    EXPECT_EQ(CARTWISE_LOADED, LoadDefinition(path.c_str(), r));
    EXPECT_EQ(2u, r.m_aProducts.size());
    // A missing file has a result code of its own. At this point r still holds the two products
    // loaded before, so the check after it proves that this failure resets the object too.
    EXPECT_EQ(CARTWISE_CANNOTOPEN, LoadDefinition((tmp / "missing.cwz").c_str(), r));
    ExpectDefaults(r);
}

// ---- older contact layouts --------------------------------------------------

TEST(OrderContactRecord, Schema102)
{
    CDefBytes v;
    v.Dword(102).Dword(77).Word(5).Dword(0); // time 0: 1970-01-01 in local time
    v.Str("Name").Str("Vorname").Str("Notiz").Str("5.7.98");
    v.Str("Weg 1").Str("12345").Str("Ort").Str("Land A").Str("DE");
    // This layout has six phone strings without a count or kinds. Empty ones keep their place, so
    // the record gets six entries of kind 0 and "t6" has index 5.
    for (const char* p : {"t1", "t2", "", "", "", "t6"})
        v.Str(p);
    v.Dword(2).Str("a@x").Str("b@x").Str("r21").Str("r22").Str("r23").Str("r24").Str("K-9");
    COrderDefinition d;
    ASSERT_EQ(CARTWISE_LOADED, Read(DefinitionWithVendor(v).Bytes(), d));
    const CContactRecord& c = d.m_vendor;
    // The 5 written after the 77 is not taken as the kind code; the field becomes 0 and not the
    // default 3.
    EXPECT_EQ(0, c.m_wKindCode);
    EXPECT_EQ(77u, c.m_dwReserved2);
    EXPECT_STREQ("Vorname", c.m_strFirstName);
    EXPECT_STREQ("Notiz", c.m_strNotes);
    EXPECT_EQ(1u, c.m_dwDateGiven);
    // The date is stored as text in the order day, month, year: "5.7.98" gives 5 July, and the
    // two-digit 98 becomes 1998.
    EXPECT_EQ(1998u, c.m_nDateYear);
    EXPECT_EQ(7u, c.m_nDateMonth);
    EXPECT_EQ(5u, c.m_nDateDay);
    EXPECT_STREQ("DE", c.m_strCountry);
    ASSERT_EQ(6, c.GetPhoneCount());
    EXPECT_STREQ("t6", c.GetPhoneNumber(5));
    EXPECT_EQ(0, c.GetPhoneKind(5));
    // Kind 0 counts as a phone number but not as a fax number, so the first entry is found here
    // and Fax stays empty.
    EXPECT_STREQ("t1", c.Phone());
    EXPECT_TRUE(c.Fax().IsEmpty());
    ASSERT_EQ(2u, c.m_aEmails.size());
    EXPECT_STREQ("r21", c.m_strReserved[0]);
    EXPECT_STREQ("r24", c.m_strReserved[3]);
    EXPECT_STREQ("K-9", c.m_strCustomerNumber);
    // Time 0 is read as local time: west of Greenwich it still falls on 31 December 1969, so both
    // years are accepted.
    EXPECT_GE(c.m_created.m_nYear, 1969u);
    EXPECT_LE(c.m_created.m_nYear, 1970u);
}

TEST(OrderContactRecord, Schema101HasExactlyOneEmail)
{
    CDefBytes v;
    v.Dword(101).Dword(0).Word(0).Str("r5").Dword(86400 * 365);
    // "-" is not a date, so the record is marked as having none and keeps the default date, 1
    // January 1998.
    v.Str("Name").Str("Vorname").Str("").Str("-");
    for (int i = 0; i < 5; ++i)
        v.Str("");
    for (int i = 0; i < 6; ++i)
        v.Str("");
    // One address stands here without a count, where schema 102 has a count and a list. A reader
    // expecting the count would take string bytes for a number and lose its place.
    v.Str("mail@x").Str("r21").Str("r22").Str("r23").Str("r24").Str("");
    COrderDefinition d;
    ASSERT_EQ(CARTWISE_LOADED, Read(DefinitionWithVendor(v).Bytes(), d));
    const CContactRecord& c = d.m_vendor;
    ASSERT_EQ(1u, c.m_aEmails.size());
    EXPECT_STREQ("mail@x", c.FirstEmail());
    EXPECT_STREQ("r21", c.m_strReserved[0]);
    EXPECT_STREQ("r5", c.m_strReserved5);
    EXPECT_EQ(0u, c.m_dwDateGiven);
    EXPECT_EQ(1998u, c.m_nDateYear);
    EXPECT_EQ(1u, c.m_nDateMonth);
    EXPECT_EQ(1u, c.m_nDateDay);
}

TEST(OrderContactRecord, OldestSchema)
{
    CDefBytes v;
    // The record starts with 42, which is none of the schema numbers 101 to 103, so it is read in
    // the oldest layout and the number itself ends up in m_dwReserved2.
    v.Dword(42).Byte(0xAA).Str("Name").Str("Vorname").Str("").Str("1.12.2003");
    v.Str("Weg").Str("123").Str("Ort").Str("p1").Str("p2").Str("p3").Str("m@x");
    v.Str("r23").Str("r24").Str("KN");
    COrderDefinition d;
    ASSERT_EQ(CARTWISE_LOADED, Read(DefinitionWithVendor(v).Bytes(), d));
    const CContactRecord& c = d.m_vendor;
    // The schema is raised to the current 103 on loading, so writing the record later uses the
    // current layout.
    EXPECT_EQ(103u, c.m_dwSchema);
    EXPECT_EQ(42u, c.m_dwReserved2);
    EXPECT_EQ(0, c.m_wKindCode);
    EXPECT_EQ(3, c.GetPhoneCount());
    ASSERT_EQ(1u, c.m_aEmails.size());
    // The single address is kept twice, as the first e-mail entry and in the first reserved
    // string.
    EXPECT_STREQ("m@x", c.m_strReserved[0]);
    EXPECT_EQ(2003u, c.m_nDateYear);
    EXPECT_EQ(12u, c.m_nDateMonth);
    EXPECT_EQ(1u, c.m_nDateDay);
    EXPECT_STREQ("KN", c.m_strCustomerNumber);
    // Written back, the record has the current layout and reads the same.
    COrderDefinition r;
    ASSERT_EQ(CARTWISE_LOADED, Read(WriteDefinitionBytes(d), r));
    EXPECT_STREQ("m@x", r.m_vendor.FirstEmail());
    EXPECT_EQ(3, r.m_vendor.GetPhoneCount());
}

// ---- contact operations ------------------------------------------------------

TEST(OrderContactRecord, FullNameBothWays)
{
    struct Case {
        const char* first;
        const char* name;
        const char* full;
    } cases[] = {{"Erika", "Muster", "Erika Muster"}, {"", "Muster", "Muster"}, {"Erika", "", "Erika"}, {"", "", ""}};
    // An empty part must not leave a blank before or after the other one.
    for (const Case& c : cases) {
        CContactRecord r;
        r.m_strFirstName = c.first;
        r.m_strName = c.name;
        EXPECT_STREQ(c.full, r.FullName());
    }

    CContactRecord r;
    // The split is at the last blank, so several first names stay together.
    r.SetFullName("Anna Maria Muster");
    EXPECT_STREQ("Anna Maria", r.m_strFirstName);
    EXPECT_STREQ("Muster", r.m_strName);
    // Without a blank the text is taken as the surname alone, and the first name from the call
    // before remains.
    r.SetFullName("Schmidt");
    EXPECT_STREQ("Anna Maria", r.m_strFirstName); // unchanged
    EXPECT_STREQ("Schmidt", r.m_strName);
    // The text is not trimmed: the trailing blank is the last one, so "Ende" becomes the first
    // name and the surname is emptied.
    r.SetFullName("Ende ");
    EXPECT_STREQ("Ende", r.m_strFirstName);
    EXPECT_TRUE(r.m_strName.IsEmpty());
}

TEST(OrderContactRecord, PhoneFaxAndEmail)
{
    CContactRecord r;
    EXPECT_TRUE(r.Phone().IsEmpty());
    EXPECT_TRUE(r.Fax().IsEmpty());
    EXPECT_TRUE(r.FirstEmail().IsEmpty());
    // The order matters. Phone must pass over the kinds 39 and 40 to reach 29, and with two fax
    // entries, 39 and 30, Fax returns the one added first.
    r.AddPhone("fax1", 39);
    r.AddPhone("other", 40);
    r.AddPhone("tel1", 29);
    r.AddPhone("fax2", 30);
    EXPECT_STREQ("tel1", r.Phone());
    EXPECT_STREQ("fax1", r.Fax());
    r.ClearPhones();
    EXPECT_EQ(0, r.GetPhoneCount());
    EXPECT_TRUE(r.Fax().IsEmpty());
}
