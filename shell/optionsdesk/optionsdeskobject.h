// OptionsdeskObject: the class whose one command shows the suite's settings
// sheet (optionsdesksheet.h). Win32 only.
#pragma once

#include <cstdint>

#include "common/modulebase.h"

class COptionsdeskObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    uint32_t Init();
    void Show();
};
