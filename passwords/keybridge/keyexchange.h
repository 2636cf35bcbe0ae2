// The three steps of a key exchange, without any page: starting it
// (Initiate), answering a request (Respond) and completing it with the
// answer (Finalize). Each works on the database it is given through the
// key-agreement, password-helper and carrier clients it is given, and
// reports through a view: message boxes, and the progress window's text and
// sink. The wizard's pages are one view; tests give their own.
//
// Each step answers KEYFLOW_DONE when it changed the database, else the
// number of the string it showed (or KEYFLOW_NOENTRY for the internal
// error), and then the database is as it was.
//
// Win32 only (the clients are COM clients).
#pragma once

#include <cstdint>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/progress.h"
#include "common/textbuf.h"
#include "passwords/vaultbook/vaultrecords.h"

enum : uint32_t {
    KEYFLOW_DONE = 0,
    KEYFLOW_NOENTRY = 1000, // the chosen entry is not in the database
};

// Mixed into every key's check value; the same on both sides.
extern const char kKeyCheckLabel[];

// What a step shows.
class CKeyExchangeView {
public:
    virtual ~CKeyExchangeView() = default;
    // A message box of the string (without a code).
    virtual void Message(uint32_t stringId) = 0;
    // A message box of the string with the code.
    virtual void MessageWithCode(uint32_t stringId, uint32_t code) = 0;
    // The internal error box.
    virtual void InternalError(const char* text) = 0;
    // The status text of the next progress start; the sink that shows it
    // (NULL: none).
    virtual void SetProgressText(uint32_t stringId) = 0;
    virtual ProgressSink* Progress() = 0;
};

// 1 when the entry is a key entry whose secret (key 220) holds exactly 256
// bytes: a pending one, or one that was finalized (its key 200 is set).
int IsKeyEntryWithSecret(const CParamValue& entry);
// A key entry with a secret and an empty key 200: started, not finalized.
int IsPendingKeyEntry(const CParamValue& entry);
// The titles of the pending key entries, in database order; the count.
int PendingKeyTitles(const VaultDatabase& database, CTextBufArray& out);
// The first entry whose title is exactly title (case counts), or NULL.
CParamValue* FindEntryByTitle(const VaultDatabase& database, const char* title);

class CKeyExchange {
public:
    // Nothing is owned; every pointer outlives the object.
    CKeyExchange(VaultDatabase* database, CDHClient* dh, CPasswordHelperClient* helper,
                 CCarrierStream* carrier, CKeyExchangeView* view);

    // The check value of a key text as it travels: the helper's 16-bit
    // value in the low half, zero in the high half.
    uint32_t KeyCheckValue(const char* keyText);

    // The initiator: own key pair from secret (256 bytes), the public value
    // hidden in carrierPath, a pending entry named name.
    uint32_t Initiate(const char* name, const CParamValue& secret, const char* carrierPath);
    // The responder: the initiator's value from receivedPath, own key pair
    // from secret, the agreed key; the own value and the check hidden in
    // answerPath; an entry named name holding the key.
    uint32_t Respond(const char* name, const CParamValue& secret, const char* receivedPath,
                     const char* answerPath);
    // The initiator again: the answer from answerPath agreed with the
    // secret of the entry titled title; a matching check stores the key.
    uint32_t Finalize(const char* title, const char* answerPath);

private:
    void StartProgress(uint32_t textId);
    void Step(uint32_t weight);
    void EndStep();
    void CloseProgress();
    // DHCMD_GENERATE: the public value into out; the object's code.
    uint32_t Generate(const CParamValue& secret, CParamValue& publicValue);
    // DHCMD_AGREE: the key text into out; the object's code.
    uint32_t Agree(const CParamValue& secret, const uint8_t* peer, CTextBuf& keyText);
    uint32_t Hide(const char* path, const uint8_t* bytes, uint32_t count);
    // The count bytes hidden in path into out (count long on 0).
    uint32_t Extract(const char* path, uint32_t count, CParamValue& out);
    // A new key entry appended to the database.
    void AddKeyEntry(const char* name, const char* keyText, const CParamValue& secret,
                     const CParamValue& publicValue);

    VaultDatabase* m_pDatabase;
    CDHClient* m_pDH;
    CPasswordHelperClient* m_pHelper;
    CCarrierStream* m_pCarrier;
    CKeyExchangeView* m_pView;
};

// Overwrites and empties a secret value or text.
void WipeSecret(CParamValue& value);
void WipeSecret(CTextBuf& text);
