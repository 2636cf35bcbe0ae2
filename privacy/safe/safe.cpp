// Safe.dll: the Safe drive's class SafeObject and its settings-page
// provider SafeUIConfigObject.
#include "common/classids.h"
#include "platform/comserver.h"
#include "privacy/safe/safeconfigpage.h"
#include "privacy/safe/safeobject.h"

namespace {

IModuleApiTarget* CreateSafe() { return new CSafeObject; }
IModuleApiTarget* CreateSafeUIConfig() { return new CSafeUIConfigObject; }

// Each row ties a class and interface identifier to their names, the ProgIDs with and without
// version number, and the function that makes the object. A further class needs its own function
// and row here.
const VxComClass kClasses[] = {
    {&CLSID_SafeObject, &IID_ISafeObject, "SafeObject", "ISafeObject", "Safe.SafeObject.1",
     "Safe.SafeObject", &CreateSafe},
    {&CLSID_SafeUIConfigObject, &IID_ISafeUIConfigObject, "SafeUIConfigObject",
     "ISafeUIConfigObject", "Safe.SafeUIConfigObject.1", "Safe.SafeUIConfigObject",
     &CreateSafeUIConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
