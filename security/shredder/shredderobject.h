// ShredderObject: the worker class of the Shredder module. Its commands
// shred a file, a folder or either (see shredengine.h for what shredding
// does); the number of overwrite passes is the user's setting "Mode" in
// section "\Shredder", read at every command: 1 for three passes, anything
// else (or no value) for one.
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"
#include "common/protocol/shredder.h"

extern const char kShredderSection[]; // "\Shredder"
extern const char kShredderModeValue[]; // "Mode"

class CShredderObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    // 1 when the setting asks for three passes.
    int ThreePasses();

    CVerdanixConfigClient m_config;
};
