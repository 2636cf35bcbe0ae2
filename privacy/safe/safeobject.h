// SafeObject: the module class of the Safe drive. It loads the language
// library, keeps its worker (CSafeController) and hands it every command
// with the call's client block and the result list.
#pragma once

#include <memory>

#include "common/modulebase.h"
#include "privacy/safe/safecontroller.h"

class CSafeObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

    // The worker, for tests (NULL before the first initialisation).
    CSafeController* Controller() { return m_pController.get(); }

private:
    std::unique_ptr<CSafeController> m_pController;
};
