// Text and number tools the modules share: numbers as text, byte counts for
// the user, hexadecimal forms of bytes, the double-NUL blocks of texts that
// Windows uses, and cutting a long text into lines.
//
// Every tool returns a new text and leaves its arguments alone. None of them
// shows a message.
#pragma once

#include <cstdint>

#include "common/textbuf.h"

class CString;

// ---------------------------------------------------------------------------
// Numbers and sizes

// Decimal with sign ("%li").
CTextBuf TextFromInt(int32_t value);
// Decimal without sign ("%lu").
CTextBuf TextFromUInt(uint32_t value);
// A copy of the class library's string.
CTextBuf TextFromCString(const CString& s);

// ',' when the module's language index is 0 (English), '.' for every other
// language.
char ThousandsSeparator();

// The decimal digits with ThousandsSeparator() between groups of three,
// counted from the right: 999 stays "999", 1000 becomes "1,000".
CTextBuf FormatThousands(uint32_t value);

// A byte count for the user: 0 gives "0 KB"; 10,485,761 and more give
// FormatThousands((count >> 20) + 1) + " MB"; any other count gives
// FormatThousands((count >> 10) + 1) + " KB". The + 1 applies to exact
// multiples too: 1024 bytes show as "2 KB".
CTextBuf FormatSize(uint32_t count);

// ---------------------------------------------------------------------------
// Hexadecimal

// Each byte as two hex digits ("%02X" when upper is set, else "%02x"), the
// separator between two bytes but not after the last. "" when bytes is NULL
// or count <= 0; a NULL separator counts as "".
CTextBuf FormatHex(const void* bytes, int count, int upper, const char* separator);

// number in hex ("%x" when lower is set, else "%X"), padded on the left with
// '0' to at least minDigits digits.
CTextBuf HexNumber(uint32_t number, int minDigits, int lower);

// Each byte as HexNumber(byte, 2, lower) followed by the separator, also
// after the last byte. "" when bytes is NULL or count <= 0; a NULL separator
// counts as "".
CTextBuf HexDump(const void* bytes, int count, const char* separator, int lower);

// The number with 10 significant digits in the C run-time's _gcvt form:
// fixed notation where %g would use it, always with a decimal point ("3."),
// else exponential with a three-digit exponent ("1.e+020"); a result ending
// in '.' gets a '0' appended, so 3 gives "3.0". Both build trees give the
// same text.
CTextBuf DoubleToText(double value);

// ---------------------------------------------------------------------------
// Lists of texts in one block: each text with its terminator, then one more 0
// byte ("a\0bc\0\0").

// A new block holding every text of the array followed by its terminator,
// and a final 0 byte; an empty array gives a single 0 byte. The block is
// zero-filled first and taken from the C run-time heap: the caller frees it
// with free(). NULL when memory runs out.
char* JoinMultiString(const CTextBufArray& texts);

// Reads the texts of block into out. A NULL block returns 0 and leaves out
// alone. Otherwise out is emptied, then each text up to the first empty one
// is appended. Nothing beyond block[blockSize - 1] is read: a text whose
// terminator does not lie inside the block ends the split and is not
// appended. Texts may have any length.
// Returns the number of texts in out.
int SplitMultiString(const char* block,  // the block, or NULL
                     int blockSize,      // its size in bytes
                     CTextBufArray& out);

// ---------------------------------------------------------------------------
// Lines

// text cut into pieces of width characters, each followed by separator; a
// last shorter piece gets the separator too, an exact multiple gives no empty
// piece, an empty text gives "". A width below 1 gives the whole text as one
// piece.
CTextBuf WrapText(const CTextBuf& text, const char* separator, int width);

// text without any non-overlapping occurrence of pattern, searched left to
// right. An empty or NULL pattern changes nothing.
CTextBuf RemoveAll(const CTextBuf& text, const char* pattern);

// RemoveAll of "\r", then of "\n".
CTextBuf RemoveLineBreaks(const CTextBuf& text);
