// Explorerbridge.dll: the Explorer bridge, the one class behind the suite's
// Explorer extension.
#include "common/classids.h"
#include "explorer/explorerbridge/bridgeobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateBridge() { return new CExplorerbridgeObject; }

const VxComClass kClasses[] = {
    {&CLSID_ExplorerbridgeObject, &IID_IExplorerbridgeObject, "ExplorerbridgeObject",
     "IExplorerbridgeObject", "Explorerbridge.ExplorerbridgeObject.1",
     "Explorerbridge.ExplorerbridgeObject", &CreateBridge},
};

} // namespace

VX_COM_SERVER(kClasses)
