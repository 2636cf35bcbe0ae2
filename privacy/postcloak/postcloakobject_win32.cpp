// PostcloakObject and MIMEObject (see postcloakobject.h).
#include "privacy/postcloak/postcloakobject.h"

#include <string>
#include <vector>

#include "common/clients.h"
#include "common/langres.h"
#include "common/mapimail.h"
#include "common/protocol/postcloak.h"
#include "privacy/postcloak/base64.h"
#include "privacy/postcloak/clientservices.h"
#include "privacy/postcloak/postcloakres.h"
#include "privacy/postcloak/sealedmessage.h"

namespace {

// Opens the third line of a sealed message; Encrypt puts the web address straight after it, hence
// the blank at the end.
const char kCommentStart[] = "; Free online encryption at ";

// The text under key, "" when there is none.
CTextBuf TextOf(const CParamList* params, uint16_t key)
{
    // Null params are allowed. Callers take GetText of the temporary returned here, which lives
    // until their full call has ended, so the pointer must not be kept beyond that.
    return params ? params->GetString(key, CTextBuf("")) : CTextBuf("");
}

} // namespace

// ---- PostcloakObject --------------------------------------------------------------

uint32_t CPostcloakObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case POSTCLOAKCMD_ENCRYPT:
        return Encrypt(params);
    case POSTCLOAKCMD_DECRYPT:
        return Decrypt(params);
    case POSTCLOAKCMD_ISENCRYPTED:
        // The answer is the return value, not an entry in the results. It compares against the
        // begin and end lines that Init sets, so Init must have run.
        return static_cast<uint32_t>(IsSealedMessage(TextOf(params, POSTCLOAKKEY_TEXT).GetText(),
                                                     m_strBeginLine.GetText(),
                                                     m_strEndLine.GetText()));
    case POSTCLOAKCMD_ENCRYPTANDMAIL:
        return EncryptAndMail(params);
    default:
        return MODRESULT_OK;
    }
}

uint32_t CPostcloakObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Postcloak", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    // A trial connection: a missing codec shows up at start and not at the first sealing. This
    // client is not kept, as the services create their own.
    CMIMEClient codec;
    if (!codec.Create(&m_storedBlock)) {
        ShowInternalError("POSTCLOAK001: MIME functions could not be initialized.");
        return MODRESULT_NOMODULE;
    }
    codec.Release();
    // Sealing, opening and the test for a sealed message all use this one pair of lines, so what
    // Encrypt writes is what Decrypt looks for.
    m_strBeginLine = kSealedBeginLine;
    m_strEndLine = kSealedEndLine;
    m_strWebAddress = LoadResString(IDS_POSTCLOAK_WEBADDRESS);
    return MODRESULT_OK;
}

uint32_t CPostcloakObject::Encrypt(CParamList* params)
{
    // With a header text H and an address A this gives "H", a line break, then "; Free online
    // encryption at A". There is no break at the end.
    m_strHeader = LoadResString(IDS_POSTCLOAK_HEADER) + "\r\n" + kCommentStart + m_strWebAddress;
    // Lives for this one call and supplies the cipher, hash, codec and other services from the
    // stored block.
    CClientSealedServices services(m_storedBlock);
    CTextBuf sealed;
    const uint32_t rc = WriteSealedMessage(services, TextOf(params, POSTCLOAKKEY_TEXT).GetText(),
                                           TextOf(params, POSTCLOAKKEY_PASSWORD).GetText(),
                                           m_strBeginLine.GetText(), m_strEndLine.GetText(),
                                           m_strHeader.GetText(), sealed);
    // The result is set only on success; on failure the caller has just the code.
    if (rc == POSTCLOAKRESULT_OK)
        m_results.SetString(POSTCLOAKKEY_RESULT, sealed.GetText());
    return rc;
}

// The counterpart of Encrypt. It passes no header, so a message does not have to carry this
// installation's header text to be opened.
uint32_t CPostcloakObject::Decrypt(CParamList* params)
{
    CClientSealedServices services(m_storedBlock);
    CTextBuf plain;
    const uint32_t rc = ReadSealedMessage(services, TextOf(params, POSTCLOAKKEY_TEXT).GetText(),
                                          TextOf(params, POSTCLOAKKEY_PASSWORD).GetText(),
                                          m_strBeginLine.GetText(), m_strEndLine.GetText(), plain);
    if (rc == POSTCLOAKRESULT_OK)
        m_results.SetString(POSTCLOAKKEY_RESULT, plain.GetText());
    return rc;
}

uint32_t CPostcloakObject::EncryptAndMail(CParamList* params)
{
    // Encrypt takes text and password from the same params and leaves the sealed text in
    // m_results, where the caller can also find it. If sealing fails, no mail is started.
    const uint32_t rc = Encrypt(params);
    if (rc != POSTCLOAKRESULT_OK)
        return rc;
    // Points into m_results, so the results must not be changed before the mail has been handed
    // over.
    const CParamValue* sealed = m_results.FindItem(POSTCLOAKKEY_RESULT);
    // The one address given is the whole list: it is not split.
    CTextBufArray to;
    to.Add(TextOf(params, POSTCLOAKKEY_RECIPIENT));
    // After a successful sealing the return value is that of the mail function, not one of the
    // sealing results.
    return SendMapiMail(&to, nullptr, nullptr, LoadResString(IDS_POSTCLOAK_SUBJECT).GetText(),
                        sealed ? sealed->GetText() : "", 1);
}

// ---- MIMEObject ------------------------------------------------------------------------

uint32_t CMIMEObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    // Other commands, the one for initialising among them, succeed without doing anything, as the
    // codec has nothing to set up.
    if (command != MIMECMD_ENCODE && command != MIMECMD_DECODE)
        return MODRESULT_OK;
    const CParamValue* input = params ? params->FindItem(MIMEKEY_INPUT) : nullptr;
    // A missing input or one of another type is refused, while a blob without bytes passes and is
    // handled with length 0.
    if (!input || input->GetType() != PARAM_BLOB)
        return MIMERESULT_BADINPUT;
    const uint8_t* data = input->GetData();
    const size_t length = data ? input->GetLength() : 0;
    CParamValue result;
    if (command == MIMECMD_ENCODE) {
        std::string text;
        if (Base64Encode(data, length, text) != MIMERESULT_OK)
            return MIMERESULT_BADINPUT;
        // The encoded text goes back as data, not as a string, because ClientCodec accepts only a
        // blob.
        result.SetData(text.data(), static_cast<int>(text.size()));
    } else {
        std::vector<uint8_t> bytes;
        // The characters come from a blob, which need not end in a null, so the length goes along.
        Base64Decode(reinterpret_cast<const char*>(data), length, bytes);
        result.SetData(bytes.data(), static_cast<int>(bytes.size()));
    }
    m_results.SetValue(MIMEKEY_RESULT, result);
    return MIMERESULT_OK;
}
