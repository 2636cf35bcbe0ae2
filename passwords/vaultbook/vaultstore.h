// CVaultStore: the worker of VaultbookObject. It owns the only access path
// to the password database "password.vxp", an encrypted container whose
// content list holds the VaultDatabase under key 300: it opens and creates
// the container through a container session of Kapsel, asks for the master
// password through Phrasebox, keeps the open state, hands the entries to
// its callers and takes them back, changes the master password, and moves
// or backs up the file. The decrypted database lives only in the container
// session; the worker never writes entries to disk itself.
#pragma once

#include <cstdint>

#include "common/clientblock.h"
#include "common/clients.h"
#include "common/paramvalue.h"
#include "common/protocol/vaultbook.h"
#include "common/textbuf.h"
#include "platform/win32.h"

extern const char kVaultbookSection[];     // "\Vaultbook"
extern const char kVaultbookDatabaseValue[]; // "Database": folder of the file
extern const char kVaultbookWorkValue[];   // "WorkingDir": work folder of the session
extern const char kVaultbookFileName[];    // "password.vxp"

class CVaultStore {
public:
    // language: the module's language library (texts and icon).
    explicit CVaultStore(HMODULE language);
    ~CVaultStore();

    // What the front end hands over before every command: the module's
    // stored block (which receives the caption and icon at initialisation),
    // a copy of the call's block and the module's result list.
    void SetContext(ClientBlock* stored, const ClientBlock& call, CParamList* results);

    uint32_t Init();
    void Exit();
    // Every command but the front end's own.
    uint32_t Command(uint32_t command, const CParamList& params);

private:
    uint32_t Open(const CTextBuf& givenPassword, int silent);
    uint32_t Close(int silent);
    uint32_t ChangePassword();
    uint32_t ReadEntries();
    uint32_t WriteEntries(const CParamList& params);
    uint32_t Exists();
    uint32_t CreateSilent(const CParamList& params);
    uint32_t Move();
    uint32_t Backup();

    // The configured folder, else the data folder (internal folder form).
    CTextBuf DatabaseFolder();
    // The raw configured folder ("" when none), in internal folder form.
    CTextBuf ConfiguredFolder();
    // The container's content list; 0 or the container's code.
    uint32_t Content(CParamList& out);
    CTextBuf Text(unsigned id) const;
    // A report of the class for the code, or the plain message when the
    // support object has none.
    void Report(unsigned id, uint8_t errorClass, uint32_t code);
    // The folder browser owned by the call's window; "" when cancelled.
    CTextBuf PickFolder(unsigned titleId);

    int m_nInitCount;
    HMODULE m_hLanguage;
    CTextBuf m_caption;
    ClientBlock* m_pStoredBlock;
    ClientBlock m_callBlock;
    CParamList* m_pResults;
    CKapselClient m_container;
    CPhraseboxClient m_passwords;
    CTextBuf m_path;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    uint32_t m_state;
    int m_bInitialised;
};

// Copies source over target with the shell's file copy (owner and caption
// from block) and accepts the copy only when target then exists with the
// size and SHA-1 digest of source. Returns 0; the copy's code when it
// failed or was aborted; VAULTBOOKRESULT_COPYFAILED when the copy is
// missing or differs.
uint32_t CopyVerified(const CTextBuf& source, const CTextBuf& target, const ClientBlock* block);

// 1 when both folders name the same folder once made absolute, long-named
// and compared without regard to case; 0 otherwise.
int SameFolder(const CTextBuf& a, const CTextBuf& b);
