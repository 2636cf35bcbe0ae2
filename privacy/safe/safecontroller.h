// CSafeController: the worker of SafeObject. It opens the Safe (unpacks
// "safe.vxp" into the working folder through the container object and gives
// the folder a drive letter), closes it (removes the letter, writes the
// folder back when it changed, wipes it), changes its password, moves it and
// backs it up.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/progressforward.h"
#include "common/protocol/safe.h"
#include "privacy/safe/safedrive.h"

extern const char kSafeSection[]; // "\Safe"
extern const char kSafeFileName[]; // "safe.vxp"

// Lets a test choose the folder the shell's folder picker would give: 0 and
// out = the folder, or 1 and out = "" when nothing was picked. NULL restores
// the picker.
typedef int (*SafeFolderPicker)(uint32_t owner, const char* title, CTextBuf& out);
void SetSafeFolderPicker(SafeFolderPicker picker);

class CSafeController : public CModuleWorker {
public:
    CSafeController();
    ~CSafeController() override;

    // block: the module object's own block (kept by address; its caption and
    // icon are set here). Returns 0, or 10 when a module is missing.
    uint32_t Init(ClientBlock* block);
    void Exit();
    uint32_t Command(uint32_t command, CParamList* params);

    int m_bInitialised;
    int m_nInitCount;
    ClientBlock* m_pBlock;

private:
    uint32_t Open(const CTextBuf* password, bool silent);
    uint32_t Close(bool silent);
    uint32_t Explore();
    uint32_t ChangePassword();
    uint32_t MoveOrBackUp(bool move);
    uint32_t CreateSilently(const CParamList& params);
    uint32_t Exists();

    // The container's folder: the stored "Database", else the data folder.
    CTextBuf DatabaseFolder();
    // A message of the language library, %s replaced by the argument.
    CTextBuf Text(unsigned id, const char* argument = nullptr);
    void Note(unsigned id, const char* dontShowName = "");
    int LookupAvailable();
    uint32_t RemoveLeftover(const CTextBuf& folder);
    uint32_t Busy(unsigned message);

    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
    CKapselClient m_kapsel;
    CPhraseboxClient m_phrasebox;
    CFacekitProgressSink m_progress;
    CTextBuf m_caption;
    CTextBuf m_device;
    uint32_t m_state;
    SafeMapping m_mapping;
};
