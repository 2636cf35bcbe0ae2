// The sealed message: a text encrypted under a password and written as a
// plain-text block with armour lines, so that it survives mail programs and
// the clipboard. Lines end with CR LF:
//
//   BEGIN line
//   header text        (informational, ignored by the reader)
//   comment line       (informational, ignored by the reader)
//   (empty)
//   body, in lines of 76 characters, each ended by CR LF
//   (empty)
//   END line           (no line end after it)
//
// The body is one run of Base64 (characters by offset):
//   0    4   "M01="
//   4   64   the header: 48 characters, six fields of 8, each the Base64 of
//            a 32-bit little-endian number: 0, the password's 16-bit check
//            value, the plain text's length in bytes, the cipher text's
//            length in characters, the cipher algorithm (0), 0
//   68  28   the MAC: Base64 of SHA-1(W + Base64(SHA-1(P + W + S1)) + S2)
//            for the plain text P and the password W
//   96  12   the 8-byte initialisation vector
//   108 ...  the cipher text: the plain text padded with zero bytes to whole
//            blocks, Blowfish-CBC under the password
//
// The reader drops every CR, LF, blank, ">", "<", ":" and "|" from the body,
// so a message quoted in a reply reads back unchanged.
//
// The check label and the two MAC suffixes are part of the format: every
// writer and reader uses the same ones, and changing them makes every
// message sealed before unreadable.
#pragma once

#include <cstdint>

#include "common/protocol/postcloak.h"
#include "common/textbuf.h"
#include "privacy/postcloak/sealedservices.h"

// The armour lines.
extern const char kSealedBeginLine[]; // "---- VERDANIX ENCRYPTED MESSAGE: BEGIN ----"
extern const char kSealedEndLine[];   // "---- VERDANIX ENCRYPTED MESSAGE: END ----"

// The fixed texts of the format; they never change.
extern const char kSealedBodyMark[];       // "M01=", the start of the body
extern const char kSealedCheckLabel[];     // 13 characters: label of the password check value
extern const char kSealedMacInnerSuffix[]; // 10 characters: S1 of the MAC
extern const char kSealedMacOuterSuffix[]; // 10 characters: S2 of the MAC

enum : uint32_t {
    SEALED_LINE_WIDTH = 76,     // characters per body line
    SEALED_MARK_LENGTH = 4,     // "M01="
    SEALED_FIELD_COUNT = 6,     // header fields
    SEALED_FIELD_LENGTH = 8,    // characters per header field
    SEALED_HEADER_LENGTH = 48,  // header characters, before their Base64
    SEALED_HEADER_OFFSET = 4,   // body offsets and lengths in characters
    SEALED_HEADER_CHARS = 64,
    SEALED_MAC_OFFSET = 68,
    SEALED_MAC_CHARS = 28,
    SEALED_IV_OFFSET = 96,
    SEALED_IV_CHARS = 12,
    SEALED_CIPHER_OFFSET = 108,
    SEALED_IV_BYTES = 8,        // the drawn vector, repeated to fill a longer block
    SEALED_ALGORITHM = 0,       // the CipherAlgorithm written: Blowfish
};

// The header fields by number.
enum : uint32_t {
    SEALEDFIELD_ZERO = 0,         // 0; anything else is no message of this format
    SEALEDFIELD_CHECKVALUE = 1,   // the password's check value
    SEALEDFIELD_PLAINLENGTH = 2,  // bytes of the plain text
    SEALEDFIELD_CIPHERLENGTH = 3, // Base64 characters of the cipher text
    SEALEDFIELD_ALGORITHM = 4,    // the CipherAlgorithm
    SEALEDFIELD_RESERVED = 5,     // 0, read and ignored
};

// Seals plainText (NUL-terminated; its length in bytes is strlen) under
// password (NULL counts as "") into out: the BEGIN line, the header block
// (the caller's lines 2 and 3, joined by CR LF), the body and the END line.
// POSTCLOAKRESULT_OK, or
//   POSTCLOAKRESULT_TOOLONG        more than POSTCLOAK_TEXT_LIMIT bytes,
//   POSTCLOAKRESULT_EMPTYTEXT      an empty (or NULL) text,
//   POSTCLOAKRESULT_NOMODULE       no codec, hash or password helper,
//   POSTCLOAKRESULT_ENCRYPTFAILED  the cipher (none, or it fails) or a
//                                  Base64 step fails: a padded text of more
//                                  than MIME_ENCODE_LIMIT bytes ends here.
// On any answer but 0 out is empty.
uint32_t WriteSealedMessage(SealedServices& services, const char* plainText, const char* password,
                            const char* beginLine, const char* endLine, const char* headerBlock,
                            CTextBuf& out);

// Opens the first sealed message in text (NUL-terminated) with password
// (NULL counts as "") into plainText. Text before the BEGIN line and after
// the message is ignored. POSTCLOAKRESULT_OK, or
//   POSTCLOAKRESULT_BADFORMAT      no BEGIN line with an END line after it, a
//                                  body too short for its header, or header
//                                  field 0 not 0,
//   POSTCLOAKRESULT_NOBODY         no "M01=" after the BEGIN line,
//   POSTCLOAKRESULT_NOMODULE       no codec, cipher, hash or password helper,
//   POSTCLOAKRESULT_WRONGPASSWORD  the check value differs,
//   POSTCLOAKRESULT_NOTSUPPORTED   the message's cipher algorithm is not
//                                  supported,
//   POSTCLOAKRESULT_BADMAC         the MAC differs: the text was altered or
//                                  did not decrypt.
// On any answer but 0 plainText is empty.
uint32_t ReadSealedMessage(SealedServices& services, const char* text, const char* password,
                           const char* beginLine, const char* endLine, CTextBuf& plainText);

// 1 when text holds the BEGIN line and the first END line lies after the
// first BEGIN line, else 0 (also for a NULL text or a NULL or empty line).
int IsSealedMessage(const char* text, const char* beginLine, const char* endLine);
