// The Base64 codec of MIMEObject: the standard alphabet ("A"-"Z", "a"-"z",
// "0"-"9", "+", "/") with "=" padding and no line breaks.
//
// Decoding is deliberately lenient and fixed in size: it reads whole groups
// of four characters, ignores any characters after the last whole group,
// and gives three bytes per group, so "=" and every character outside the
// alphabet count as the value 0 and padding yields trailing zero bytes.
// Callers that know the real length cut the result. There is no error for
// bad characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/protocol/postcloak.h"

// Number of characters Base64Encode makes of length bytes: 4 per started
// group of three.
inline size_t Base64EncodedLength(size_t length) { return (length + 2) / 3 * 4; }

// Number of bytes Base64Decode makes of length characters.
inline size_t Base64DecodedLength(size_t length) { return length / 4 * 3; }

// The Base64 characters of length bytes at data (NULL with length 0 is the
// empty input) into out. MIMERESULT_OK, or MIMERESULT_BADINPUT (out
// untouched) for more than MIME_ENCODE_LIMIT bytes.
uint32_t Base64Encode(const uint8_t* data, size_t length, std::string& out);

// The bytes of length characters at text into out: Base64DecodedLength
// bytes. Never fails.
void Base64Decode(const char* text, size_t length, std::vector<uint8_t>& out);
