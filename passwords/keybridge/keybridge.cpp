// Keybridge.dll: the key-exchange wizard.
#include "common/classids.h"
#include "passwords/keybridge/keybridgeobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateKeybridge() { return new CKeybridgeObject; }

const VxComClass kClasses[] = {
    {&CLSID_KeybridgeObject, &IID_IKeybridgeObject, "KeybridgeObject", "IKeybridgeObject",
     "Keybridge.KeybridgeObject.1", "Keybridge.KeybridgeObject", &CreateKeybridge},
};

} // namespace

VX_COM_SERVER(kClasses)
