// VerdanixConfigObject: the configuration store every program and module
// uses. Values live under HKEY_CURRENT_USER "Software\Korvel\Verdanix\3",
// one section (sub-path beginning with a backslash) per module; the value
// commands go through Facekit's registry value store.
#pragma once

#include "common/clients.h"
#include "common/modulebase.h"
#include "services/facekit/facekit.h"
#include "common/protocol/groundwork.h"

extern const char kConfigRootPath[];      // "Software\Korvel\Verdanix\3"
extern const char kAutostartKeyPath[];    // "Software\Microsoft\Windows\CurrentVersion\Run"

class CVerdanixConfigObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override;

private:
    // Forwards a value command to the store: root flag, section, name and
    // (for writes) the value; the store's results land in results.
    uint32_t Forward(uint32_t command, const CParamList& params, bool withValue,
                     CParamList& results);
    uint32_t SetAutostart(bool on);
    uint32_t AddWorkDir(const CParamList& params);

    CSharedConfigClient m_store;
};
