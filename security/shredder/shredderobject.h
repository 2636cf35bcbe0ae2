// ShredderObject: the worker class of the Shredder module. Its commands
// shred a file, a folder or either (see shredengine.h for what shredding
// does); the number of overwrite passes is the user's setting "Mode" in
// section "\Shredder", read at every command: 1 for three passes, anything
// else (or no value) for one.
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"

enum : uint32_t {
    SHREDDERCMD_SHREDFILE = 100,   // 100: text, file path; 20: progress sink
    SHREDDERCMD_SHREDFOLDER = 200, // 100: text, folder path; 200: byte, 1 keeps the emptied folder; 20
    SHREDDERCMD_SHREDPATH = 300,   // 100: text, file or folder; 20
};

enum : uint16_t {
    SHREDDERKEY_PATH = 100,
    SHREDDERKEY_KEEPFOLDER = 200,
};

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
