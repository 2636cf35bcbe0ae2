#include "privacy/deskbolt/deskboltpassword.h"

#include <cstring>

#include "common/memtools.h"
#include "common/protocol/api.h"
#include "common/protocol/cipher.h"
#include "privacy/deskbolt/deskboltsettings.h"

namespace {

const uint32_t kDigestSize = 20;

// Byte for byte; the time does not depend on where the digests differ.
bool SameDigest(const uint8_t* a, const uint8_t* b)
{
    uint8_t diff = 0;
    for (uint32_t i = 0; i < kDigestSize; ++i)
        diff |= static_cast<uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

// The digest under key 0 of the hash object's results.
bool TakeDigest(CHashClient& hash, uint32_t result, const CParamList& results, uint8_t digest[20])
{
    if (hash.LastCallFailed() || result != HASHRESULT_OK)
        return false;
    const CParamValue* v = results.FindItem(HASHKEY_DIGEST);
    if (!v || !CParamValue::IsBlobType(v->GetType()) || v->GetLength() != kDigestSize || !v->GetData())
        return false;
    std::memcpy(digest, v->GetData(), kDigestSize);
    return true;
}

// The text item of a list overwritten before the list lets it go.
void WipeItem(CParamList& list, uint16_t key)
{
    CParamValue* v = list.FindItem(key);
    if (v && v->GetType() == PARAM_TEXT && v->GetData() && v->GetLength())
        WipeMemory(const_cast<uint8_t*>(v->GetData()), v->GetLength());
}

} // namespace

void WipeText(CTextBuf& text)
{
    if (text.GetText() && text.GetLength() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetLength()));
    text = "";
}

bool CDeskboltPassword::DigestOfText(const CTextBuf& text, uint8_t digest[20])
{
    if (!m_pHash || !m_pHash->IsConnected())
        return false;
    // The text stays in a list of its own, lent to the call, so that it can
    // be overwritten afterwards: the call replaces the items of the list it
    // is given by the results.
    CParamList input;
    input.SetString(HASHKEY_INPUT, text.GetText() ? text.GetText() : "");
    CParamList list;
    list.BorrowItems(input);
    const uint32_t result = m_pHash->Call(HASHCMD_STRING, 0, &list);
    WipeItem(input, HASHKEY_INPUT);
    return TakeDigest(*m_pHash, result, list, digest);
}

bool CDeskboltPassword::DigestOfBytes(const uint8_t* bytes, uint32_t length, uint8_t digest[20])
{
    if (!m_pHash || !m_pHash->IsConnected())
        return false;
    CParamList list;
    CParamValue blob;
    blob.SetData(bytes, static_cast<int>(length));
    list.SetValue(HASHKEY_INPUT, blob);
    const uint32_t result = m_pHash->Call(HASHCMD_BLOB, 0, &list);
    return TakeDigest(*m_pHash, result, list, digest);
}

bool CDeskboltPassword::Stored(const char* name, uint8_t out[20])
{
    if (!m_pConfig)
        return false;
    CParamValue v;
    if (m_pConfig->GetValue(kDeskboltSection, name, CONFIG_ROOT_USER, v) != 0)
        return false;
    if (!CParamValue::IsBlobType(v.GetType()) || v.GetLength() != kDigestSize || !v.GetData())
        return false;
    std::memcpy(out, v.GetData(), kDigestSize);
    return true;
}

int CDeskboltPassword::IsSet()
{
    uint8_t h1[20], h2[20], check[20];
    if (!Stored(kDeskboltPasswordHash, h1) || !Stored(kDeskboltPasswordHash2, h2))
        return 0;
    return DigestOfBytes(h1, kDigestSize, check) && SameDigest(check, h2) ? 1 : 0;
}

int CDeskboltPassword::Check(const CTextBuf& password)
{
    if (!IsSet())
        return 0;
    uint8_t h1[20], given[20];
    if (!Stored(kDeskboltPasswordHash, h1) || !DigestOfText(password, given))
        return 0;
    const bool same = SameDigest(given, h1);
    WipeMemory(given, kDigestSize);
    return same ? 1 : 0;
}

uint32_t CDeskboltPassword::Store(const CTextBuf& password)
{
    uint8_t h1[20], h2[20];
    if (!m_pConfig || !DigestOfText(password, h1) || !DigestOfBytes(h1, kDigestSize, h2))
        return MODRESULT_NOMODULE;
    CParamValue v1, v2;
    v1.SetData(h1, kDigestSize);
    v2.SetData(h2, kDigestSize);
    m_pConfig->SetValue(kDeskboltSection, kDeskboltPasswordHash, CONFIG_ROOT_USER, v1);
    m_pConfig->SetValue(kDeskboltSection, kDeskboltPasswordHash2, CONFIG_ROOT_USER, v2);
    return MODRESULT_OK;
}
