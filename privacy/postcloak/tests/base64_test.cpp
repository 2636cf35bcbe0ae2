// The Base64 codec: the published test vectors, the padding of short last
// groups, the fixed-size lenient decoding (padding and foreign characters
// as 0, trailing characters ignored) and the encoding limit.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "privacy/postcloak/base64.h"
#include "testing/testbytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Encode(const std::string& bytes)
{
    // The initial text shows that the encoder replaces out and does not append to it, also for
    // empty input.
    std::string out = "untouched";
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out),
              MIMERESULT_OK);
    return out;
}

Bytes Decode(const std::string& text)
{
    // The 0xEE byte must be gone afterwards, even when nothing is decoded.
    Bytes out = {0xEE};
    Base64Decode(text.data(), text.size(), out);
    return out;
}

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Base64, PublishedVectorsEncodeAndDecode)
{
    struct Case {
        const char* plain;
        const char* encoded;
        size_t zeros; // trailing zero bytes the padding decodes to
    };
    const Case cases[] = {
        {"", "", 0},         {"f", "Zg==", 2},         {"fo", "Zm8=", 1},
        {"foo", "Zm9v", 0},  {"foob", "Zm9vYg==", 2},  {"fooba", "Zm9vYmE=", 1},
        {"foobar", "Zm9vYmFy", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(Encode(c.plain), c.encoded);
        Bytes expected = B(c.plain);
        // "Zg==" is one group and decodes to 3 bytes, 'f' and two zeros, so the expected bytes are
        // extended by the padding.
        expected.resize(expected.size() + c.zeros, 0);
        EXPECT_EQ(Decode(c.encoded), expected);
    }
}

TEST(Base64, FourBytesGiveEightCharactersThatDecodeToSixBytes)
{
    // This is the shape of a sealed message's header field: 4 bytes, 8 characters, and two surplus
    // zeros that its reader has to ignore.
    const std::string four("\xDE\xAD\xBE\xEF", 4);
    const std::string text = Encode(four);
    ASSERT_EQ(text, "3q2+7w==");
    EXPECT_EQ(Decode(text), (Bytes{0xDE, 0xAD, 0xBE, 0xEF, 0, 0}));
}

TEST(Base64, EveryByteValueAndBothSpecialCharactersRoundTrip)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    const std::string text = Encode(all);
    EXPECT_EQ(text.size(), Base64EncodedLength(all.size()));
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    Bytes back = Decode(text);
    // 256 bytes fill 85 groups and one byte of another, so 86 * 3 = 258 bytes come back, the last
    // two from padding.
    ASSERT_EQ(back.size(), 258u); // 86 groups
    back.resize(256);
    EXPECT_EQ(back, B(all));
}

TEST(Base64, DecodingIsLenientAndFixedInSize)
{
    struct Case {
        const char* text;
        Bytes bytes;
    };
    // "Zm=v" has the values 25, 38, 0 and 47; joined as 6-bit pieces they are 66 60 2F.
    const Case cases[] = {
        {"Zm9vYg", {'f', 'o', 'o'}},             // the last, partial group is ignored
        {"Zm9vY", {'f', 'o', 'o'}},
        {"Zm9", {}},
        {"Zm9v====", {'f', 'o', 'o', 0, 0, 0}},   // "=" counts as 0 anywhere
        {"Zm=v", {0x66, 0x60, 0x2F}},
        {"Z*9v", {0x64, 0x0F, 0x6F}},             // a foreign character counts as 0
        {"Zm\r\n", {0x66, 0x60, 0x00}},           // so do line breaks: no skipping
        {"////", {0xFF, 0xFF, 0xFF}},
        {"AAAA", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Decode(c.text), c.bytes);
        // The size follows from the text's length alone: 3 characters give 0 bytes, 4 to 7 give 3,
        // and 8 give 6.
        EXPECT_EQ(Decode(c.text).size(), Base64DecodedLength(std::string(c.text).size()));
    }
}

TEST(Base64, EncodingTakesAtMostTheLimit)
{
    const std::string limit = NoiseText(MIME_ENCODE_LIMIT, 5);
    const std::string text = Encode(limit);
    // 81920 characters are 20480 groups, so the limit is 61440 bytes. That divides by 3, which is
    // why no "=" may appear.
    ASSERT_EQ(text.size(), 81920u);
    EXPECT_EQ(text.find('='), std::string::npos);
    EXPECT_EQ(Decode(text), B(limit));

    // One byte more must be refused as a whole, with out left as it was and no shortened result.
    const std::string over = limit + "x";
    std::string out = "untouched";
    EXPECT_EQ(Base64Encode(reinterpret_cast<const uint8_t*>(over.data()), over.size(), out),
              MIMERESULT_BADINPUT);
    EXPECT_EQ(out, "untouched");
}

} // namespace
