// The steps of a key exchange (see keyexchange.h).
#include "passwords/keybridge/keyexchange.h"

#include <cstring>
#include <initializer_list>

#include "common/memtools.h"
#include "common/protocol/carrier.h"
#include "common/protocol/cipher.h"
#include "common/protocol/keybridge.h"
#include "passwords/keybridge/keybridgeres.h"

// Carries out a key exchange in three steps, and each step orders its work so that the database is
// written last. Public values leave and arrive hidden in carrier files, while the key pair and the
// agreed key come from the key-agreement object; both are reached through parameter lists sent to
// COM clients. Initiate stores an entry with an empty key, Respond stores one with the finished
// key, and Finalize fills the empty one once the answer's check value fits. Lists and buffers that
// held a secret or a key text are overwritten after use.
const char kKeyCheckLabel[] = "Keybridge shared key";

namespace {

// A sink travels to the key-agreement object as an integer in the parameter list. This relies on
// Win32, where a pointer fits into 32 bits.
int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// The length must match exactly, so a caller may read count bytes afterwards without a further
// test. A NULL value, another type or a blob without data gives false.
bool HasBytes(const CParamValue* value, uint32_t count)
{
    return value && CParamValue::IsBlobType(value->GetType()) && value->GetData() &&
           value->GetLength() == count;
}

// The 32-bit little-endian number at bytes.
uint32_t Read32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The counterpart of Read32, lowest byte first: 0x0000BEEF becomes EF BE 00 00. The caller
// provides room for four bytes.
void Write32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Equal without an early exit on the first differing byte.
bool SameNumber(uint32_t a, uint32_t b)
{
    uint8_t x[4], y[4];
    Write32(x, a);
    Write32(y, b);
    // Every difference leaves a bit in diff that later bytes cannot clear: 0x12 against 0x13 gives
    // 1 in the first round, and the result is false.
    uint8_t diff = 0;
    for (int i = 0; i < 4; ++i)
        diff = static_cast<uint8_t>(diff | (x[i] ^ y[i]));
    return diff == 0;
}

} // namespace

// The bytes are overwritten in the value's own buffer, so this has to come before Init, which
// gives the buffer up.
void WipeSecret(CParamValue& value)
{
    if (value.GetData() && value.GetLength() > 0)
        WipeMemory(const_cast<uint8_t*>(value.GetData()), value.GetLength());
    value.Init();
}

void WipeSecret(CTextBuf& text)
{
    // The whole capacity is overwritten, not just the current text, because the rest of a longer
    // earlier text may still stand behind the terminator.
    if (text.GetText() && text.GetCapacity() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetCapacity()));
    text = "";
}

int IsKeyEntryWithSecret(const CParamValue& entry)
{
    if (entry.GetType() != PARAM_LIST || VaultEntryTypeOf(entry) != VAULTENTRY_KEY)
        return 0;
    CParamList view;
    // The view only borrows the entry's items, so no second copy of the secret arises that would
    // have to be wiped.
    view.BorrowItems(entry);
    const int has = HasBytes(view.FindItem(VAULTENTRYKEY_SECRET), KEYBRIDGE_SECRETBYTES) ? 1 : 0;
    return has;
}

int IsPendingKeyEntry(const CParamValue& entry)
{
    // The empty password field alone marks an entry as pending. Initiate stores it that way, and
    // Finalize ends the state by writing the key there.
    return IsKeyEntryWithSecret(entry) && VaultEntryPassword(entry).GetLength() == 0 ? 1 : 0;
}

// Entries with equal titles are each listed, but FindEntryByTitle later finds only the first of
// them.
int PendingKeyTitles(const VaultDatabase& database, CTextBufArray& out)
{
    out.RemoveAll();
    CParamList rows;
    database.GetRows(rows);
    for (int i = 0; i < rows.GetCount(); ++i)
        if (IsPendingKeyEntry(*rows.GetAt(i)))
            out.Add(VaultEntryText(*rows.GetAt(i), VAULTENTRYKEY_TITLE));
    return out.GetCount();
}

// The pointer leads to the database's own row, and Finalize writes through it. Look the entry up
// again after anything that may change the database instead of keeping the pointer.
CParamValue* FindEntryByTitle(const VaultDatabase& database, const char* title)
{
    CParamList rows;
    database.GetRows(rows);
    CParamValue* found = nullptr;
    for (int i = 0; i < rows.GetCount() && !found; ++i) {
        CParamValue* row = rows.GetAt(i);
        // Rows that are no lists are passed over, and a NULL title is compared as an empty text.
        // As case counts, "Bob" and "bob" are two different titles.
        if (row->GetType() == PARAM_LIST &&
            std::strcmp(VaultEntryText(*row, VAULTENTRYKEY_TITLE).GetText(), title ? title : "") == 0)
            found = row;
    }
    return found;
}

CKeyExchange::CKeyExchange(VaultDatabase* database, CDHClient* dh, CPasswordHelperClient* helper,
                           CCarrierStream* carrier, CKeyExchangeView* view)
    : m_pDatabase(database), m_pDH(dh), m_pHelper(helper), m_pCarrier(carrier), m_pView(view)
{
}

uint32_t CKeyExchange::KeyCheckValue(const char* keyText)
{
    // The mask removes a sign extension: a result of -2 would become 0xFFFFFFFE and then 0xFFFE.
    // Without it the number could differ from the one Finalize reads back from the answer.
    return static_cast<uint32_t>(m_pHelper->CheckValue(keyText, kKeyCheckLabel)) & 0xFFFFu;
}

void CKeyExchange::StartProgress(uint32_t textId)
{
    // The text applies to the next start, so it has to be set first. The steps that follow share
    // the total of 100: one of 100 in Initiate and Finalize, two of 50 in Respond.
    m_pView->SetProgressText(textId);
    InvokeCallback(m_pView->Progress(), PROGRESS_START, 100);
}

void CKeyExchange::Step(uint32_t weight) { InvokeCallback(m_pView->Progress(), PROGRESS_BEGINSTEP, weight); }
void CKeyExchange::EndStep() { InvokeCallback(m_pView->Progress(), PROGRESS_ENDSTEP, 0); }
void CKeyExchange::CloseProgress() { InvokeCallback(m_pView->Progress(), PROGRESS_CLOSE, 0); }

uint32_t CKeyExchange::Generate(const CParamValue& secret, CParamValue& publicValue)
{
    CParamList list;
    list.SetValue(DHKEY_SECRET, secret, 0);
    list.SetInt(DHKEY_PROGRESS, Address(m_pView->Progress()), 0);
    const uint32_t rc = m_pDH->Call(DHCMD_GENERATE, 0, &list);
    // The list's copy of the secret is wiped before the result is looked at, so the error returns
    // below leave none behind either.
    CParamValue* secretCopy = list.FindItem(DHKEY_SECRET);
    if (secretCopy)
        WipeSecret(*secretCopy);
    // A failed call is tested before rc, since rc is the object's own answer only if the call
    // reached it.
    if (m_pDH->LastCallFailed())
        return CLIENT_CALLFAILED;
    if (rc != 0)
        return rc;
    const CParamValue* value = list.FindItem(DHKEY_PUBLIC);
    // Initiate and Respond read KEYBRIDGE_PUBLICBYTES bytes from the result without testing its
    // length, so another size has to fail here.
    if (!HasBytes(value, KEYBRIDGE_PUBLICBYTES))
        return CLIENT_CALLFAILED;
    publicValue = *value;
    return 0;
}

// On 0 keyText holds a text that is not empty; a missing or empty one counts as a failed call. The
// caller wipes keyText. peer must point to KEYBRIDGE_PUBLICBYTES bytes.
uint32_t CKeyExchange::Agree(const CParamValue& secret, const uint8_t* peer, CTextBuf& keyText)
{
    CParamList list;
    list.SetValue(DHKEY_SECRET, secret, 0);
    CParamValue peerValue;
    peerValue.SetData(peer, KEYBRIDGE_PUBLICBYTES);
    list.SetValue(DHKEY_PUBLIC, peerValue, 0);
    list.SetInt(DHKEY_PROGRESS, Address(m_pView->Progress()), 0);
    const uint32_t rc = m_pDH->Call(DHCMD_AGREE, 0, &list);
    uint32_t answer = rc;
    if (m_pDH->LastCallFailed()) {
        answer = CLIENT_CALLFAILED;
    } else if (rc == 0) {
        const CParamValue* text = list.FindItem(DHKEY_KEYTEXT);
        if (text && text->GetType() == PARAM_TEXT && text->GetText() && *text->GetText())
            keyText = text->GetText();
        else
            answer = CLIENT_CALLFAILED;
    }
    // This runs after the key text was taken over, and for failed calls too. Texts are overwritten
    // up to their terminator, other values over their full length.
    for (uint16_t key : {DHKEY_SECRET, DHKEY_KEYTEXT}) {
        CParamValue* item = list.FindItem(key);
        if (item && item->GetType() == PARAM_TEXT && item->GetText())
            WipeMemory(const_cast<char*>(item->GetText()), static_cast<uint32_t>(std::strlen(item->GetText())));
        else if (item)
            WipeSecret(*item);
    }
    return answer;
}

uint32_t CKeyExchange::Hide(const char* path, const uint8_t* bytes, uint32_t count)
{
    CParamList list;
    list.SetString(CARRIERKEY_PATH, path, 0);
    list.SetInt(CARRIERKEY_COUNT, static_cast<int32_t>(count), 0);
    CParamValue data;
    data.SetData(bytes, static_cast<int>(count));
    list.SetValue(CARRIERKEY_DATA, data, 0);
    const uint32_t rc = m_pCarrier->m_client.Call(CARRIERCMD_HIDEALL, 0, &list);
    return m_pCarrier->m_client.LastCallFailed() ? static_cast<uint32_t>(CLIENT_CALLFAILED) : rc;
}

uint32_t CKeyExchange::Extract(const char* path, uint32_t count, CParamValue& out)
{
    CParamList list;
    list.SetString(CARRIERKEY_PATH, path, 0);
    list.SetInt(CARRIERKEY_COUNT, static_cast<int32_t>(count), 0);
    const uint32_t rc = m_pCarrier->m_client.Call(CARRIERCMD_EXTRACTALL, 0, &list);
    if (m_pCarrier->m_client.LastCallFailed())
        return CLIENT_CALLFAILED;
    if (rc != 0)
        return rc;
    const CParamValue* data = list.FindItem(CARRIERKEY_DATA);
    // Data of another length is treated like a carrier with nothing in it. Finalize relies on this
    // when it reads the check value behind the public value.
    if (!HasBytes(data, count))
        return CARRIERRESULT_NOTHINGHIDDEN;
    out = *data;
    return 0;
}

// An empty keyText makes the entry pending. The own secret is stored in either case, and Finalize
// needs it to work out the key.
void CKeyExchange::AddKeyEntry(const char* name, const char* keyText, const CParamValue& secret,
                               const CParamValue& publicValue)
{
    CParamList entry;
    entry.SetByte(VAULTENTRYKEY_TYPE, VAULTENTRY_KEY, 0);
    entry.SetString(VAULTENTRYKEY_TITLE, name, 0);
    entry.SetString(VAULTENTRYKEY_NOTES, "", 0);
    entry.SetString(VAULTENTRYKEY_PASSWORD, keyText, 0);
    entry.SetValue(VAULTENTRYKEY_SECRET, secret, 0);
    entry.SetValue(VAULTENTRYKEY_PUBLIC, publicValue, 0);
    m_pDatabase->AddRow(entry);
    // Wiped only after AddRow, which still needs the secret in the list.
    CParamValue* copy = entry.FindItem(VAULTENTRYKEY_SECRET);
    if (copy)
        WipeSecret(*copy);
}

uint32_t CKeyExchange::Initiate(const char* name, const CParamValue& secret, const char* carrierPath)
{
    // Tested before any key is generated or the carrier is touched, because Finalize finds its
    // entry by the title alone.
    if (FindEntryByTitle(*m_pDatabase, name)) {
        m_pView->Message(IDS_KEYBRIDGE_NAMEUSED);
        return IDS_KEYBRIDGE_NAMEUSED;
    }
    StartProgress(IDS_KEYBRIDGE_INITIATING);
    Step(100);
    CParamValue own;
    const uint32_t generated = Generate(secret, own);
    EndStep();
    if (generated != 0) {
        m_pView->Message(IDS_KEYBRIDGE_AGREEERROR);
        CloseProgress();
        return IDS_KEYBRIDGE_AGREEERROR;
    }
    // The entry is added only after the public value is in the carrier. If hiding fails, no
    // pending entry remains whose request was never written.
    const uint32_t hidden = Hide(carrierPath, own.GetData(), KEYBRIDGE_PUBLICBYTES);
    if (hidden != 0) {
        m_pView->MessageWithCode(IDS_KEYBRIDGE_HIDEERROR, hidden);
        CloseProgress();
        return IDS_KEYBRIDGE_HIDEERROR;
    }
    AddKeyEntry(name, "", secret, own);
    CloseProgress();
    return KEYFLOW_DONE;
}

uint32_t CKeyExchange::Respond(const char* name, const CParamValue& secret, const char* receivedPath,
                               const char* answerPath)
{
    if (FindEntryByTitle(*m_pDatabase, name)) {
        m_pView->Message(IDS_KEYBRIDGE_NAMEUSED);
        return IDS_KEYBRIDGE_NAMEUSED;
    }
    StartProgress(IDS_KEYBRIDGE_RESPONDING);
    CParamValue peer;
    const uint32_t extracted = Extract(receivedPath, KEYBRIDGE_PUBLICBYTES, peer);
    if (extracted != 0) {
        m_pView->MessageWithCode(IDS_KEYBRIDGE_EXTRACTERROR, extracted);
        CloseProgress();
        return IDS_KEYBRIDGE_EXTRACTERROR;
    }
    Step(50);
    CParamValue own;
    const uint32_t generated = Generate(secret, own);
    EndStep();
    // Without its own public value the answer could never be finalized:
    // stop here rather than send such an answer and store a key for it.
    if (generated != 0) {
        CloseProgress();
        m_pView->MessageWithCode(IDS_KEYBRIDGE_AGREEERROR, generated);
        return IDS_KEYBRIDGE_AGREEERROR;
    }
    Step(50);
    CTextBuf keyText("");
    const uint32_t agreed = Agree(secret, peer.GetData(), keyText);
    EndStep();
    if (agreed != 0) {
        CloseProgress();
        m_pView->MessageWithCode(IDS_KEYBRIDGE_AGREEERROR, agreed);
        return IDS_KEYBRIDGE_AGREEERROR;
    }
    const uint32_t check = KeyCheckValue(keyText.GetText());
    // The public value comes first and the four bytes of the check value follow it. Finalize reads
    // the same layout.
    uint8_t answer[KEYBRIDGE_ANSWERBYTES];
    std::memcpy(answer, own.GetData(), KEYBRIDGE_PUBLICBYTES);
    Write32(answer + KEYBRIDGE_PUBLICBYTES, check);
    const uint32_t hidden = Hide(answerPath, answer, KEYBRIDGE_ANSWERBYTES);
    if (hidden != 0) {
        WipeSecret(keyText);
        m_pView->MessageWithCode(IDS_KEYBRIDGE_HIDEERROR, hidden);
        CloseProgress();
        return IDS_KEYBRIDGE_HIDEERROR;
    }
    AddKeyEntry(name, keyText.GetText(), secret, own);
    WipeSecret(keyText);
    CloseProgress();
    return KEYFLOW_DONE;
}

uint32_t CKeyExchange::Finalize(const char* title, const char* answerPath)
{
    if (!FindEntryByTitle(*m_pDatabase, title)) {
        m_pView->InternalError("KEYBRIDGE002: Selected Password entry could not be found.");
        return KEYFLOW_NOENTRY;
    }
    StartProgress(IDS_KEYBRIDGE_FINALIZING);
    CParamValue answer;
    const uint32_t extracted = Extract(answerPath, KEYBRIDGE_ANSWERBYTES, answer);
    if (extracted != 0) {
        m_pView->MessageWithCode(IDS_KEYBRIDGE_EXTRACTERROR, extracted);
        CloseProgress();
        return IDS_KEYBRIDGE_EXTRACTERROR;
    }
    // The progress messages may run the sheet: look the entry up again.
    CParamValue secret;
    {
        CParamValue* entry = FindEntryByTitle(*m_pDatabase, title);
        CParamList view;
        if (entry)
            view.BorrowItems(*entry);
        const CParamValue* own = view.FindItem(VAULTENTRYKEY_SECRET);
        if (own && CParamValue::IsBlobType(own->GetType()))
            secret = *own;
    }
    Step(100);
    CTextBuf keyText("");
    const uint32_t agreed = Agree(secret, answer.GetData(), keyText);
    EndStep();
    // The secret is no longer needed after the agreement, so it is gone before a message box can
    // hold up the function.
    WipeSecret(secret);
    uint32_t result = KEYFLOW_DONE;
    if (agreed != 0) {
        m_pView->MessageWithCode(IDS_KEYBRIDGE_AGREEERROR, agreed);
        result = IDS_KEYBRIDGE_AGREEERROR;
    } else if (!SameNumber(KeyCheckValue(keyText.GetText()), Read32(answer.GetData() + KEYBRIDGE_PUBLICBYTES))) {
        // Nothing was stored, so the entry stays pending and can be finalized with another answer.
        m_pView->Message(IDS_KEYBRIDGE_CHECKMISMATCH);
        result = IDS_KEYBRIDGE_CHECKMISMATCH;
    } else {
        // Looked up once more, since the progress messages during the agreement may have changed
        // the database as well.
        CParamValue* entry = FindEntryByTitle(*m_pDatabase, title);
        if (entry && entry->GetArray()) {
            CParamValue text;
            text.SetString(keyText.GetText());
            text.SetKey(VAULTENTRYKEY_PASSWORD);
            entry->GetArray()->Add(text, 1);
            WipeSecret(text);
            // The key went straight into the row and not through a method of the database, so the
            // change has to be marked here.
            m_pDatabase->SetModified(1);
        } else {
            result = KEYFLOW_NOENTRY;
        }
    }
    WipeSecret(keyText);
    CloseProgress();
    return result;
}
