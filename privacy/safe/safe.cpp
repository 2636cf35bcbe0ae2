// Safe.dll: the Safe drive's class SafeObject.
#include "common/classids.h"
#include "platform/comserver.h"
#include "privacy/safe/safeobject.h"

namespace {

IModuleApiTarget* CreateSafe() { return new CSafeObject; }

const VxComClass kClasses[] = {
    {&CLSID_SafeObject, &IID_ISafeObject, "SafeObject", "ISafeObject", "Safe.SafeObject.1",
     "Safe.SafeObject", &CreateSafe},
};

} // namespace

VX_COM_SERVER(kClasses)
