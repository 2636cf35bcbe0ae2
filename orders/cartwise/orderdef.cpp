/*
 * Turns an order definition into a little-endian byte stream and back, and converts older contact
 * layouts while loading. COrderArchive wraps a CArchive and handles numbers, strings and counted
 * lists; the records' Serialize methods build on it, and their storing and loading branches must
 * name the same fields in the same order. Errors travel in the archive's failed flag, not in
 * return values: once it is set, reads give zeros and empty strings, so a record can run to its
 * end and the flag is looked at afterwards. ReadDefinition and WriteDefinition do that at the top,
 * and a definition that did not load completely is replaced by the defaults.
 */
#include "orders/cartwise/orderdef.h"

#include <cmath>
#include <cstring>
#include <string>

#include "orders/cartwise/ordertext.h"

// Written at the start of a definition and compared in full when loading, so a change to even one
// character makes existing files unreadable.
const char kDefinitionIdentification[] = "Korvel Cartwise Definition ClassFile";

namespace {

// The smallest size of one element of each list in the file.
const uint32_t kMinString = 1;
const uint32_t kMinWord = 2;
// The minimum quantity (DWORD) and the price (double).
const uint32_t kMinTier = 4 + 8;
// The length byte of an empty name, the base price, the tier count and the quantity: 17 bytes.
// These minimums must not exceed what the matching Serialize can really write, or ReadCount would
// refuse good files.
const uint32_t kMinProduct = 1 + 8 + 4 + 4;
const uint32_t kMinShipping = 1 + 8;
const uint32_t kMinPayment = 1 + 8 + 4;

// Strings are read in pieces of this size, so a length the file does not
// hold costs no more memory than the bytes that are there.
const uint32_t kReadChunk = 4096;

// tm_year counts from 1900 and tm_mon from 0, hence the two offsets. If the local time cannot be
// had, the result keeps the values CContactTime starts with.
CContactTime Now()
{
    CContactTime t;
    std::time_t now = std::time(nullptr);
    if (const std::tm* tm = std::localtime(&now)) {
        t.m_nYear = static_cast<uint32_t>(tm->tm_year + 1900);
        t.m_nMonth = static_cast<uint32_t>(tm->tm_mon + 1);
        t.m_nDay = static_cast<uint32_t>(tm->tm_mday);
        t.m_nHour = static_cast<uint32_t>(tm->tm_hour);
        t.m_nMinute = static_cast<uint32_t>(tm->tm_min);
        t.m_nSecond = static_cast<uint32_t>(tm->tm_sec);
    }
    return t;
}

// A raw time value of the file as local date and time; false for values
// before 1970, which the C run-times do not convert alike.
bool TimeToLocal(int32_t value, CContactTime& out)
{
    if (value < 0)
        return false;
    std::time_t t = static_cast<std::time_t>(value);
    const std::tm* tm = std::localtime(&t);
    // out is written only on success, so on false the caller's value stands.
    if (!tm)
        return false;
    out.m_nYear = static_cast<uint32_t>(tm->tm_year + 1900);
    out.m_nMonth = static_cast<uint32_t>(tm->tm_mon + 1);
    out.m_nDay = static_cast<uint32_t>(tm->tm_mday);
    out.m_nHour = static_cast<uint32_t>(tm->tm_hour);
    out.m_nMinute = static_cast<uint32_t>(tm->tm_min);
    out.m_nSecond = static_cast<uint32_t>(tm->tm_sec);
    return true;
}

// An amount of the file: NaN and infinities make the file unusable (they
// could be written neither as money nor compared).
double ReadAmount(COrderArchive& ar)
{
    double v = ar.ReadDouble();
    // A failed read arrives here as 0.0 and passes as finite; the flag it has already set tells
    // the caller.
    if (!std::isfinite(v)) {
        ar.SetFailed();
        return 0.0;
    }
    return v;
}

// Windows-1252 characters 0x80 to 0x9F (0 where the code page has none).
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Below 0x80 and from 0xA0 to 0xFF both character sets agree, so the value is kept. Others are
// looked up by position: 0x2013 stands at index 22 and becomes 0x80 + 22 = 0x96. What the table
// does not hold becomes a question mark, including the control codes 0x80 to 0x9F themselves.
char ToCp1252(uint16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == c && c != 0)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

// nChars counts 16-bit units, low byte first, so pUtf16 must hold twice as many bytes. The result
// has at most nChars characters, fewer when surrogate pairs are joined.
CString Utf16ToAnsi(const uint8_t* pUtf16, uint32_t nChars)
{
    std::string out;
    out.reserve(nChars);
    for (uint32_t i = 0; i < nChars; ++i) {
        uint16_t c = static_cast<uint16_t>(pUtf16[2 * i] | (pUtf16[2 * i + 1] << 8));
        // A complete surrogate pair gives one question mark, not two: D83D DE00 0041 becomes "?A".
        // After a high surrogate without its partner, the next unit is still converted by itself.
        // A high surrogate in last place or a lone low one ends as a question mark through
        // ToCp1252.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < nChars) {
            uint16_t d = static_cast<uint16_t>(pUtf16[2 * i + 2] | (pUtf16[2 * i + 3] << 8));
            if (d >= 0xDC00 && d <= 0xDFFF)
                ++i; // one character outside the code page
            out += '?';
            continue;
        }
        out += ToCp1252(c);
    }
    return CString(out.data(), static_cast<int>(out.size()));
}

// ---- COrderArchive -----------------------------------------------------------

COrderArchive::COrderArchive(CArchive& ar) : m_ar(ar), m_bFailed(false) {}

// A negative remainder is taken as unknown and lets the request pass; ReadRaw then finds the end
// of the data. The size is 64 bits wide so that a DWORD count times an element size cannot wrap.
bool COrderArchive::CanHold(uint64_t nBytes) const
{
    int64_t left = m_ar.GetRemaining();
    return left < 0 || nBytes <= static_cast<uint64_t>(left);
}

// All or nothing: a short read counts as a failure and clears the whole buffer, so callers can
// decode it without testing the result. Reading from a storing archive fails in the same way.
bool COrderArchive::ReadRaw(void* p, uint32_t n)
{
    if (m_bFailed || !IsLoading()) {
        m_bFailed = true;
        std::memset(p, 0, n);
        return false;
    }
    if (m_ar.Read(p, n) != n) {
        m_bFailed = true;
        std::memset(p, 0, n);
        return false;
    }
    return true;
}

void COrderArchive::WriteRaw(const void* p, uint32_t n)
{
    // The tests run from left to right, so nothing more is written after the first failure.
    if (m_bFailed || !IsStoring() || m_ar.Write(p, n) != n)
        m_bFailed = true;
}

uint8_t COrderArchive::ReadByte()
{
    uint8_t b = 0;
    ReadRaw(&b, 1);
    return b;
}

uint16_t COrderArchive::ReadWord()
{
    uint8_t b[2];
    ReadRaw(b, 2);
    // Put together by shifts, so the file's byte order does not depend on the machine: bytes 34 12
    // give 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t COrderArchive::ReadDword()
{
    uint8_t b[4];
    ReadRaw(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

double COrderArchive::ReadDouble()
{
    uint8_t b[8];
    ReadRaw(b, 8);
    uint64_t bits = 0;
    // The last byte is the highest, so the loop runs downwards. The bits are then copied, not
    // converted: 1.0 is stored as six zero bytes, then F0 3F.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

int32_t COrderArchive::ReadTime() { return static_cast<int32_t>(ReadDword()); }

// Reads the prefix, checks the length against what is left, then collects the text. Prefix 05
// means 5 bytes, FF 2C 01 means 300 bytes, and FF FE FF 03 means 3 UTF-16 units, that is 6 bytes.
// UTF-16 text comes back converted to Windows-1252.
CString COrderArchive::ReadString()
{
    // The length prefix: BYTE; 0xFF: WORD; 0xFFFF: DWORD; 0xFFFE: UTF-16,
    // whose length prefix follows in the same form.
    bool bWide = false;
    uint32_t n = 0;
    // Two rounds are enough: the first may meet the UTF-16 mark, the second reads the length
    // behind it. A failed read gives 0 and leaves the loop through the break, to be caught by the
    // test below.
    for (int round = 0; round < 2; ++round) {
        n = ReadByte();
        if (n == 0xFF) {
            n = ReadWord();
            if (n == 0xFFFF) {
                n = ReadDword();
            } else if (n == 0xFFFE) {
                if (bWide) { // a second UTF-16 mark
                    m_bFailed = true;
                    return CString();
                }
                bWide = true;
                continue;
            }
        }
        break;
    }
    if (m_bFailed)
        return CString();
    // Doubled in 64 bits, since a DWORD length of UTF-16 units could wrap in 32.
    const uint64_t nBytes = bWide ? 2ull * n : n;
    // The upper limit is there because the length is handed to CString as an int.
    if (!CanHold(nBytes) || nBytes > 0x7FFFFFFFull) {
        m_bFailed = true;
        return CString();
    }
    std::string bytes;
    uint8_t chunk[kReadChunk];
    uint64_t left = nBytes;
    while (left > 0) {
        uint32_t take = left < kReadChunk ? static_cast<uint32_t>(left) : kReadChunk;
        if (!ReadRaw(chunk, take))
            return CString();
        bytes.append(reinterpret_cast<const char*>(chunk), take);
        left -= take;
    }
    if (bWide)
        return Utf16ToAnsi(reinterpret_cast<const uint8_t*>(bytes.data()), n);
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

// Refuses a count the remaining bytes cannot hold, before a caller loops over it. With 20 bytes
// left and a minimum of 17, a count of 2 would need 34 and fails. Failure returns 0, so the
// callers' loops do not start.
uint32_t COrderArchive::ReadCount(uint32_t nMinElementSize)
{
    uint32_t n = ReadDword();
    if (m_bFailed)
        return 0;
    if (!CanHold(static_cast<uint64_t>(n) * nMinElementSize)) {
        m_bFailed = true;
        return 0;
    }
    return n;
}

void COrderArchive::ReadStringList(std::vector<CString>& list)
{
    list.clear();
    uint32_t n = ReadCount(kMinString);
    for (uint32_t i = 0; i < n && !m_bFailed; ++i) {
        CString s = ReadString();
        // A string cut off by the end of the data is not added; the list keeps just the complete
        // ones.
        if (!m_bFailed)
            list.push_back(s);
    }
}

void COrderArchive::ReadWordList(std::vector<uint16_t>& list)
{
    list.clear();
    uint32_t n = ReadCount(kMinWord);
    for (uint32_t i = 0; i < n && !m_bFailed; ++i) {
        uint16_t w = ReadWord();
        if (!m_bFailed)
            list.push_back(w);
    }
}

void COrderArchive::WriteByte(uint8_t v) { WriteRaw(&v, 1); }

void COrderArchive::WriteWord(uint16_t v)
{
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    WriteRaw(b, 2);
}

void COrderArchive::WriteDword(uint32_t v)
{
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    WriteRaw(b, 4);
}

void COrderArchive::WriteDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(bits >> (8 * i));
    WriteRaw(b, 8);
}

void COrderArchive::WriteTime(int32_t v) { WriteDword(static_cast<uint32_t>(v)); }

// Uses the shortest prefix ReadString understands and never the UTF-16 mark. Lengths equal to a
// mark must take the next longer form: 254 is written as FE, 255 as FF FF 00, and 65534 as FF FF
// FF FE FF 00 00.
void COrderArchive::WriteString(const CString& s)
{
    const uint32_t n = static_cast<uint32_t>(s.GetLength());
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else {
        WriteByte(0xFF);
        if (n < 0xFFFE) {
            WriteWord(static_cast<uint16_t>(n));
        } else {
            WriteWord(0xFFFF);
            WriteDword(n);
        }
    }
    WriteRaw(s.GetString(), n);
}

void COrderArchive::WriteStringList(const std::vector<CString>& list)
{
    WriteDword(static_cast<uint32_t>(list.size()));
    for (const CString& s : list)
        WriteString(s);
}

void COrderArchive::WriteWordList(const std::vector<uint16_t>& list)
{
    WriteDword(static_cast<uint32_t>(list.size()));
    for (uint16_t w : list)
        WriteWord(w);
}

// ---- CContactRecord ------------------------------------------------------------

VX_IMPLEMENT_RUNTIME(CContactRecord, CObject)

CContactRecord::CContactRecord(uint16_t wKindCode) { SetDefaults(wKindCode); }

// Loading relies on this state too: older layouts lack some fields, which then keep the values set
// here.
void CContactRecord::SetDefaults(uint16_t wKindCode)
{
    m_dwSchema = 103;
    m_dwReserved2 = 0;
    m_wReserved3 = 0;
    m_wKindCode = wKindCode;
    m_strReserved5.Empty();
    m_created = Now();
    m_strName.Empty();
    m_strFirstName.Empty();
    m_strReserved9.Empty();
    m_strNotes.Empty();
    // While this is 0, the three date values below are fillers; SetDateText leaves them alone when
    // the text names no date.
    m_dwDateGiven = 0;
    m_nDateYear = 1998;
    m_nDateMonth = 1;
    m_nDateDay = 1;
    m_strStreet.Empty();
    m_strPostalCode.Empty();
    m_strCity.Empty();
    m_strState.Empty();
    m_strCountry.Empty();
    m_aEmails.clear();
    for (CString& s : m_strReserved)
        s.Empty();
    m_strCustomerNumber.Empty();
    m_aPhones.clear();
    m_aPhoneKinds.clear();
}

void CContactRecord::Serialize(CArchive& ar)
{
    // The failed flag lives in this local object and is gone on return. Callers that must know
    // about errors use the COrderArchive overload.
    COrderArchive oa(ar);
    Serialize(oa);
}

// The first DWORD chooses the layout: 103 is the current one, anything else goes to
// LoadOlderVersion. Storing writes 103 whatever m_dwSchema says, so a record loaded from an older
// layout is saved in the current one.
void CContactRecord::Serialize(COrderArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDword(103);
        ar.WriteDword(m_dwReserved2);
        ar.WriteWord(m_wReserved3);
        ar.WriteWord(m_wKindCode);
        ar.WriteString(m_strReserved5);
        ar.WriteDword(m_created.m_nYear);
        ar.WriteDword(m_created.m_nMonth);
        ar.WriteDword(m_created.m_nDay);
        ar.WriteDword(m_created.m_nHour);
        ar.WriteDword(m_created.m_nMinute);
        ar.WriteDword(m_created.m_nSecond);
        ar.WriteString(m_strName);
        ar.WriteString(m_strFirstName);
        ar.WriteString(m_strReserved9);
        ar.WriteString(m_strNotes);
        ar.WriteDword(m_dwDateGiven);
        ar.WriteDword(m_nDateYear);
        ar.WriteDword(m_nDateMonth);
        ar.WriteDword(m_nDateDay);
        ar.WriteString(m_strStreet);
        ar.WriteString(m_strPostalCode);
        ar.WriteString(m_strCity);
        ar.WriteString(m_strState);
        ar.WriteString(m_strCountry);
        ar.WriteStringList(m_aPhones);
        ar.WriteWordList(m_aPhoneKinds);
        ar.WriteStringList(m_aEmails);
        for (const CString& s : m_strReserved)
            ar.WriteString(s);
        ar.WriteString(m_strCustomerNumber);
        return;
    }

    const uint32_t dwFirst = ar.ReadDword();
    if (ar.Failed())
        return;
    if (dwFirst != 103) {
        LoadOlderVersion(ar, dwFirst);
        return;
    }
    m_dwSchema = 103;
    m_dwReserved2 = ar.ReadDword();
    m_wReserved3 = ar.ReadWord();
    m_wKindCode = ar.ReadWord();
    m_strReserved5 = ar.ReadString();
    CContactTime t;
    t.m_nYear = ar.ReadDword();
    t.m_nMonth = ar.ReadDword();
    t.m_nDay = ar.ReadDword();
    t.m_nHour = ar.ReadDword();
    t.m_nMinute = ar.ReadDword();
    t.m_nSecond = ar.ReadDword();
    m_created = t;
    m_strName = ar.ReadString();
    m_strFirstName = ar.ReadString();
    m_strReserved9 = ar.ReadString();
    m_strNotes = ar.ReadString();
    m_dwDateGiven = ar.ReadDword();
    m_nDateYear = ar.ReadDword();
    m_nDateMonth = ar.ReadDword();
    m_nDateDay = ar.ReadDword();
    m_strStreet = ar.ReadString();
    m_strPostalCode = ar.ReadString();
    m_strCity = ar.ReadString();
    m_strState = ar.ReadString();
    m_strCountry = ar.ReadString();
    ar.ReadStringList(m_aPhones);
    ar.ReadWordList(m_aPhoneKinds);
    // Every number has its kind: lists of different lengths are damage.
    if (m_aPhones.size() != m_aPhoneKinds.size()) {
        // Phone and Fax use one index for both lists, so neither may stay without the other.
        ar.SetFailed();
        m_aPhones.clear();
        m_aPhoneKinds.clear();
    }
    ar.ReadStringList(m_aEmails);
    for (CString& s : m_strReserved)
        s = ar.ReadString();
    m_strCustomerNumber = ar.ReadString();
}

// The older layouts store no kind with a number, so each gets the same one. An empty number is
// added as well.
void CContactRecord::ReadOldPhone(COrderArchive& ar)
{
    CString s = ar.ReadString();
    if (!ar.Failed())
        AddPhone(s, kPhoneKindPhone);
}

// Takes day.month.year: "24.12.98" gives day 24, month 12 and year 1998. An empty text, "?" and
// "-" mean that no date was given.
void CContactRecord::SetDateText(const CString& text)
{
    if (text.IsEmpty() || text == "?" || text == "-") {
        m_dwDateGiven = 0;
        return;
    }
    const char* p = text.GetString();
    const char* dot1 = std::strchr(p, '.');
    // Without a dot the whole text is the day, and month and year stay empty.
    CString day = dot1 ? CString(p, static_cast<int>(dot1 - p)) : CString(p);
    CString month, year;
    if (dot1) {
        const char* rest = dot1 + 1;
        const char* dot2 = std::strchr(rest, '.');
        month = dot2 ? CString(rest, static_cast<int>(dot2 - rest)) : CString(rest);
        if (dot2)
            year = CString(dot2 + 1);
    }
    int y = ParseSignedInt(year);
    // Years below 100 belong to the 1900s: 98 becomes 1998 and 5 becomes 1905, while 2001 stays as
    // it is.
    if (y < 100)
        y += 1900;
    m_dwDateGiven = 1;
    m_nDateDay = static_cast<uint32_t>(ParseSignedInt(day));
    m_nDateMonth = static_cast<uint32_t>(ParseSignedInt(month));
    m_nDateYear = static_cast<uint32_t>(y);
}

// Reads three older layouts. 101 has m_strReserved5 and one e-mail address, 102 has a list of
// addresses and no m_strReserved5, and any other first value means the oldest layout, with three
// phone numbers and neither state nor country. Phone numbers are appended, so the phone lists must
// be empty on entry, as they are after SetDefaults.
void CContactRecord::LoadOlderVersion(COrderArchive& ar, uint32_t dwFirst)
{
    m_wKindCode = 0;
    if (dwFirst == 102 || dwFirst == 101) {
        m_dwSchema = dwFirst;
        m_dwReserved2 = ar.ReadDword();
        m_wReserved3 = ar.ReadWord();
        if (dwFirst == 101)
            m_strReserved5 = ar.ReadString();
        CContactTime t;
        // The order matters: ReadTime must run first, to move past the value and to set the flag.
        // A failed read gives 0, which is a valid time in 1970, so only the flag keeps it out of
        // m_created.
        if (TimeToLocal(ar.ReadTime(), t) && !ar.Failed())
            m_created = t;
        m_strName = ar.ReadString();
        m_strFirstName = ar.ReadString();
        m_strNotes = ar.ReadString();
        SetDateText(ar.ReadString());
        m_strStreet = ar.ReadString();
        m_strPostalCode = ar.ReadString();
        m_strCity = ar.ReadString();
        m_strState = ar.ReadString();
        m_strCountry = ar.ReadString();
        for (int i = 0; i < 6; ++i)
            ReadOldPhone(ar);
        if (dwFirst == 102) {
            ar.ReadStringList(m_aEmails);
            m_strReserved[0] = ar.ReadString();
        } else {
            CString email = ar.ReadString();
            m_aEmails.clear();
            m_aEmails.push_back(email);
            m_strReserved[0] = email;
            m_strReserved[0] = ar.ReadString();
        }
        m_strReserved[1] = ar.ReadString();
    } else {
        // The oldest layout has no layout number, so the DWORD already read is its first field and
        // must not be lost.
        m_dwReserved2 = dwFirst;
        m_dwSchema = 103;
        // Read and dropped, so that the name after it starts at the right byte.
        ar.ReadByte();
        m_strName = ar.ReadString();
        m_strFirstName = ar.ReadString();
        m_strNotes = ar.ReadString();
        SetDateText(ar.ReadString());
        m_strStreet = ar.ReadString();
        m_strPostalCode = ar.ReadString();
        m_strCity = ar.ReadString();
        for (int i = 0; i < 3; ++i)
            ReadOldPhone(ar);
        CString email = ar.ReadString();
        m_strReserved[0] = email;
        m_aEmails.clear();
        m_aEmails.push_back(email);
    }
    // The older layouts all end with these three strings. In the oldest one m_strReserved[1] is
    // not stored and keeps its value.
    m_strReserved[2] = ar.ReadString();
    m_strReserved[3] = ar.ReadString();
    m_strCustomerNumber = ar.ReadString();
}

CString CContactRecord::FullName() const
{
    CString s = m_strFirstName;
    // The blank goes in only between two names, so a lone first name or surname gets none at its
    // edge.
    if (!m_strFirstName.IsEmpty() && !m_strName.IsEmpty())
        s += ' ';
    s += m_strName;
    return s;
}

// Splits at the last blank: "Anna Maria Berg" gives the first name "Anna Maria" and the name
// "Berg". Null is treated as an empty text.
void CContactRecord::SetFullName(const char* pszText)
{
    const char* p = pszText ? pszText : "";
    const char* blank = std::strrchr(p, ' ');
    if (!blank) {
        m_strName = p;
        return;
    }
    m_strName = CString(blank + 1);
    m_strFirstName = CString(p, static_cast<int>(blank - p));
}

// The first number of a kind from 0 to 29, in list order, or an empty string if there is none.
// Testing both sizes keeps the index inside both lists.
CString CContactRecord::Phone() const
{
    for (size_t i = 0; i < m_aPhones.size() && i < m_aPhoneKinds.size(); ++i) {
        if (m_aPhoneKinds[i] <= 29)
            return m_aPhones[i];
    }
    return CString();
}

// Kinds 30 to 39 count here; from 40 on a number is found by neither Phone nor Fax.
CString CContactRecord::Fax() const
{
    for (size_t i = 0; i < m_aPhones.size() && i < m_aPhoneKinds.size(); ++i) {
        if (m_aPhoneKinds[i] >= 30 && m_aPhoneKinds[i] <= 39)
            return m_aPhones[i];
    }
    return CString();
}

CString CContactRecord::FirstEmail() const
{
    return m_aEmails.empty() ? CString() : m_aEmails.front();
}

// Adds to both lists together. Serialize refuses a record whose lists differ in length, so numbers
// should not be added any other way.
void CContactRecord::AddPhone(const char* pszNumber, uint16_t wKind)
{
    m_aPhones.push_back(CString(pszNumber));
    m_aPhoneKinds.push_back(wKind);
}

void CContactRecord::ClearPhones()
{
    m_aPhones.clear();
    m_aPhoneKinds.clear();
}

// ---- products and methods -----------------------------------------------------

VX_IMPLEMENT_RUNTIME(COrderProduct, CObject)
VX_IMPLEMENT_RUNTIME(CShippingMethod, CObject)
VX_IMPLEMENT_RUNTIME(CPaymentMethod, CObject)

void COrderProduct::Serialize(CArchive& ar)
{
    COrderArchive oa(ar);
    Serialize(oa);
}

void COrderProduct::Serialize(COrderArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteDouble(m_dBasePrice);
        ar.WriteDword(static_cast<uint32_t>(m_aTiers.size()));
        for (const CPriceTier& t : m_aTiers) {
            ar.WriteDword(t.m_nMinQuantity);
            ar.WriteDouble(t.m_dPrice);
        }
        ar.WriteDword(m_nQuantity);
        return;
    }
    m_strName = ar.ReadString();
    m_dBasePrice = ReadAmount(ar);
    m_aTiers.clear();
    const uint32_t n = ar.ReadCount(kMinTier);
    for (uint32_t i = 0; i < n && !ar.Failed(); ++i) {
        CPriceTier t;
        t.m_nMinQuantity = ar.ReadDword();
        t.m_dPrice = ReadAmount(ar);
        // A tier enters the list only when both its quantity and its price could be read.
        if (!ar.Failed())
            m_aTiers.push_back(t);
    }
    // Goes through SetQuantity so that a quantity from a file obeys the same limit; a failed read
    // gives 0.
    SetQuantity(ar.ReadDword());
}

// A larger amount is cut to kMaxOrderQuantity, not refused, and the caller is not told.
void COrderProduct::SetQuantity(uint32_t q)
{
    m_nQuantity = q > kMaxOrderQuantity ? kMaxOrderQuantity : q;
}

void CShippingMethod::Serialize(CArchive& ar)
{
    COrderArchive oa(ar);
    Serialize(oa);
}

void CShippingMethod::Serialize(COrderArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteDouble(m_dPrice);
        return;
    }
    m_strName = ar.ReadString();
    m_dPrice = ReadAmount(ar);
}

void CPaymentMethod::Serialize(CArchive& ar)
{
    COrderArchive oa(ar);
    Serialize(oa);
}

void CPaymentMethod::Serialize(COrderArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteDouble(m_dSurcharge);
        ar.WriteDword(m_dwCardRequired);
        return;
    }
    m_strName = ar.ReadString();
    m_dSurcharge = ReadAmount(ar);
    m_dwCardRequired = ar.ReadDword();
}

// ---- the definition ---------------------------------------------------------------

VX_IMPLEMENT_RUNTIME(CDefinitionRecord, CObject)
VX_IMPLEMENT_RUNTIME(COrderDefinition, CDefinitionRecord)

CDefinitionRecord::CDefinitionRecord() : m_wVersion(0), m_wSubVersion(0) {}

void CDefinitionRecord::Serialize(CArchive& ar)
{
    COrderArchive oa(ar);
    Serialize(oa);
}

// Just reads the three header values without judging them; COrderDefinition compares them before
// it goes on.
void CDefinitionRecord::Serialize(COrderArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strIdentification);
        ar.WriteWord(m_wVersion);
        ar.WriteWord(m_wSubVersion);
        return;
    }
    m_strIdentification = ar.ReadString();
    m_wVersion = ar.ReadWord();
    m_wSubVersion = ar.ReadWord();
}

COrderDefinition::COrderDefinition() { SetDefaults(); }

void COrderDefinition::SetDefaults()
{
    m_strIdentification = kDefinitionIdentification;
    m_wVersion = 1;
    m_wSubVersion = 0;
    m_dwReserved4 = 0;
    // ReadDefinition refuses a definition with 0 here, so one that still has its defaults can be
    // written but is not accepted when read back.
    m_dwValid = 0;
    m_dwReserved6 = 0;
    m_strWelcomeText.Empty();
    m_strProductsText.Empty();
    m_strDeliveryText.Empty();
    m_strPaymentText.Empty();
    m_strCustomerText.Empty();
    m_strFinishText.Empty();
    m_strReserved13.Empty();
    m_strCurrencySymbol.Empty();
    m_dwSymbolPosition = 0;
    m_nDecimals = 2;
    m_aProducts.clear();
    m_aShipping.clear();
    m_aPayment.clear();
    m_aCardNames.clear();
    m_dFreeShippingFrom = 0.0;
    m_dwTaxOffered = 0;
    m_strTaxChoiceLabel.Empty();
    m_strTaxLineLabel.Empty();
    m_dTaxRate = 0.0;
    m_dwTaxApplied = 0;
    m_dwCommentsOffered = 1;
    m_dwCustomerNumberOffered = 1;
    m_vendor.SetDefaults(3);
    m_dwReserved30 = 0;
    m_strTitlePicture.Empty();

    // From here on the values belong to the order being filled in. Serialize neither reads nor
    // writes them, so they last only as long as the object or until the next call of this method.
    m_nChosenShipping = 0;
    m_nChosenPayment = 0;
    m_nChosenCardName = 0;
    m_strCardHolder.Empty();
    m_strCardValidUntil.Empty();
    m_strCardNumber.Empty();
    m_customer.SetDefaults(0);
    m_strOrderText.Empty();
}

void COrderDefinition::Serialize(CArchive& ar)
{
    COrderArchive oa(ar);
    Serialize(oa);
}

void COrderDefinition::Serialize(COrderArchive& ar)
{
    CDefinitionRecord::Serialize(ar);
    // With a foreign or damaged header the body is not touched, as its layout would be unknown.
    // The failed flag is not set for a wrong header, so ReadDefinition has to compare the header
    // again.
    if (ar.IsLoading() &&
        (ar.Failed() || m_strIdentification != kDefinitionIdentification || m_wVersion != 1 ||
         m_wSubVersion != 0))
        return;

    if (ar.IsStoring()) {
        ar.WriteDword(m_dwReserved4);
        ar.WriteDword(m_dwValid);
        ar.WriteDword(m_dwReserved6);
        ar.WriteString(m_strWelcomeText);
        ar.WriteString(m_strProductsText);
        ar.WriteString(m_strDeliveryText);
        ar.WriteString(m_strPaymentText);
        ar.WriteString(m_strCustomerText);
        ar.WriteString(m_strFinishText);
        ar.WriteString(m_strReserved13);
        ar.WriteString(m_strCurrencySymbol);
        ar.WriteDword(m_dwSymbolPosition);
        ar.WriteByte(m_nDecimals);
        ar.WriteDword(static_cast<uint32_t>(m_aProducts.size()));
        for (COrderProduct& p : m_aProducts)
            p.Serialize(ar);
        ar.WriteDword(static_cast<uint32_t>(m_aShipping.size()));
        for (CShippingMethod& m : m_aShipping)
            m.Serialize(ar);
        ar.WriteDword(static_cast<uint32_t>(m_aPayment.size()));
        for (CPaymentMethod& m : m_aPayment)
            m.Serialize(ar);
        ar.WriteStringList(m_aCardNames);
        ar.WriteDouble(m_dFreeShippingFrom);
        ar.WriteDword(m_dwTaxOffered);
        ar.WriteString(m_strTaxChoiceLabel);
        ar.WriteString(m_strTaxLineLabel);
        ar.WriteDouble(m_dTaxRate);
        ar.WriteDword(m_dwTaxApplied);
        ar.WriteDword(m_dwCommentsOffered);
        ar.WriteDword(m_dwCustomerNumberOffered);
        m_vendor.Serialize(ar);
        ar.WriteDword(m_dwReserved30);
        ar.WriteString(m_strTitlePicture);
        return;
    }

    m_dwReserved4 = ar.ReadDword();
    m_dwValid = ar.ReadDword();
    m_dwReserved6 = ar.ReadDword();
    m_strWelcomeText = ar.ReadString();
    m_strProductsText = ar.ReadString();
    m_strDeliveryText = ar.ReadString();
    m_strPaymentText = ar.ReadString();
    m_strCustomerText = ar.ReadString();
    m_strFinishText = ar.ReadString();
    m_strReserved13 = ar.ReadString();
    m_strCurrencySymbol = ar.ReadString();
    m_dwSymbolPosition = ar.ReadDword();
    m_nDecimals = ar.ReadByte();

    // Each list: cleared, then as many elements as the count says, each made
    // only once the bytes before it were there.
    m_aProducts.clear();
    uint32_t n = ar.ReadCount(kMinProduct);
    for (uint32_t i = 0; i < n && !ar.Failed(); ++i) {
        // The element is made first and filled in place, so one that breaks off stays in the list
        // half read. ReadDefinition clears it away by going back to the defaults.
        m_aProducts.emplace_back();
        m_aProducts.back().Serialize(ar);
    }
    m_aShipping.clear();
    n = ar.ReadCount(kMinShipping);
    for (uint32_t i = 0; i < n && !ar.Failed(); ++i) {
        m_aShipping.emplace_back();
        m_aShipping.back().Serialize(ar);
    }
    m_aPayment.clear();
    n = ar.ReadCount(kMinPayment);
    for (uint32_t i = 0; i < n && !ar.Failed(); ++i) {
        m_aPayment.emplace_back();
        m_aPayment.back().Serialize(ar);
    }
    ar.ReadStringList(m_aCardNames);
    m_dFreeShippingFrom = ReadAmount(ar);
    m_dwTaxOffered = ar.ReadDword();
    m_strTaxChoiceLabel = ar.ReadString();
    m_strTaxLineLabel = ar.ReadString();
    m_dTaxRate = ReadAmount(ar);
    m_dwTaxApplied = ar.ReadDword();
    m_dwCommentsOffered = ar.ReadDword();
    m_dwCustomerNumberOffered = ar.ReadDword();
    // The contact record carries its own layout number, so a definition of version 1 may hold a
    // vendor in one of the older layouts.
    m_vendor.Serialize(ar);
    m_dwReserved30 = ar.ReadDword();
    m_strTitlePicture = ar.ReadString();
}

// ---- reading and writing whole files -------------------------------------------------

int ReadDefinition(CArchive& ar, COrderDefinition& def)
{
    // Must come before loading: the older contact layouts append phone numbers and leave some
    // fields alone, so values of an earlier definition would otherwise remain.
    def.SetDefaults();
    COrderArchive oa(ar);
    def.Serialize(oa);
    const bool bHeader = def.m_strIdentification == kDefinitionIdentification &&
                         def.m_wVersion == 1 && def.m_wSubVersion == 0;
    // On any of these the half-read contents are thrown away, so the caller gets either a complete
    // definition or the defaults.
    if (oa.Failed() || !bHeader || def.m_dwValid == 0) {
        def.SetDefaults();
        return CARTWISE_NOTVALID;
    }
    return CARTWISE_LOADED;
}

int ReadDefinition(const void* pData, uint32_t nSize, COrderDefinition& def)
{
    // The cast only suits the constructor's parameter; the archive on it is opened for loading and
    // reads the data.
    CMemFile file(const_cast<void*>(pData), nSize);
    CArchive ar(&file, CArchive::load);
    int rc = ReadDefinition(ar, def);
    ar.Close();
    return rc;
}

// A null path counts as a file that cannot be opened. The two error codes tell that apart from bad
// contents, and in both cases def holds the defaults.
int LoadDefinition(const char* pszPath, COrderDefinition& def)
{
    CFile file;
    if (!pszPath || !file.Open(pszPath, CFile::modeRead | CFile::typeBinary)) {
        def.SetDefaults();
        return CARTWISE_CANNOTOPEN;
    }
    CArchive ar(&file, CArchive::load);
    int rc = ReadDefinition(ar, def);
    // The archive works on the file, so it is closed first.
    ar.Close();
    file.Close();
    return rc;
}

// def is not const because one Serialize serves both directions. The flush belongs to the result:
// buffered bytes may fail only when they go out, and it is skipped if a field has already failed.
bool WriteDefinition(CArchive& ar, COrderDefinition& def)
{
    COrderArchive oa(ar);
    def.Serialize(oa);
    return !oa.Failed() && ar.Flush();
}

// An empty vector means that writing failed.
std::vector<uint8_t> WriteDefinitionBytes(COrderDefinition& def)
{
    CMemFile file;
    std::vector<uint8_t> out;
    {
        // The inner block ends the archive before the bytes are fetched, so that nothing is still
        // in its buffer when GetData is called.
        CArchive ar(&file, CArchive::store);
        if (!WriteDefinition(ar, def))
            return out;
        ar.Close();
    }
    const uint8_t* p = file.GetData();
    if (p)
        out.assign(p, p + file.GetLength());
    return out;
}
