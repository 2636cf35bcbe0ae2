/*
 * Seals a text under a password into a mail-proof block and opens such a block again.
 * WriteSealedMessage encrypts first, because the header carries the cipher text's length, then
 * joins mark, header, MAC, vector and cipher text into one Base64 run and wraps it.
 * ReadSealedMessage undoes this in stages, from the armour lines through the password's check
 * value to the decryption, and hands out a text only when the MAC computed from it matches the
 * stored one. The body's parts are found by fixed offsets alone, so each must keep its exact
 * length. Both directions draw fresh services from SealedServices and share no state between
 * calls.
 */
#include "privacy/postcloak/sealedmessage.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/memtools.h"
#include "common/texttools.h"

// The writer and the reader take their armour lines as parameters and do not use these two
// directly. Both must be given the same texts, since the reader finds a message by exact
// comparison.
const char kSealedBeginLine[] = "---- VERDANIX ENCRYPTED MESSAGE: BEGIN ----";
const char kSealedEndLine[] = "---- VERDANIX ENCRYPTED MESSAGE: END ----";

const char kSealedBodyMark[] = "M01=";
const char kSealedCheckLabel[] = "PostcloakSeal";
const char kSealedMacInnerSuffix[] = "_InnerSeal";
const char kSealedMacOuterSuffix[] = "_OuterSeal";

// sizeof counts the terminating NUL of each array, hence the - 1.
static_assert(sizeof kSealedBodyMark - 1 == SEALED_MARK_LENGTH, "the body mark is 4 characters");
static_assert(sizeof kSealedCheckLabel - 1 == 13, "the check label is 13 characters");
static_assert(sizeof kSealedMacInnerSuffix - 1 == 10, "a MAC suffix is 10 characters");
static_assert(sizeof kSealedMacOuterSuffix - 1 == 10, "a MAC suffix is 10 characters");
static_assert(SEALED_HEADER_LENGTH == SEALED_FIELD_COUNT * SEALED_FIELD_LENGTH, "six fields");
// In numbers: 4 + 64 = 68, 68 + 28 = 96 and 96 + 12 = 108. A part that changes its length moves
// all parts behind it.
static_assert(SEALED_MAC_OFFSET == SEALED_HEADER_OFFSET + SEALED_HEADER_CHARS &&
                  SEALED_IV_OFFSET == SEALED_MAC_OFFSET + SEALED_MAC_CHARS &&
                  SEALED_CIPHER_OFFSET == SEALED_IV_OFFSET + SEALED_IV_CHARS,
              "the body's parts follow one another");

namespace {

// The largest block a cipher may answer; real ones are 8 and 16.
enum : uint32_t { MAX_BLOCK_SIZE = 64 };

void Wipe(std::string& s)
{
    // The bytes must be overwritten before clear(), which only sets the length to 0 and leaves the
    // old characters in the buffer. The test keeps &s[0] from being handed on for an empty string.
    if (!s.empty())
        WipeMemory(&s[0], static_cast<uint32_t>(s.size()));
    s.clear();
}

void Wipe(std::vector<uint8_t>& v)
{
    if (!v.empty())
        WipeMemory(v.data(), static_cast<uint32_t>(v.size()));
    v.clear();
}

// Equal lengths and bytes, in time that does not depend on where they differ.
bool SameText(const std::string& a, const std::string& b)
{
    // Leaving early on a length tells nothing about the content: a MAC computed here has 28
    // characters whatever the text.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all pairs. 'A' (0x41) against 'C' (0x43) leaves 0x02, which
    // no later pair can clear, so the loop needs no early exit.
    unsigned diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

// The SHA-1 of a + b + c (texts), built in one buffer that is wiped after.
bool HashJoined(SealedHash& hash, const char* a, const char* b, const char* c,
                uint8_t out[SEALED_DIGEST_SIZE])
{
    std::string joined;
    // With the full size reserved, the appends do not move the string to a larger buffer and leave
    // a copy of the password in a freed one that Wipe cannot reach.
    joined.reserve(std::strlen(a) + std::strlen(b) + std::strlen(c));
    joined.append(a).append(b).append(c);
    const bool ok = hash.HashText(joined.c_str(), out);
    Wipe(joined);
    return ok;
}

// The MAC of a plain text and a password: Base64 of
// SHA-1(W + Base64(SHA-1(P + W + S1)) + S2).
bool ComputeMac(SealedCodec& codec, SealedHash& hash, const char* plain, const char* password,
                std::string& mac)
{
    // The inner digest goes into the outer hash as its 28 Base64 characters, not as 20 raw bytes:
    // HashText takes a NUL-terminated text, and a digest may contain a zero byte.
    uint8_t inner[SEALED_DIGEST_SIZE], outer[SEALED_DIGEST_SIZE];
    std::string innerText;
    // The chain stops at the first step that fails, and mac must then not be used. The closing
    // length test protects the fixed offsets of the body.
    bool ok = HashJoined(hash, plain, password, kSealedMacInnerSuffix, inner) &&
              codec.Encode(inner, sizeof inner, innerText) == MIMERESULT_OK &&
              HashJoined(hash, password, innerText.c_str(), kSealedMacOuterSuffix, outer) &&
              codec.Encode(outer, sizeof outer, mac) == MIMERESULT_OK &&
              mac.size() == SEALED_MAC_CHARS;
    WipeMemory(inner, sizeof inner);
    WipeMemory(outer, sizeof outer);
    Wipe(innerText);
    return ok;
}

// The vector repeated to fill a block of blockSize bytes.
std::vector<uint8_t> ExtendVector(const uint8_t iv[SEALED_IV_BYTES], uint32_t blockSize)
{
    std::vector<uint8_t> block(blockSize);
    // For a 16-byte block the eight bytes appear twice; for an 8-byte block the vector stays as it
    // is. Writer and reader both come through here, so they get the same block from the 8 stored
    // bytes.
    for (uint32_t i = 0; i < blockSize; ++i)
        block[i] = iv[i % SEALED_IV_BYTES];
    return block;
}

// Eight bytes from the random source; without one, from the C run-time
// generator seeded with the clock (the vector need not be secret).
void DrawVector(SealedServices& services, uint8_t iv[SEALED_IV_BYTES])
{
    // A missing source and a failed draw both lead to the fallback, so sealing goes on without a
    // random service. The reader takes the vector from the message and does not care how it was
    // made.
    std::unique_ptr<SealedRandom> random = services.CreateRandom();
    if (random && random->Draw(iv, SEALED_IV_BYTES))
        return;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    for (uint32_t i = 0; i < SEALED_IV_BYTES; ++i)
        iv[i] = static_cast<uint8_t>(std::rand() & 0xFF);
}

// The Base64 cipher text of length plain bytes, or false.
bool EncryptText(SealedServices& services, SealedCodec& codec, const char* plain, size_t length,
                 const char* password, const uint8_t iv[SEALED_IV_BYTES], std::string& out)
{
    std::unique_ptr<SealedCipher> cipher = services.CreateCipher();
    if (!cipher)
        return false;
    // The block size is a divisor below, so 0 must be turned away first; the upper bound limits
    // what ExtendVector allocates.
    const uint32_t block = cipher->BlockSize(SEALED_ALGORITHM);
    if (block == 0 || block > MAX_BLOCK_SIZE)
        return false;
    std::vector<uint8_t> vector = ExtendVector(iv, block);
    if (cipher->SetKey(SEALED_DIRECTION_ENCRYPT, password, SEALED_ALGORITHM, vector.data(),
                       block) != 0)
        return false;
    // Rounds up to whole blocks and fills the rest with zeros. With 8-byte blocks, 5 bytes become
    // (5 + 7) / 8 * 8 = 8, and 8 bytes stay 8, with no extra block. The padding does not record
    // its own size, so the header has to carry the plain length.
    std::vector<uint8_t> data((length + block - 1) / block * block, 0);
    std::memcpy(data.data(), plain, length);
    const bool ok =
        cipher->Encrypt(data.data(), static_cast<uint32_t>(data.size())) == 0 &&
        codec.Encode(data.data(), data.size(), out) == MIMERESULT_OK;
    // The buffer held the plain text and still may if Encrypt failed, so it is wiped on both
    // outcomes.
    Wipe(data);
    return ok;
}

// Base64 of a 32-bit number, least significant byte first, or "" when the
// codec fails.
std::string FieldText(SealedCodec& codec, uint32_t value)
{
    // Shifting fixes the byte order whatever the machine's own is. The value 5 gives the bytes 05
    // 00 00 00 and the text "BQAAAA==", the 8 characters of a header field.
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    std::string text;
    if (codec.Encode(bytes, sizeof bytes, text) != MIMERESULT_OK)
        return std::string();
    return text;
}

// A field of the decoded header; 0 when it does not decode to 4 bytes.
uint32_t FieldValue(SealedCodec& codec, const uint8_t* field)
{
    // Eight characters may decode to 6 bytes when the codec turns the two "=" into zeros; only the
    // first 4 count, which is why the size is tested with < 4 and not for equality.
    std::vector<uint8_t> bytes;
    if (codec.Decode(reinterpret_cast<const char*>(field), SEALED_FIELD_LENGTH, bytes) !=
            MIMERESULT_OK ||
        bytes.size() < 4)
        return 0;
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The characters the reader drops: line breaks, blanks and the quoting
// marks mail programs put in front of replied lines.
bool IsDropped(char c)
{
    // None of these characters belongs to the Base64 alphabet, so dropping them cannot remove a
    // part of the body.
    return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '>' || c == '<' || c == ':' ||
           c == '|';
}

// The plain text of a body whose header has been checked, or "" when it
// does not decrypt.
void DecryptText(SealedCipher& cipher, SealedCodec& codec, const std::string& body,
                 const uint32_t field[SEALED_FIELD_COUNT], const char* password, std::string& plain)
{
    // There is no error code: every early return leaves plain empty, and the caller notices
    // through the MAC.
    plain.clear();
    const uint32_t plainLength = field[SEALEDFIELD_PLAINLENGTH];
    // The length test also keeps the subtraction for available, further down, from wrapping below
    // zero.
    if (plainLength == 0 || body.size() < SEALED_CIPHER_OFFSET)
        return;
    std::vector<uint8_t> iv;
    if (codec.Decode(body.data() + SEALED_IV_OFFSET, SEALED_IV_CHARS, iv) != MIMERESULT_OK ||
        iv.size() < SEALED_IV_BYTES)
        return;
    // The cast loses nothing, because ReadSealedMessage has already refused values above 0xFF. The
    // number comes from the message, so algorithms other than the one written here can be opened
    // too if the cipher supports them.
    const uint8_t algorithm = static_cast<uint8_t>(field[SEALEDFIELD_ALGORITHM]);
    const uint32_t block = cipher.BlockSize(algorithm);
    if (block == 0 || block > MAX_BLOCK_SIZE)
        return;
    std::vector<uint8_t> vector = ExtendVector(iv.data(), block);
    if (cipher.SetKey(SEALED_DIRECTION_DECRYPT, password, algorithm, vector.data(),
                      block) != 0)
        return;
    // The cipher text is as long as its field says, or what is there.
    const size_t available = body.size() - SEALED_CIPHER_OFFSET;
    // The body runs on into the END line and whatever follows it, and this field is what cuts that
    // off. The limit by available keeps a wrong field from reading past the string.
    const size_t chars = field[SEALEDFIELD_CIPHERLENGTH] < available
                             ? field[SEALEDFIELD_CIPHERLENGTH]
                             : available;
    std::vector<uint8_t> data;
    if (codec.Decode(body.data() + SEALED_CIPHER_OFFSET, chars, data) != MIMERESULT_OK)
        return;
    // Also removes the zeros that Base64 padding may decode to. A 5-byte text has 8 cipher bytes
    // in 12 characters, which can come back as 9 bytes; 9 / 8 * 8 = 8.
    data.resize(data.size() / block * block); // whole blocks only
    // The loop below reads up to plainLength bytes of data and relies on this test for its bound.
    if (data.size() < plainLength) {
        Wipe(data);
        return; // shorter than the text it should hold
    }
    if (cipher.Decrypt(data.data(), static_cast<uint32_t>(data.size())) == 0) {
        size_t n = 0;
        // The writer measures with strlen, so a text it sealed has no zero byte before
        // plainLength; stopping at one also drops padding.
        while (n < plainLength && data[n] != 0)
            ++n; // read as a zero-terminated text
        plain.assign(reinterpret_cast<const char*>(data.data()), n);
    }
    Wipe(data);
}

} // namespace

// A text of 5 bytes gives 8 padded bytes, 12 cipher characters and a body of 108 + 12 = 120
// characters, wrapped into lines of 76 and 44.
uint32_t WriteSealedMessage(SealedServices& services, const char* plainText, const char* password,
                            const char* beginLine, const char* endLine, const char* headerBlock,
                            CTextBuf& out)
{
    // Emptied before anything can fail, so that each error return leaves no old text behind.
    // plainText must therefore not point into out.
    out = "";
    const char* plain = plainText ? plainText : "";
    const char* pw = password ? password : "";
    const size_t length = std::strlen(plain);
    if (length > POSTCLOAK_TEXT_LIMIT)
        return POSTCLOAKRESULT_TOOLONG;
    if (length == 0)
        return POSTCLOAKRESULT_EMPTYTEXT;

    std::unique_ptr<SealedCodec> codec = services.CreateCodec();
    std::unique_ptr<SealedPasswordHelper> helper = services.CreatePasswordHelper();
    std::unique_ptr<SealedHash> hash = services.CreateHash();
    if (!codec || !helper || !hash)
        return POSTCLOAKRESULT_NOMODULE;

    uint8_t iv[SEALED_IV_BYTES];
    DrawVector(services, iv);

    std::string cipherText;
    if (!EncryptText(services, *codec, plain, length, pw, iv, cipherText))
        return POSTCLOAKRESULT_ENCRYPTFAILED;

    // The order is that of the SEALEDFIELD_ numbers, by which the reader picks the values. The
    // cipher length counts Base64 characters, the plain length counts bytes.
    const uint32_t field[SEALED_FIELD_COUNT] = {
        0,
        helper->CheckValue(pw, kSealedCheckLabel),
        static_cast<uint32_t>(length),
        static_cast<uint32_t>(cipherText.size()),
        SEALED_ALGORITHM,
        0,
    };
    std::string header;
    for (uint32_t f = 0; f < SEALED_FIELD_COUNT; ++f)
        header += FieldText(*codec, field[f]);
    std::string headerText, mac, ivText;
    // FieldText answers "" on failure, which shows here as a header shorter than 48 characters.
    // The 48 characters are then encoded a second time, into 64 without padding.
    if (header.size() != SEALED_HEADER_LENGTH ||
        codec->Encode(reinterpret_cast<const uint8_t*>(header.data()), header.size(),
                      headerText) != MIMERESULT_OK ||
        headerText.size() != SEALED_HEADER_CHARS || !ComputeMac(*codec, *hash, plain, pw, mac) ||
        codec->Encode(iv, sizeof iv, ivText) != MIMERESULT_OK || ivText.size() != SEALED_IV_CHARS)
        return POSTCLOAKRESULT_ENCRYPTFAILED;

    const std::string body = kSealedBodyMark + headerText + mac + ivText + cipherText;
    const CTextBuf lines = WrapText(CTextBuf(body.c_str()), "\r\n", SEALED_LINE_WIDTH);
    std::string text;
    text.reserve(body.size() + body.size() / SEALED_LINE_WIDTH * 2 + 512);
    text.append(beginLine ? beginLine : "").append("\r\n");
    text.append(headerBlock ? headerBlock : "").append("\r\n\r\n");
    // By the format each body line already ends with CR LF, so this one makes the empty line
    // before the END line.
    text.append(lines.GetText() ? lines.GetText() : "").append("\r\n");
    text.append(endLine ? endLine : "");
    // Wrapping only adds characters, so a result shorter than the body means that it is
    // incomplete.
    if (lines.GetLength() < static_cast<int>(body.size()) || !out.Assign(text.c_str()))
        return POSTCLOAKRESULT_ENCRYPTFAILED; // out of memory on the way
    return POSTCLOAKRESULT_OK;
}

// The checks go from cheap to costly, and their order decides which code the caller sees: a wrong
// password is normally reported before anything is decrypted.
uint32_t ReadSealedMessage(SealedServices& services, const char* text, const char* password,
                           const char* beginLine, const char* endLine, CTextBuf& plainText)
{
    plainText = "";
    // This test also guarantees that text and beginLine are not NULL and that the inner strstr
    // below finds the BEGIN line.
    if (!IsSealedMessage(text, beginLine, endLine))
        return POSTCLOAKRESULT_BADFORMAT;
    const char* pw = password ? password : "";

    // The body from the first mark after the BEGIN line to the end of the
    // text, without line breaks, blanks and quoting marks.
    const char* mark = std::strstr(std::strstr(text, beginLine), kSealedBodyMark);
    if (!mark)
        return POSTCLOAKRESULT_NOBODY;
    std::string body;
    body.reserve(std::strlen(mark));
    for (const char* p = mark; *p; ++p)
        if (!IsDropped(*p))
            body += *p;

    std::unique_ptr<SealedCodec> codec = services.CreateCodec();
    std::unique_ptr<SealedCipher> cipher = services.CreateCipher();
    std::unique_ptr<SealedPasswordHelper> helper = services.CreatePasswordHelper();
    std::unique_ptr<SealedHash> hash = services.CreateHash();
    if (!codec || !cipher || !helper || !hash)
        return POSTCLOAKRESULT_NOMODULE;

    // Decode reads 64 characters from offset 4, so the body must reach offset 68 first.
    if (body.compare(0, SEALED_MARK_LENGTH, kSealedBodyMark) != 0 ||
        body.size() < SEALED_MAC_OFFSET)
        return POSTCLOAKRESULT_BADFORMAT;
    std::vector<uint8_t> header;
    if (codec->Decode(body.data() + SEALED_HEADER_OFFSET, SEALED_HEADER_CHARS, header) !=
            MIMERESULT_OK ||
        header.size() < SEALED_HEADER_LENGTH)
        return POSTCLOAKRESULT_BADFORMAT;
    uint32_t field[SEALED_FIELD_COUNT];
    for (uint32_t f = 0; f < SEALED_FIELD_COUNT; ++f)
        field[f] = FieldValue(*codec, header.data() + f * SEALED_FIELD_LENGTH);

    if (field[SEALEDFIELD_ZERO] != 0)
        return POSTCLOAKRESULT_BADFORMAT;
    // The check value has only 16 bits, so some wrong passwords pass here; the MAC stops those
    // later.
    if (field[SEALEDFIELD_CHECKVALUE] != helper->CheckValue(pw, kSealedCheckLabel))
        return POSTCLOAKRESULT_WRONGPASSWORD;
    // The range is tested before the cast, because 256 would otherwise be cut to 0 and pass for
    // Blowfish.
    if (field[SEALEDFIELD_ALGORITHM] > 0xFF ||
        cipher->IsSupported(static_cast<uint8_t>(field[SEALEDFIELD_ALGORITHM])) != 1)
        return POSTCLOAKRESULT_NOTSUPPORTED;

    // The body has at least 68 characters here, so substr cannot throw. If it ends early the MAC
    // comes out shorter than 28, and SameText refuses it by length.
    const std::string mac = body.substr(SEALED_MAC_OFFSET, SEALED_MAC_CHARS);
    std::string plain, expected;
    DecryptText(*cipher, *codec, body, field, pw, plain);
    // After a failed decryption plain is empty and its MAC is that of an empty text. The writer
    // never seals an empty text, so the MAC it stored does not match.
    const bool same = ComputeMac(*codec, *hash, plain.c_str(), pw, expected) && SameText(mac, expected);
    if (same && !plainText.Assign(plain.c_str())) {
        Wipe(plain);
        plainText = "";
        return POSTCLOAKRESULT_NOMODULE; // no memory for the result: not a success
    }
    Wipe(plain);
    return same ? POSTCLOAKRESULT_OK : POSTCLOAKRESULT_BADMAC;
}

int IsSealedMessage(const char* text, const char* beginLine, const char* endLine)
{
    if (!text || !beginLine || !endLine || !*beginLine || !*endLine)
        return 0;
    // Both searches start at the beginning of text, so an END line left over before the BEGIN line
    // gives 0 even if another one follows.
    const char* begin = std::strstr(text, beginLine);
    const char* end = std::strstr(text, endLine);
    return begin && end && end > begin ? 1 : 0;
}
