// Entropia.dll: the random pool and the password generator wizard.
#include "common/classids.h"
#include "platform/comserver.h"
#include "security/entropia/entropiaobject.h"
#include "security/entropia/passwordgenerateuiobject.h"

namespace {

// The factories that the class table points to, one for each class.
IModuleApiTarget* CreatePool() { return new CEntropiaObject; }
IModuleApiTarget* CreateGenerator() { return new CPasswordGenerateUIObject; }

// Each row joins a class id and its interface id with their names, the versioned and the
// version-free program id, and the factory for new objects.
const VxComClass kClasses[] = {
    {&CLSID_EntropiaObject, &IID_IEntropiaObject, "EntropiaObject", "IEntropiaObject",
     "Entropia.EntropiaObject.1", "Entropia.EntropiaObject", &CreatePool},
    {&CLSID_PasswordGenerateUIObject, &IID_IPasswordGenerateUIObject, "PasswordGenerateUIObject",
     "IPasswordGenerateUIObject", "Entropia.PasswordGenerateUIObject.1",
     "Entropia.PasswordGenerateUIObject", &CreateGenerator},
};

} // namespace

VX_COM_SERVER(kClasses)
