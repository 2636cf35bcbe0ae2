// Sealed messages over the portable services: texts read back (also quoted
// in a reply), the layout and the body's parts against the cipher, SHA-1 and
// Base64 units, every result code at its boundary, altered and damaged
// messages, missing or failing services, and the armour-line test.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/texttools.h"
#include "privacy/postcloak/base64.h"
#include "privacy/postcloak/sealedmessage.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/passwordmath.h"
#include "security/cipher/sha1.h"
#include "testing/sealedservices.h"
#include "testing/testbytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The block is two lines, so a message sealed with it has its body from the fifth line on. Body()
// below counts on that; a block of another length would shift its start.
const char kHeaderBlock[] = "This is a sealed message.\r\n; Free online encryption at https://seal.invalid/";

// Seals plain and checks the result code against expected. The buffer starts as "untouched", so on
// a failure the test sees whether the writer really emptied it or merely left it alone.
std::string Seal(SealedServices& services, const std::string& plain, const char* password,
                 uint32_t expected = POSTCLOAKRESULT_OK)
{
    CTextBuf out("untouched");
    EXPECT_EQ(WriteSealedMessage(services, plain.c_str(), password, kSealedBeginLine, kSealedEndLine,
                                 kHeaderBlock, out),
              expected);
    if (expected != POSTCLOAKRESULT_OK) {
        EXPECT_STREQ(out.GetText(), "");
    }
    return out.GetText() ? out.GetText() : "";
}

// The code of opening text; plain is set to what came out (empty on failure).
uint32_t Open(SealedServices& services, const std::string& text, const char* password,
              std::string* plain = nullptr)
{
    CTextBuf out("untouched");
    const uint32_t rc =
        ReadSealedMessage(services, text.c_str(), password, kSealedBeginLine, kSealedEndLine, out);
    // The same check as in Seal: the buffer held "untouched" before the call, so an empty text
    // here means the reader cleared it on its way to the error code.
    if (rc != POSTCLOAKRESULT_OK) {
        EXPECT_STREQ(out.GetText(), "") << "a failed opening gives no text";
    }
    if (plain)
        *plain = out.GetText() ? out.GetText() : "";
    return rc;
}

// Splits at CR LF pairs. A text that ends in a line end gives an empty last element, and an empty
// text gives one empty element, so the result is never empty.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

// The body of a message as written: its lines between the empty line after
// the header block and the empty line before the END line, joined.
std::string Body(const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    std::string body;
    for (size_t i = 4; i + 2 < lines.size(); ++i)
        body += lines[i];
    return body;
}

// Puts an altered body back into a message. Neither the MAC nor the lengths are worked out again,
// so the reader meets the alteration with the old values beside it.
std::string Rebuild(const std::string& body)
{
    return std::string(kSealedBeginLine) + "\r\n" + kHeaderBlock + "\r\n\r\n" +
           WrapText(CTextBuf(body.c_str()), "\r\n", 76).GetText() + "\r\n" + kSealedEndLine;
}

std::string B64(const Bytes& bytes)
{
    std::string s;
    EXPECT_EQ(Base64Encode(bytes.data(), bytes.size(), s), MIMERESULT_OK);
    return s;
}

std::string B64(const std::string& bytes) { return B64(Bytes(bytes.begin(), bytes.end())); }

Bytes Unb64(const std::string& text)
{
    Bytes b;
    // The decoder's answer is dropped; a text that does not decode shows up in the callers as a
    // wrong number of bytes.
    Base64Decode(text.data(), text.size(), b);
    return b;
}

// A header field as the message holds it: four bytes, low byte first, in Base64. The value 5 gives
// the bytes 05 00 00 00 and so "BQAAAA==", always 8 characters.
std::string FieldText(uint32_t v)
{
    return B64(Bytes{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                     static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)});
}

// Reads the six header fields from a body. After the 4 characters of "M01=" come 64 characters
// that decode to 48 bytes, and these are themselves six Base64 texts of 8 characters, so the
// numbers are encoded twice.
std::vector<uint32_t> Fields(const std::string& body)
{
    const Bytes header = Unb64(body.substr(4, 64));
    EXPECT_EQ(header.size(), 48u);
    std::vector<uint32_t> fields;
    for (size_t f = 0; f < 6; ++f) {
        const std::string text(header.begin() + 8 * f, header.begin() + 8 * f + 8);
        EXPECT_EQ(text.substr(6), "==");
        const Bytes b = Unb64(text);
        // The top byte is made unsigned before the shift, because a byte of 0x80 or more shifted
        // by 24 would not fit in an int.
        fields.push_back(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    }
    return fields;
}

// The message with header field f set to value.
std::string WithField(const std::string& text, size_t f, uint32_t value)
{
    std::string body = Body(text);
    const Bytes header = Unb64(body.substr(4, 64));
    std::string chars(header.begin(), header.end());
    // The new field text is as long as the old one, so the header stays at 64 characters and the
    // MAC, vector and cipher text behind it keep their places.
    chars.replace(8 * f, 8, FieldText(value));
    body.replace(4, 64, B64(chars));
    return Rebuild(body);
}

std::string Sha1Of(const std::string& s)
{
    uint8_t d[SHA1_DIGEST_SIZE];
    Sha1(s.data(), s.size(), d);
    // The digest is raw bytes and may hold zeros, hence the string is made with an explicit
    // length.
    return std::string(reinterpret_cast<char*>(d), sizeof d);
}

class SealedMessage : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so a fixed random source or a switch
    // set in one test does not reach the next.
    SwitchableSealedServices services;
};

TEST_F(SealedMessage, TextsReadBackUnderTheirPassword)
{
    // The lengths lie around the cipher's 8-byte block, and one text holds the characters that
    // mark quoted lines in a reply: the reader may skip those in the armour but must give them
    // back when they belong to the plain text.
    const std::string texts[] = {
        "a",
        "seven!!",  // one block exactly
        "eight!!!", // one block and a zero byte's worth of padding
        "nine!!!!!",
        "Lines\r\nwith breaks\nand\ttabs, > quotes | bars : colons < too",
        "8-bit \xE4\xF6\xFC\xA7\xFF text",
        ProseText(3000),
    };
    // An empty password is a valid one: it seals and opens like the others.
    const char* passwords[] = {"secret", "", "a long pass phrase with \xA7 and blanks"};
    for (const std::string& text : texts)
        for (const char* password : passwords) {
            SCOPED_TRACE(text.substr(0, 20) + " / " + password);
            std::string plain;
            EXPECT_EQ(Open(services, Seal(services, text, password), password, &plain),
                      POSTCLOAKRESULT_OK);
            EXPECT_EQ(plain, text);
        }
}

TEST_F(SealedMessage, LayoutOfAShortMessage)
{
    const std::string text = Seal(services, "hello", "pw");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], kSealedBeginLine);
    EXPECT_EQ(lines[1] + "\r\n" + lines[2], kHeaderBlock);
    EXPECT_EQ(lines[3], "");
    // 108 characters before a cipher text of 12: one full line and the rest.
    EXPECT_EQ(lines[4].size(), 76u);
    EXPECT_EQ(lines[5].size(), 44u);
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], kSealedEndLine); // with no line end after it
    EXPECT_EQ(text.substr(text.size() - std::strlen(kSealedEndLine) - 4, 4), "\r\n\r\n");

    const std::string body = Body(text);
    EXPECT_EQ(body.substr(0, 4), "M01=");
    // The cipher length counts Base64 characters, not bytes: "hello" is 5 bytes, padded to 8,
    // which encode to 12 characters. The plain length stays 5, so the reader can drop the padding.
    const std::vector<uint32_t> fields = Fields(body);
    EXPECT_EQ(fields, (std::vector<uint32_t>{0, PasswordCheckValue("pw", kSealedCheckLabel), 5, 12,
                                             0, 0}));
}

TEST_F(SealedMessage, LongBodyLinesAreFullExceptTheLast)
{
    const std::string text = Seal(services, ProseText(1003), "pw");
    const std::vector<std::string> lines = Lines(text);
    const std::string body = Body(text);
    // 1003 bytes padded to 1008, in Base64 1344 characters.
    ASSERT_EQ(body.size(), 108u + 1344u);
    // The body of 1452 characters fills 19 lines of 76 and leaves 8 for a twentieth. With four
    // lines before it and two after it the message has 26 lines.
    ASSERT_EQ(lines.size(), 4 + (body.size() + 75) / 76 + 2);
    for (size_t i = 4; i + 3 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76u) << i;
    // The last body line is the third from the end, before the empty line and the END line. Its
    // length is the remainder, 8 here; a body that is an exact multiple of 76 would make this
    // expression 0.
    EXPECT_EQ(lines[lines.size() - 3].size(), body.size() % 76);
    EXPECT_EQ(Fields(body)[SEALEDFIELD_CIPHERLENGTH], 1344u);
}

// The body rebuilt from the cipher engine, the SHA-1 unit, the password
// arithmetic and Base64, with the random source fixed.
TEST_F(SealedMessage, BodyIsBuiltFromItsParts)
{
    // The vector must be known to rebuild the cipher text, so the random source is made to hand
    // out these 8 bytes.
    const Bytes iv = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    services.fixedRandom = iv;
    const std::string plain = "attack at dawn", password = "swordfish";

    CipherEngine engine;
    ASSERT_EQ(engine.SetKey(CIPHER_BLOWFISH, password.c_str(), 1, iv.data(), iv.size()), 0u);
    Bytes data(plain.begin(), plain.end());
    // 14 bytes are filled with zeros to two whole blocks of 8; their Base64 text has 24
    // characters, the number in the header below.
    data.resize(16, 0);
    ASSERT_EQ(engine.Encrypt(data.data(), data.data(), data.size()), 0u);
    const std::string cipherText = B64(data);

    // The inner digest goes into the outer one as Base64 text, not as raw bytes. Both digests take
    // in the password, and the inner one covers the plain text rather than the cipher text.
    const std::string inner = B64(Sha1Of(plain + password + kSealedMacInnerSuffix));
    const std::string mac = B64(Sha1Of(password + inner + kSealedMacOuterSuffix));
    std::string header;
    // The check label is spelled out here instead of taken from its constant, so a changed
    // constant makes this test fail.
    for (uint32_t v : {0u, static_cast<uint32_t>(PasswordCheckValue("swordfish", "PostcloakSeal")),
                       14u, 24u, 0u, 0u})
        header += FieldText(v);

    // The body's order with its offsets: mark at 0, header at 4, MAC at 68 (28 characters), vector
    // at 96 (12 characters), cipher text from 108. The other tests use these numbers.
    EXPECT_EQ(Body(Seal(services, plain, password.c_str())),
              "M01=" + B64(header) + mac + B64(iv) + cipherText);
}

// A message sealed once and kept: the check label, the MAC suffixes and the
// layout must never change, or messages sealed before stop opening.
TEST_F(SealedMessage, AMessageSealedBeforeStillOpensAndSealsTheSame)
{
    const char kKept[] =
        "---- VERDANIX ENCRYPTED MESSAGE: BEGIN ----\r\n"
        "Header line\r\n"
        "; comment line\r\n"
        "\r\n"
        "M01=QUFBQUFBPT1udFVBQUE9PUx3QUFBQT09UUFBQUFBPT1BQUFBQUE9PUFBQUFBQT09+zMHG3gn\r\n"
        "hJH4gooRUkH3dkMxj9Q=WhfDCJFuLfQ=uZ/e7/013sxcPHppiumQyWdb20dIpqrCZEyAD3v2VBE4\r\n"
        "Qzakp060VS0JUGjUNOCw\r\n"
        "\r\n"
        "---- VERDANIX ENCRYPTED MESSAGE: END ----";
    const char kPlain[] = "Meet me at the old mill at six.\r\nBring the map.";
    std::string plain;
    EXPECT_EQ(Open(services, kKept, "correct horse", &plain), POSTCLOAKRESULT_OK);
    EXPECT_EQ(plain, kPlain);

    // Sealing again can match the kept text character for character only with the vector it was
    // sealed with, so the random source is fixed to those bytes.
    services.fixedRandom = {0x5A, 0x17, 0xC3, 0x08, 0x91, 0x6E, 0x2D, 0xF4};
    CTextBuf out;
    EXPECT_EQ(WriteSealedMessage(services, kPlain, "correct horse", kSealedBeginLine,
                                 kSealedEndLine, "Header line\r\n; comment line", out),
              POSTCLOAKRESULT_OK);
    EXPECT_STREQ(out.GetText(), kKept);
}

TEST_F(SealedMessage, DrawsItsVectorFromTheRandomSourceOrTheRunTime)
{
    const std::string a = Seal(services, "same text", "pw"), b = Seal(services, "same text", "pw");
    // Characters 96 to 107 are the vector. Sealing the same text twice under one password must
    // still give two different ones.
    EXPECT_NE(Body(a).substr(96, 12), Body(b).substr(96, 12));

    // With no random source, or one that fails to draw, sealing must still succeed and read back.
    // The switches are tried one at a time; each is put back before the next.
    for (bool* cut : {&services.noRandom, &services.drawFails}) {
        *cut = true;
        std::string plain;
        EXPECT_EQ(Open(services, Seal(services, "same text", "pw"), "pw", &plain),
                  POSTCLOAKRESULT_OK);
        EXPECT_EQ(plain, "same text");
        *cut = false;
    }
}

TEST_F(SealedMessage, QuotedReplyReadsBack)
{
    const std::string text = ProseText(700) + "\r\nand a second line";
    const std::string sealed = Seal(services, text, "pw");
    struct Case {
        const char* mark;
        const char* lineEnd;
    };
    // The marks come with and without blanks, nested, and after a tab; some cases also turn the
    // line ends into a bare LF, as a mail program may do.
    const Case cases[] = {{"> ", "\r\n"}, {">", "\r\n"}, {">> ", "\r\n"}, {"> > ", "\n"},
                          {"| ", "\r\n"}, {": ", "\n"},  {"< ", "\r\n"},  {"\t> ", "\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        std::string quoted = "Alice wrote:\r\n";
        // The mark goes before every line of the message, the BEGIN, END and empty lines included.
        // The line break within the plain text is sealed inside the body, so no mark can get into
        // the opened text.
        for (const std::string& line : Lines(sealed))
            quoted += c.mark + line + c.lineEnd;
        quoted += "\r\nThanks, I will read it tonight.\r\n";
        std::string plain;
        EXPECT_EQ(Open(services, quoted, "pw", &plain), POSTCLOAKRESULT_OK);
        EXPECT_EQ(plain, text);
    }
}

TEST_F(SealedMessage, WrongPasswordIs300)
{
    const std::string sealed = Seal(services, "for your eyes only", "right");
    // The near misses matter: another letter case and a trailing blank are different passwords, so
    // neither may be folded or trimmed away.
    for (const char* wrong : {"wrong", "", "Right", "right "})
        EXPECT_EQ(Open(services, sealed, wrong), POSTCLOAKRESULT_WRONGPASSWORD) << wrong;
}

TEST_F(SealedMessage, AlteredTextIs710)
{
    const std::string plain = ProseText(200);
    const std::string sealed = Seal(services, plain, "pw");
    const std::string body = Body(sealed);
    const std::vector<uint32_t> fields = Fields(body);

    // Changes one character of the body to another valid Base64 character; an 'A' becomes 'B' so
    // that the text differs whatever stood there.
    auto flip = [&](size_t pos) {
        std::string b = body;
        b[pos] = b[pos] == 'A' ? 'B' : 'A';
        return Rebuild(b);
    };
    // In all these cases the password check value is left as it was, so the reader gets past the
    // password test and the damage has to show up at the MAC.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"first cipher character", flip(108)},
        {"middle cipher character", flip(108 + 150)},
        {"last cipher block", flip(body.size() - 3)},
        {"MAC", flip(70)},
        {"vector", flip(97)},
        {"plain length shorter", WithField(sealed, SEALEDFIELD_PLAINLENGTH, 199)},
        {"plain length longer than the cipher text", WithField(sealed, SEALEDFIELD_PLAINLENGTH, 201)},
        {"cipher length shorter", WithField(sealed, SEALEDFIELD_CIPHERLENGTH, fields[3] - 12)},
        {"cipher text cut", Rebuild(body.substr(0, body.size() - 12))},
        {"no cipher text", Rebuild(body.substr(0, 108))},
        {"no vector", Rebuild(body.substr(0, 100))},
        {"plain length 0", WithField(sealed, SEALEDFIELD_PLAINLENGTH, 0)},
        {"AES in place of Blowfish", WithField(sealed, SEALEDFIELD_ALGORITHM, 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Open(services, c.text, "pw"), POSTCLOAKRESULT_BADMAC) << c.what;

    // What is not checked: the reserved field, a longer cipher length, and the
    // lines the reader ignores.
    std::string lines = sealed;
    lines.replace(lines.find("This is"), 4, "That");
    // A cipher length beyond what is there is accepted, and the largest 32-bit value makes sure
    // that no sum with it wraps round in the reader.
    for (const std::string& text :
         {WithField(sealed, SEALEDFIELD_RESERVED, 77), lines,
          WithField(sealed, SEALEDFIELD_CIPHERLENGTH, 0xFFFFFFFFu)}) {
        std::string back;
        EXPECT_EQ(Open(services, text, "pw", &back), POSTCLOAKRESULT_OK);
        EXPECT_EQ(back, plain);
    }
}

TEST_F(SealedMessage, PlainTextLengthsAtTheLimits)
{
    struct Case {
        size_t length;
        uint32_t rc;
    };
    // Two limits meet here. Up to 64000 bytes pass the length test, but 61441 is padded to 61448,
    // more than the encoder takes, so the lengths from there to 64000 fail later and with another
    // code.
    const Case cases[] = {
        {0, POSTCLOAKRESULT_EMPTYTEXT},
        {61433, POSTCLOAKRESULT_OK},            // padded to 61440
        {61440, POSTCLOAKRESULT_OK},
        {61441, POSTCLOAKRESULT_ENCRYPTFAILED}, // padded beyond what Base64 takes
        {64000, POSTCLOAKRESULT_ENCRYPTFAILED},
        {64001, POSTCLOAKRESULT_TOOLONG},
        {100000, POSTCLOAKRESULT_TOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text = ProseText(c.length);
        const std::string sealed = Seal(services, text, "pw", c.rc);
        if (c.rc == POSTCLOAKRESULT_OK) {
            std::string plain;
            EXPECT_EQ(Open(services, sealed, "pw", &plain), POSTCLOAKRESULT_OK);
            EXPECT_EQ(plain, text);
        }
    }
    // A null text counts as an empty one. Seal() cannot pass null, hence the direct call.
    CTextBuf out("untouched");
    EXPECT_EQ(WriteSealedMessage(services, nullptr, "pw", kSealedBeginLine, kSealedEndLine,
                                 kHeaderBlock, out),
              POSTCLOAKRESULT_EMPTYTEXT);
}

TEST_F(SealedMessage, DamagedArmourAndHeader)
{
    const std::string sealed = Seal(services, "text", "pw");
    const std::string body = Body(sealed);
    const std::string begin = kSealedBeginLine, end = kSealedEndLine;
    const std::string noBegin = sealed.substr(begin.size());
    const std::string noEnd = sealed.substr(0, sealed.size() - end.size());
    // The END line, the unchanged middle and then the BEGIN line: both lines are present, but in
    // the wrong order.
    const std::string swapped = end + sealed.substr(begin.size(), sealed.size() - begin.size() -
                                                                      end.size()) + begin;
    const struct {
        const char* what;
        std::string text;
        uint32_t rc;
    } cases[] = {
        {"no BEGIN line", noBegin, POSTCLOAKRESULT_BADFORMAT},
        {"no END line", noEnd, POSTCLOAKRESULT_BADFORMAT},
        {"END before BEGIN", swapped, POSTCLOAKRESULT_BADFORMAT},
        {"empty text", "", POSTCLOAKRESULT_BADFORMAT},
        {"no body mark", begin + "\r\n\r\nM01\r\n\r\n" + end, POSTCLOAKRESULT_NOBODY},
        {"body mark only before the BEGIN line", "M01=" + body + "\r\n" + begin + "\r\n" + end,
         POSTCLOAKRESULT_NOBODY},
        // (the rest of the text counts too: the END line gives 35 characters)
        {"body too short for its header", Rebuild(body.substr(0, 30)), POSTCLOAKRESULT_BADFORMAT},
        {"body mark alone", Rebuild("M01="), POSTCLOAKRESULT_BADFORMAT},
        {"field 0 not 0", WithField(sealed, SEALEDFIELD_ZERO, 1), POSTCLOAKRESULT_BADFORMAT},
        {"field 0 high bits", WithField(sealed, SEALEDFIELD_ZERO, 0x80000000u),
         POSTCLOAKRESULT_BADFORMAT},
        {"check value above 16 bits", WithField(sealed, SEALEDFIELD_CHECKVALUE,
                                                Fields(body)[1] | 0x10000u),
         POSTCLOAKRESULT_WRONGPASSWORD},
        {"algorithm 1", WithField(sealed, SEALEDFIELD_ALGORITHM, 1), POSTCLOAKRESULT_NOTSUPPORTED},
        {"algorithm 7", WithField(sealed, SEALEDFIELD_ALGORITHM, 7), POSTCLOAKRESULT_NOTSUPPORTED},
        {"algorithm 256", WithField(sealed, SEALEDFIELD_ALGORITHM, 256),
         POSTCLOAKRESULT_NOTSUPPORTED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Open(services, c.text, "pw"), c.rc) << c.what;
}

TEST_F(SealedMessage, SurroundingTextIsIgnoredAndTheFirstMessageWins)
{
    const std::string first = Seal(services, "the first", "one");
    const std::string second = Seal(services, "the second", "two");
    // The mark "M01=" also stands in the prose before the first message, where the reader must not
    // take it for the start of a body.
    const std::string mail = "Hi Bob,\r\nsee below (M01= is where it starts).\r\n\r\n" + first +
                             "\r\n\r\nand another:\r\n" + second + "\r\n-- \r\nAlice\r\n";
    std::string plain;
    EXPECT_EQ(Open(services, mail, "one", &plain), POSTCLOAKRESULT_OK);
    EXPECT_EQ(plain, "the first");
    // The second message's password does not open it: the reader stops at the first message and
    // does not go on to try the next.
    EXPECT_EQ(Open(services, mail, "two"), POSTCLOAKRESULT_WRONGPASSWORD);
}

TEST_F(SealedMessage, MissingOrFailingServices)
{
    const std::string sealed = Seal(services, "text", "pw");
    // The same fault can give different codes in the two directions: without a cipher, sealing
    // reports a failed encryption but opening a missing module. The message to open is sealed
    // beforehand with working services.
    const struct {
        const char* what;
        bool SwitchableSealedServices::*flag;
        uint32_t write, read;
    } cases[] = {
        {"no codec", &SwitchableSealedServices::noCodec, POSTCLOAKRESULT_NOMODULE,
         POSTCLOAKRESULT_NOMODULE},
        {"no hash", &SwitchableSealedServices::noHash, POSTCLOAKRESULT_NOMODULE,
         POSTCLOAKRESULT_NOMODULE},
        {"no password helper", &SwitchableSealedServices::noHelper, POSTCLOAKRESULT_NOMODULE,
         POSTCLOAKRESULT_NOMODULE},
        {"no cipher", &SwitchableSealedServices::noCipher, POSTCLOAKRESULT_ENCRYPTFAILED,
         POSTCLOAKRESULT_NOMODULE},
        {"key refused", &SwitchableSealedServices::setKeyFails, POSTCLOAKRESULT_ENCRYPTFAILED,
         POSTCLOAKRESULT_BADMAC},
        {"cipher fails", &SwitchableSealedServices::cryptFails, POSTCLOAKRESULT_ENCRYPTFAILED,
         POSTCLOAKRESULT_BADMAC},
        {"encoding fails", &SwitchableSealedServices::encodeFails, POSTCLOAKRESULT_ENCRYPTFAILED,
         POSTCLOAKRESULT_BADMAC},
        {"hash fails", &SwitchableSealedServices::hashFails, POSTCLOAKRESULT_ENCRYPTFAILED,
         POSTCLOAKRESULT_BADMAC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New services for each case, so that just the one switch named by the member pointer is
        // on.
        SwitchableSealedServices s;
        s.*c.flag = true;
        Seal(s, "text", "pw", c.write);
        EXPECT_EQ(Open(s, sealed, "pw"), c.read);
    }
}

TEST(IsSealedMessage, BothLinesWithTheEndAfterTheBegin)
{
    const std::string b = kSealedBeginLine, e = kSealedEndLine;
    const struct {
        std::string text;
        int expected;
    } cases[] = {
        {b + "\r\nbody\r\n" + e, 1},
        {"before " + b + e + " after", 1},
        {e + b + e, 0}, // the first END comes first
        {e + "\r\n" + b, 0},
        {e, 0},
        {b, 0},
        {"", 0},
        {b.substr(0, b.size() - 1) + "\r\n" + e, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSealedMessage(c.text.c_str(), kSealedBeginLine, kSealedEndLine), c.expected)
            << c.text;
    EXPECT_EQ(IsSealedMessage(nullptr, kSealedBeginLine, kSealedEndLine), 0);
    // An empty BEGIN line would be found in any text, so it is answered with 0 instead of a match.
    EXPECT_EQ(IsSealedMessage("a b", "", "b"), 0);
}

} // namespace
