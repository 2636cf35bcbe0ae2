// KeybridgeObject: the key-exchange wizard. Two users agree on a shared key
// by Diffie-Hellman without sending it: each side's public value travels
// hidden in a carrier file (BMP or WAV) sent by mail, and the agreed key
// ends as a key entry of each side's password database. The initiator
// starts (a pending entry) and later finalizes with the answer; the
// responder answers in one run and stores the key at once.
//
// The wizard's pages only collect choices, randomness and carriers; the
// exchange itself is CKeyExchange (keyexchange.h), which the sheet drives
// as its view. Win32 only.
#pragma once

#include <cstdint>

#include "common/carrierstream.h"
#include "common/clients.h"
#include "common/extpropsheet.h"
#include "common/modulebase.h"
#include "common/progressforward.h"
#include "common/textbuf.h"
#include "common/wizardpage.h"
#include "passwords/keybridge/keyexchange.h"
#include "passwords/vaultbook/vaultrecords.h"

class CKeybridgePropertySheet;

// The base of the pages: the wizard page's buttons and handlers
// (wizardpage.h) and the sheet.
class CKeybridgePage : public CWizardPage {
public:
    CKeybridgePage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, DWORD buttons);

protected:
    CKeybridgePropertySheet* m_pWizard;
};

// A page with nothing to do but go back (to the main page unless told).
class CKeybridgeBackPage : public CKeybridgePage {
public:
    CKeybridgeBackPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, DWORD buttons,
                       UINT backTo);

protected:
    LONG_PTR OnWizardBack() override { return m_nBackTo; }

private:
    UINT m_nBackTo;
};

class CKeybridgeMainPage : public CKeybridgePage {
public:
    CKeybridgeMainPage(HMODULE resources, CKeybridgePropertySheet* sheet);
    int m_nFirst;  // group 1045: 0 no carrier of mine sent yet, 1 mine is away
    int m_nSecond; // group 1046: 0 no carrier received, 1 one came

protected:
    bool DoDataExchange(bool save) override;
    LONG_PTR OnWizardNext() override;
};

class CKeybridgeCarrierAwayPage : public CKeybridgeBackPage {
public:
    CKeybridgeCarrierAwayPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgeNoPrivateKeysPage : public CKeybridgeBackPage {
public:
    CKeybridgeNoPrivateKeysPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

// The random pages of both sides: Next collects the side's secret.
class CKeybridgeRandomPage : public CKeybridgePage {
public:
    CKeybridgeRandomPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, CParamValue* secret,
                         UINT nextPage);

protected:
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;

private:
    CParamValue* m_pSecret;
    UINT m_nNext;
};

class CKeybridgeInitGetRandomPage : public CKeybridgeRandomPage {
public:
    CKeybridgeInitGetRandomPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgeRespondGetRandomPage : public CKeybridgeRandomPage {
public:
    CKeybridgeRespondGetRandomPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

// The own-carrier pages of both sides: Next runs the carrier maker.
class CKeybridgeCarrierPage : public CKeybridgePage {
public:
    CKeybridgeCarrierPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, CTextBuf* carrier,
                          uint32_t capacity, UINT questionId, UINT noFileId, UINT nextPage, UINT backPage);

protected:
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override { return m_nBack; }

private:
    CTextBuf* m_pCarrier;
    uint32_t m_nCapacity;
    UINT m_nQuestion, m_nNoFile, m_nNext, m_nBack;
};

class CKeybridgeInitCarrierPage : public CKeybridgeCarrierPage {
public:
    CKeybridgeInitCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgeRespondCarrierPage : public CKeybridgeCarrierPage {
public:
    CKeybridgeRespondCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

// The received-carrier pages: Next asks for the file that came.
class CKeybridgeGetCarrierPage : public CKeybridgePage {
public:
    CKeybridgeGetCarrierPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, CTextBuf* carrier,
                             UINT nextPage);

protected:
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;

private:
    CTextBuf* m_pCarrier;
    UINT m_nNext;
};

class CKeybridgeRespondGetCarrierPage : public CKeybridgeGetCarrierPage {
public:
    CKeybridgeRespondGetCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgeFinalizeGetCarrierPage : public CKeybridgeGetCarrierPage {
public:
    CKeybridgeFinalizeGetCarrierPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

// The name pages: Next runs the side's step of the exchange.
class CKeybridgeInitNamePage : public CKeybridgePage {
public:
    CKeybridgeInitNamePage(HMODULE resources, CKeybridgePropertySheet* sheet);

protected:
    bool DoDataExchange(bool save) override;
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;
};

class CKeybridgeRespondNamePage : public CKeybridgePage {
public:
    CKeybridgeRespondNamePage(HMODULE resources, CKeybridgePropertySheet* sheet);

protected:
    bool DoDataExchange(bool save) override;
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;
};

class CKeybridgeFinalizeChooseKeyPage : public CKeybridgePage {
public:
    CKeybridgeFinalizeChooseKeyPage(HMODULE resources, CKeybridgePropertySheet* sheet);

protected:
    BOOL OnSetActive() override;
    LONG_PTR OnWizardNext() override;
    LONG_PTR OnWizardBack() override;
};

// The finish pages; the two that made a carrier offer to mail it.
class CKeybridgeFinishPage : public CKeybridgePage {
public:
    CKeybridgeFinishPage(HMODULE resources, UINT templateId, CKeybridgePropertySheet* sheet, CTextBuf* carrier);

protected:
    LONG_PTR OnWizardFinish() override;

private:
    CTextBuf* m_pCarrier; // NULL: nothing to mail
};

class CKeybridgeInitFinishPage : public CKeybridgeFinishPage {
public:
    CKeybridgeInitFinishPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgeRespondFinishPage : public CKeybridgeFinishPage {
public:
    CKeybridgeRespondFinishPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgeFinalizeFinishPage : public CKeybridgeFinishPage {
public:
    CKeybridgeFinalizeFinishPage(HMODULE resources, CKeybridgePropertySheet* sheet);
};

class CKeybridgePropertySheet : public CExtPropertySheet, public CKeyExchangeView {
public:
    // The database is the object's copy for the run; block the object's.
    CKeybridgePropertySheet(HMODULE resources, const ClientBlock& objectBlock, VaultDatabase* database);
    ~CKeybridgePropertySheet() override;

    // Creates the clients, shows the wizard, releases the clients. 0, also
    // when cancelled; 10 when a client cannot be created (nothing shown).
    uint32_t Run();

    void WinHelp(DWORD_PTR data, UINT command) override;
    CTextBuf String(UINT id) const;

    // The carrier maker: a new carrier of at least capacity bytes, and the
    // open dialog for a carrier that came. Its result code; path "" when
    // none was chosen. Tests answer them without the carrier maker.
    virtual uint32_t RunCarrierMaker(uint32_t capacity, CTextBuf& path);
    virtual uint32_t OpenCarrier(CTextBuf& path);
    // Hands the file to the mail program: a MAIL_* code.
    virtual uint32_t MailFile(const CTextBuf& path);

    // Boxes of the support object, owned by the wizard.
    void Message(uint32_t stringId) override;
    void MessageWithCode(uint32_t stringId, uint32_t code) override;
    void InternalError(const char* text) override;
    // 1 when the user answered the question with OK.
    int Ask(const CTextBuf& text);
    void SetProgressText(uint32_t stringId) override;
    ProgressSink* Progress() override;

    // The mouse dialog of the random pool, then 256 bytes into secret:
    // true on success (a cancel stays silently, other failures show 4).
    bool CollectRandom(CParamValue& secret);

    HMODULE m_hResources;
    ClientBlock m_sheetBlock;
    CTextBuf m_strCaption;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CFacekitClient m_facekit;
    CEntropiaClient m_random;
    CCovermillClient m_covermill;
    CCarrierStream m_carrier;
    CDHClient m_dh;
    CPasswordHelperClient m_helper;
    CFacekitProgressSink m_progress;
    VaultDatabase* m_pDatabase;
    CKeyExchange m_exchange;

    // initiator data
    CParamValue m_initSecret;
    CTextBuf m_strInitName, m_strInitCarrier;
    // responder data
    CParamValue m_respondSecret;
    CTextBuf m_strReceivedCarrier, m_strAnswerCarrier, m_strRespondName;
    // finalize data
    CTextBuf m_strFinalizeCarrier, m_strChosenEntry;

    CKeybridgeMainPage m_main;
    CKeybridgeCarrierAwayPage m_carrierAway;
    CKeybridgeNoPrivateKeysPage m_noPrivateKeys;
    CKeybridgeInitGetRandomPage m_initRandom;
    CKeybridgeInitCarrierPage m_initCarrier;
    CKeybridgeInitNamePage m_initName;
    CKeybridgeInitFinishPage m_initFinish;
    CKeybridgeRespondGetCarrierPage m_respondGetCarrier;
    CKeybridgeRespondGetRandomPage m_respondRandom;
    CKeybridgeRespondCarrierPage m_respondCarrier;
    CKeybridgeRespondNamePage m_respondName;
    CKeybridgeRespondFinishPage m_respondFinish;
    CKeybridgeFinalizeGetCarrierPage m_finalizeGetCarrier;
    CKeybridgeFinalizeChooseKeyPage m_finalizeChooseKey;
    CKeybridgeFinalizeFinishPage m_finalizeFinish;

protected:
    bool OnSheetCreated() override;

private:
    void ReleaseClients();
    CPropertyPage* m_pages[15];
};

class CKeybridgeObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Init();
    uint32_t Run(CParamList* params);

    CTextBuf m_strCaption;
    VaultDatabase m_database;
};
