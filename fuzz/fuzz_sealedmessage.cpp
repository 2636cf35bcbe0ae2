// The sealed message reader on arbitrary text, and on messages sealed here
// and then damaged. The first byte chooses the way:
//
//   bit 0 clear: the rest of the input, up to its first zero byte, is read
//                as a sealed message under the fixed password;
//   bit 0 set:   bytes 1-2 (least significant first) are a position and
//                byte 3 a character; the rest, up to its first zero byte, is
//                a plain text. It is sealed under the fixed password with a
//                fixed vector and must read back, also quoted with "> " on
//                every line when bit 1 is set; then the character at the
//                position (taken modulo the message's length) is replaced
//                and the message read again.
//
// Every opening must keep the reader's promises: a known result code, no
// text on failure, 311 when the armour lines are missing, and a damaged
// message that still opens gives the text that was sealed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "privacy/postcloak/sealedmessage.h"
#include "testing/sealedservices.h"

namespace {

const char kPassword[] = "fuzz password";

SwitchableSealedServices& Services()
{
    static SwitchableSealedServices services;
    services.fixedRandom = {0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x97, 0x93};
    return services;
}

// Opens text and checks what every opening promises; the code and the text.
uint32_t Open(const std::string& text, std::string& plain)
{
    CTextBuf out("untouched");
    const uint32_t rc =
        ReadSealedMessage(Services(), text.c_str(), kPassword, kSealedBeginLine, kSealedEndLine, out);
    switch (rc) {
    case POSTCLOAKRESULT_OK:
    case POSTCLOAKRESULT_WRONGPASSWORD:
    case POSTCLOAKRESULT_NOBODY:
    case POSTCLOAKRESULT_BADFORMAT:
    case POSTCLOAKRESULT_NOTSUPPORTED:
    case POSTCLOAKRESULT_BADMAC:
        break;
    default:
        std::abort(); // no other code with every service present
    }
    if (!out.GetText() || (rc != POSTCLOAKRESULT_OK && out.GetLength() != 0))
        std::abort(); // a failed opening gives the empty text
    if (!IsSealedMessage(text.c_str(), kSealedBeginLine, kSealedEndLine) &&
        rc != POSTCLOAKRESULT_BADFORMAT)
        std::abort();
    plain = out.GetText();
    return rc;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "> ";
    for (char c : text) {
        quoted += c;
        if (c == '\n')
            quoted += "> ";
    }
    return quoted;
}

void SealAndDamage(const uint8_t* data, size_t size, uint8_t way)
{
    if (size < 3)
        return;
    const size_t position = data[0] | data[1] << 8;
    const char replacement = static_cast<char>(data[2]);
    const std::string text(reinterpret_cast<const char*>(data + 3),
                           strnlen(reinterpret_cast<const char*>(data + 3), size - 3));

    CTextBuf sealed;
    const uint32_t rc = WriteSealedMessage(Services(), text.c_str(), kPassword, kSealedBeginLine,
                                           kSealedEndLine, "fuzz\r\n; fuzz", sealed);
    const size_t padded = (text.size() + 7) / 8 * 8;
    const uint32_t expected = text.empty()                         ? POSTCLOAKRESULT_EMPTYTEXT
                              : text.size() > POSTCLOAK_TEXT_LIMIT ? POSTCLOAKRESULT_TOOLONG
                              : padded > MIME_ENCODE_LIMIT ? POSTCLOAKRESULT_ENCRYPTFAILED
                                                           : POSTCLOAKRESULT_OK;
    if (rc != expected)
        std::abort();
    if (rc != POSTCLOAKRESULT_OK)
        return;

    std::string message = sealed.GetText(), plain;
    if (Open((way & 2) ? Quoted(message) : message, plain) != POSTCLOAKRESULT_OK || plain != text)
        std::abort(); // a sealed text reads back

    message[position % message.size()] = replacement;
    if (Open(message, plain) == POSTCLOAKRESULT_OK && plain != text)
        std::abort(); // a damaged message opens to the sealed text or not at all
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t way = data[0];
    if (way & 1) {
        SealAndDamage(data + 1, size - 1, way);
        return 0;
    }
    const char* text = reinterpret_cast<const char*>(data + 1);
    std::string plain;
    Open(std::string(text, strnlen(text, size - 1)), plain);
    return 0;
}
