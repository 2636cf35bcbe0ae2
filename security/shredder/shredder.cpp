// Shredder.dll: the shredder's worker class, its window and the provider of
// its settings page.
#include "common/classids.h"
#include "platform/comserver.h"
#include "security/shredder/shredderconfigpage.h"
#include "security/shredder/shredderobject.h"
#include "security/shredder/shredderwindow.h"

namespace {

IModuleApiTarget* CreateShredder() { return new CShredderObject; }
IModuleApiTarget* CreateShredderUI() { return new CShredderUIObject; }
IModuleApiTarget* CreateShredderUIConfig() { return new CShredderUIConfigObject; }

const VxComClass kClasses[] = {
    {&CLSID_ShredderObject, &IID_IShredderObject, "ShredderObject", "IShredderObject",
     "Shredder.ShredderObject.1", "Shredder.ShredderObject", &CreateShredder},
    {&CLSID_ShredderUIObject, &IID_IShredderUIObject, "ShredderUIObject", "IShredderUIObject",
     "Shredder.ShredderUIObject.1", "Shredder.ShredderUIObject", &CreateShredderUI},
    {&CLSID_ShredderUIConfigObject, &IID_IShredderUIConfigObject, "ShredderUIConfigObject",
     "IShredderUIConfigObject", "Shredder.ShredderUIConfigObject.1",
     "Shredder.ShredderUIConfigObject", &CreateShredderUIConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
