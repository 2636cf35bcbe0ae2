// Sealing, opening and Base64 through the registered Postcloak module, the
// way the clipboard object and other callers reach it: every call goes
// through the module clients, and the sealed text goes through the
// registered Cipher and Entropia modules.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/protocol/postcloak.h"
#include "privacy/postcloak/sealedmessage.h"

namespace {

const char kPassword[] = "Blue lantern 42";

// Holds one client for Base64 and one for sealing, both created for each test and used through
// COM.
class PostcloakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_mime.CreateInProc(), 1) << "is Postcloak registered?";
        ASSERT_EQ(m_postcloak.CreateInProc(), 1);
    }
    void TearDown() override
    {
        // Both clients are released before CoUninitialize, while the module behind them can still
        // be called.
        m_postcloak.Release();
        m_mime.Release();
        ::CoUninitialize();
    }

    // The length is passed along, so zero bytes inside the data survive; a plain C string would
    // end at the first one.
    static CParamValue Blob(const std::string& bytes)
    {
        CParamValue v;
        v.SetData(bytes.data(), static_cast<int>(bytes.size()));
        return v;
    }
    static std::string Bytes(const CParamValue& v)
    {
        const uint8_t* p = v.GetData();
        // A value without data gives an empty string, since a std::string must not be built from a
        // null pointer.
        return p ? std::string(reinterpret_cast<const char*>(p), v.GetLength()) : std::string();
    }

    CMIMEClient m_mime;
    CPostcloakClient m_postcloak;
};

TEST_F(PostcloakTest, EncodeGivesStandardBase64WithPadding)
{
    // Two traces: "foo" is 66 6F 6F, in groups of six bits 25, 38, 61, 47, which gives "Zm9v". FB
    // FF gives 62, 63 and 60, so "+/8=" covers the last two characters of the alphabet. The binary
    // sample needs its explicit length because its first byte is zero.
    struct Case {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {std::string("\x00\xFF\x10\x80", 4), "AP8QgA=="}, // 4 bytes: 8 characters ending "=="
        {"\xFB\xFF", "+/8="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CParamValue out;
        ASSERT_EQ(m_mime.Encode(Blob(c.bytes), out), MIMERESULT_OK);
        // The text comes back as a blob and not as a string, so its length has to be taken from
        // the value.
        EXPECT_EQ(out.GetType(), PARAM_BLOB);
        EXPECT_EQ(Bytes(out), c.text);
    }
}

TEST_F(PostcloakTest, DecodeReadsWholeGroupsAndPaddingGivesZeroBytes)
{
    // Padding counts as 0 too: "gA==" becomes 80 00 00, hence the two extra zero bytes. In "Zm9*"
    // the last six bits are 0, which turns 6F into 40, the "@". "Zm9vYm" holds one whole group and
    // two characters left over.
    struct Case {
        std::string text, bytes;
    } cases[] = {
        // The 8 characters of 4 bytes give 6 bytes, the last two zero.
        {"AP8QgA==", std::string("\x00\xFF\x10\x80\x00\x00", 6)},
        {"Zm9v", "foo"},
        // Characters after the last whole group are ignored.
        {"Zm9vYm", "foo"},
        // Characters outside the alphabet count as 0: no error.
        {"Zm9*", "fo@"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CParamValue out;
        ASSERT_EQ(m_mime.DecodeText(c.text.c_str(), out), MIMERESULT_OK);
        EXPECT_EQ(Bytes(out), c.bytes);
    }
}

TEST_F(PostcloakTest, EncodeRefusesMoreThanTheLimitAndInputThatIsNoBlob)
{
    CParamValue out;
    EXPECT_EQ(m_mime.Encode(Blob(std::string(MIME_ENCODE_LIMIT, 'x')), out), MIMERESULT_OK);
    // Exact only because the limit is a multiple of three: the output has four characters for
    // every three bytes and no padding.
    EXPECT_EQ(out.GetLength(), MIME_ENCODE_LIMIT / 3 * 4);

    // Filled beforehand, so that the check below can tell an untouched output from one that was
    // emptied.
    CParamValue untouched = Blob("kept");
    EXPECT_EQ(m_mime.Encode(Blob(std::string(MIME_ENCODE_LIMIT + 1, 'x')), untouched),
              MIMERESULT_BADINPUT);
    EXPECT_EQ(Bytes(untouched), "kept") << "no result on a refusal";

    CParamValue text;
    // Valid Base64, but stored as a string: the type of the value decides, not what it contains.
    text.SetString("Zm9v");
    EXPECT_EQ(m_mime.Encode(text, out), MIMERESULT_BADINPUT);
    EXPECT_EQ(m_mime.Decode(text, out), MIMERESULT_BADINPUT);
    CParamList none; // no key 50 at all
    EXPECT_EQ(m_mime.Call(MIMECMD_DECODE, 0, &none), MIMERESULT_BADINPUT);
    EXPECT_EQ(m_mime.Call(999, 0, &none), 0u) << "other commands answer 0";
}

TEST_F(PostcloakTest, SealedTextOpensWithItsPasswordOnly)
{
    const std::string plain = "Meet me at the old mill at nine.\r\nBring the map.";
    CTextBuf sealed;
    ASSERT_EQ(m_postcloak.Encrypt(sealed, plain.c_str(), kPassword), POSTCLOAKRESULT_OK);
    const std::string text = sealed.GetText();
    EXPECT_EQ(text.find(kSealedBeginLine), 0u);
    // The end line is the very last thing in the text, with no line break after it.
    EXPECT_EQ(text.rfind(kSealedEndLine), text.size() - std::strlen(kSealedEndLine));
    EXPECT_NE(text.find("\r\n; Free online encryption at "), std::string::npos);
    EXPECT_EQ(text.find("old mill"), std::string::npos);
    EXPECT_EQ(m_postcloak.IsEncrypted(text.c_str()), 1u);

    CTextBuf opened;
    ASSERT_EQ(m_postcloak.Decrypt(opened, text.c_str(), kPassword), POSTCLOAKRESULT_OK);
    EXPECT_EQ(std::string(opened.GetText()), plain);

    // A message quoted in a reply still opens.
    std::string quoted;
    // Puts "> " before each line and keeps its line break: "A\r\nB" becomes "> A\r\n> B". The last
    // line has no break, so the search gives npos and the text's end is taken.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        end = end == std::string::npos ? text.size() : end + 2;
        quoted += "> " + text.substr(start, end - start);
        start = end;
    }
    ASSERT_EQ(m_postcloak.Decrypt(opened, ("Earlier you wrote:\r\n" + quoted).c_str(), kPassword),
              POSTCLOAKRESULT_OK);
    EXPECT_EQ(std::string(opened.GetText()), plain);

    // Called with a list of its own and not through Decrypt(), so that the list can be searched
    // for a result afterwards.
    CParamList wrong;
    wrong.SetString(POSTCLOAKKEY_TEXT, text.c_str(), 0);
    wrong.SetString(POSTCLOAKKEY_PASSWORD, "blue lantern 42", 0);
    EXPECT_EQ(m_postcloak.Call(POSTCLOAKCMD_DECRYPT, 0, &wrong), POSTCLOAKRESULT_WRONGPASSWORD);
    EXPECT_EQ(wrong.FindItem(POSTCLOAKKEY_RESULT), nullptr) << "no plain text with a wrong password";

    // One character of the cipher text changed (on the body's second line,
    // past the vector): the MAC catches it.
    std::string altered = text;
    const size_t line2 = altered.find("\r\n", altered.find("M01=")) + 2;
    // Taking off the width of the first line turns an offset into the body into a column of the
    // second line. The 8 moves on from the start of the cipher text.
    const size_t cipher = line2 + (SEALED_CIPHER_OFFSET + 8 - SEALED_LINE_WIDTH);
    // Makes sure that the column still lies on the second line, so that a character of the body is
    // changed and not a line break.
    ASSERT_LT(cipher, altered.find("\r\n", line2));
    // Either letter belongs to the Base64 alphabet and differs from what was there, so the format
    // stays valid and only the content changes.
    altered[cipher] = altered[cipher] == 'A' ? 'B' : 'A';
    EXPECT_EQ(m_postcloak.Decrypt(opened, altered.c_str(), kPassword), POSTCLOAKRESULT_BADMAC);
}

TEST_F(PostcloakTest, RefusalsOfTheFormatComeBackAsTheirCodes)
{
    CTextBuf out;
    EXPECT_EQ(m_postcloak.Encrypt(out, "", kPassword), POSTCLOAKRESULT_EMPTYTEXT);
    // One character beyond the limit is refused for its length, before the text gets as far as the
    // Base64 limit tested next.
    EXPECT_EQ(m_postcloak.Encrypt(out, std::string(POSTCLOAK_TEXT_LIMIT + 1, 'a').c_str(), kPassword),
              POSTCLOAKRESULT_TOOLONG);
    // Padded to whole blocks it is beyond what Base64 takes.
    EXPECT_EQ(m_postcloak.Encrypt(out, std::string(MIME_ENCODE_LIMIT + 1, 'a').c_str(), kPassword),
              POSTCLOAKRESULT_ENCRYPTFAILED);
    const std::string begin = kSealedBeginLine, end = kSealedEndLine;
    // Two different refusals: without the begin and end lines it is no sealed text at all, while
    // with both lines and nothing between them the body is missing.
    EXPECT_EQ(m_postcloak.Decrypt(out, "plain words", kPassword), POSTCLOAKRESULT_BADFORMAT);
    EXPECT_EQ(m_postcloak.Decrypt(out, (begin + "\r\n\r\n" + end).c_str(), kPassword),
              POSTCLOAKRESULT_NOBODY);

    // IsEncrypted() goes by the two marker lines and their order. An empty M01= between them still
    // counts as sealed; one marker alone, or the end before the beginning, does not.
    struct Case {
        std::string text;
        uint32_t sealed;
    } cases[] = {
        {begin + "\r\nM01=\r\n" + end, 1},
        {"only the end " + end, 0},
        {end + "\r\n" + begin, 0},
        {begin, 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m_postcloak.IsEncrypted(c.text.c_str()), c.sealed);
    }
}

} // namespace
