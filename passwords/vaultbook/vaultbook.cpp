// Vaultbook.dll: the password database object and the password manager
// window's object.
#include "common/classids.h"
#include "passwords/vaultbook/vaultbookobject.h"
#include "passwords/vaultbook/vaultbookuiobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateVaultbook() { return new CVaultbookObject; }
IModuleApiTarget* CreateVaultbookUI() { return new CVaultbookUIObject; }

const VxComClass kClasses[] = {
    {&CLSID_VaultbookObject, &IID_IVaultbookObject, "VaultbookObject", "IVaultbookObject",
     "Vaultbook.VaultbookObject.1", "Vaultbook.VaultbookObject", &CreateVaultbook},
    {&CLSID_VaultbookUIObject, &IID_IVaultbookUIObject, "VaultbookUIObject", "IVaultbookUIObject",
     "Vaultbook.VaultbookUIObject.1", "Vaultbook.VaultbookUIObject", &CreateVaultbookUI},
};

} // namespace

VX_COM_SERVER(kClasses)
