// Deskbolt.dll: the desktop lock's class DeskboltObject and its
// settings-page provider DeskboltUIConfigObject.
#include "common/classids.h"
#include "platform/comserver.h"
#include "privacy/deskbolt/deskboltconfigpage.h"
#include "privacy/deskbolt/deskboltobject.h"

namespace {

IModuleApiTarget* CreateDeskbolt() { return new CDeskboltObject; }
IModuleApiTarget* CreateDeskboltUIConfig() { return new CDeskboltUIConfigObject; }

const VxComClass kClasses[] = {
    {&CLSID_DeskboltObject, &IID_IDeskboltObject, "DeskboltObject", "IDeskboltObject",
     "Deskbolt.DeskboltObject.1", "Deskbolt.DeskboltObject", &CreateDeskbolt},
    {&CLSID_DeskboltUIConfigObject, &IID_IDeskboltUIConfigObject, "DeskboltUIConfigObject",
     "IDeskboltUIConfigObject", "Deskbolt.DeskboltUIConfigObject.1", "Deskbolt.DeskboltUIConfigObject",
     &CreateDeskboltUIConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
