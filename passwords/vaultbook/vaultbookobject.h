// VaultbookObject: the module class of the password database. Its first
// initialisation loads the language library "Vaultbook" and creates the
// worker (CVaultStore, vaultstore.h); every later command goes to the
// worker with the module's stored block, a copy of the call's block and
// the module's result list. The commands are in common/protocol/vaultbook.h.
#pragma once

#include "common/modulebase.h"

class CVaultStore;

class CVaultbookObject : public CModuleObjectBase {
public:
    CVaultbookObject();
    ~CVaultbookObject() override;

    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    CVaultStore* m_pStore;
};
