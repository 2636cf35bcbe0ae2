// Text and number tools (see texttools.h).
#include "common/texttools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/langres.h"
#include "platform/text.h"

namespace {

inline const char* OrEmpty(const char* psz) { return psz ? psz : ""; }

} // namespace

// ---------------------------------------------------------------------------
// Numbers and sizes

CTextBuf TextFromInt(int32_t value)
{
    CTextBuf t;
    t.Format("%li", static_cast<long>(value));
    return t;
}

CTextBuf TextFromUInt(uint32_t value)
{
    CTextBuf t;
    t.Format("%lu", static_cast<unsigned long>(value));
    return t;
}

CTextBuf TextFromCString(const CString& s) { return CTextBuf(s.GetString()); }

char ThousandsSeparator() { return GetModuleLanguageIndex() == 0 ? ',' : '.'; }

CTextBuf FormatThousands(uint32_t value)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(value));
    // 10 digits and 3 separators at most.
    char out[16];
    const char separator = ThousandsSeparator();
    int w = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out[w++] = separator;
        out[w++] = digits[i];
    }
    out[w] = 0;
    return CTextBuf(out);
}

CTextBuf FormatSize(uint32_t count)
{
    if (count == 0)
        return CTextBuf("0 KB");
    if (count >= 10485761u)
        return FormatThousands((count >> 20) + 1) + " MB";
    return FormatThousands((count >> 10) + 1) + " KB";
}

// ---------------------------------------------------------------------------
// Hexadecimal

CTextBuf FormatHex(const void* bytes, int count, int upper, const char* separator)
{
    CTextBuf out("");
    if (!bytes || count <= 0)
        return out;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < count; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, upper ? "%02X" : "%02x", static_cast<unsigned>(p[i]));
        if (i > 0)
            out += OrEmpty(separator);
        out += pair;
    }
    return out;
}

CTextBuf HexNumber(uint32_t number, int minDigits, int lower)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, lower ? "%lx" : "%lX",
                          static_cast<unsigned long>(number));
    CTextBuf out;
    out.Fill('0', minDigits - n);
    out += digits;
    return out;
}

CTextBuf HexDump(const void* bytes, int count, const char* separator, int lower)
{
    CTextBuf out("");
    if (!bytes || count <= 0)
        return out;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < count; ++i) {
        out += HexNumber(p[i], 2, lower);
        out += OrEmpty(separator);
    }
    return out;
}

CTextBuf DoubleToText(double value)
{
    // %.10g decides between fixed and exponential notation as _gcvt does;
    // the result is then brought into _gcvt's own shape: a decimal point in
    // every mantissa, and an exponent of at least three digits.
    char g[40];
    std::snprintf(g, sizeof g, "%.10g", value);
    const char* e = std::strchr(g, 'e');
    const bool finite = std::strspn(g, "+-0123456789.e") == std::strlen(g);
    CTextBuf mantissa = e ? CTextBuf(g).Left(static_cast<int>(e - g)) : CTextBuf(g);
    if (finite && mantissa.Find('.') < 0)
        mantissa += '.';
    CTextBuf out(mantissa);
    if (e) {
        // e[1] is the sign, then two or more digits.
        out += 'e';
        out += e[1];
        const char* digits = e + 2;
        CTextBuf zeros;
        zeros.Fill('0', 3 - static_cast<int>(std::strlen(digits)));
        out += zeros;
        out += digits;
    }
    if (out.GetAt(out.GetLength() - 1) == '.')
        out += '0';
    return out;
}

// ---------------------------------------------------------------------------
// Lists of texts in one block

char* JoinMultiString(const CTextBufArray& texts)
{
    size_t total = 1;
    for (int i = 0; i < texts.GetCount(); ++i)
        total += static_cast<size_t>(texts.ElementAt(i)->GetLength()) + 1;
    char* block = static_cast<char*>(std::calloc(total, 1));
    if (!block)
        return nullptr;
    char* w = block;
    for (int i = 0; i < texts.GetCount(); ++i) {
        const CTextBuf* t = texts.ElementAt(i);
        const size_t n = static_cast<size_t>(t->GetLength());
        if (n)
            std::memcpy(w, t->GetText(), n);
        w += n + 1; // the terminator is already there
    }
    return block;
}

int SplitMultiString(const char* block, int blockSize, CTextBufArray& out)
{
    if (!block)
        return 0;
    out.RemoveAll();
    int pos = 0;
    while (pos < blockSize) {
        const void* end = std::memchr(block + pos, 0, static_cast<size_t>(blockSize - pos));
        if (!end)
            break; // no terminator inside the block
        const int n = static_cast<int>(static_cast<const char*>(end) - (block + pos));
        if (n == 0)
            break; // the empty text that closes the list
        if (out.Add(CTextBuf(block + pos)) < 0)
            break;
        pos += n + 1;
    }
    return out.GetCount();
}

// ---------------------------------------------------------------------------
// Lines

CTextBuf WrapText(const CTextBuf& text, const char* separator, int width)
{
    CTextBuf out("");
    const int n = text.GetLength();
    if (n == 0)
        return out;
    if (width < 1)
        width = n;
    for (int pos = 0; pos < n; pos += width) {
        out += text.Mid(pos, pos + width <= n ? width : n - pos);
        out += OrEmpty(separator);
    }
    return out;
}

CTextBuf RemoveAll(const CTextBuf& text, const char* pattern)
{
    if (!pattern || !*pattern || text.IsEmpty())
        return CTextBuf(text);
    const int m = static_cast<int>(std::strlen(pattern));
    CTextBuf out("");
    int pos = 0;
    for (int hit = text.FindText(pattern, 0); hit >= 0; hit = text.FindText(pattern, pos)) {
        if (hit > pos)
            out += text.Mid(pos, hit - pos);
        pos = hit + m;
    }
    if (pos < text.GetLength())
        out += text.Mid(pos, text.GetLength() - pos);
    return out;
}

CTextBuf RemoveLineBreaks(const CTextBuf& text) { return RemoveAll(RemoveAll(text, "\r"), "\n"); }
