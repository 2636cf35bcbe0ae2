// Entropia.dll: the random pool.
#include "common/classids.h"
#include "platform/comserver.h"
#include "security/entropia/entropiaobject.h"

namespace {

IModuleApiTarget* CreatePool() { return new CEntropiaObject; }

const VxComClass kClasses[] = {
    {&CLSID_EntropiaObject, &IID_IEntropiaObject, "EntropiaObject", "IEntropiaObject",
     "Entropia.EntropiaObject.1", "Entropia.EntropiaObject", &CreatePool},
};

} // namespace

VX_COM_SERVER(kClasses)
