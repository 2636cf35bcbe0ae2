// Shredder.dll: the shredder's worker class.
#include "common/classids.h"
#include "platform/comserver.h"
#include "security/shredder/shredderobject.h"

namespace {

IModuleApiTarget* CreateShredder() { return new CShredderObject; }

const VxComClass kClasses[] = {
    {&CLSID_ShredderObject, &IID_IShredderObject, "ShredderObject", "IShredderObject",
     "Shredder.ShredderObject.1", "Shredder.ShredderObject", &CreateShredder},
};

} // namespace

VX_COM_SERVER(kClasses)
