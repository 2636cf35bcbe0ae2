// Vaultbook.dll: the password database object and the settings page provider.
#include "common/classids.h"
#include "passwords/vaultbook/vaultbookobject.h"
#include "passwords/vaultbook/vaultconfigpage.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateVaultbook() { return new CVaultbookObject; }
IModuleApiTarget* CreateVaultbookUIConfig() { return new CVaultbookUIConfigObject; }

const VxComClass kClasses[] = {
    {&CLSID_VaultbookObject, &IID_IVaultbookObject, "VaultbookObject", "IVaultbookObject",
     "Vaultbook.VaultbookObject.1", "Vaultbook.VaultbookObject", &CreateVaultbook},
    {&CLSID_VaultbookUIConfigObject, &IID_IVaultbookUIConfigObject, "VaultbookUIConfigObject",
     "IVaultbookUIConfigObject", "Vaultbook.VaultbookUIConfigObject.1",
     "Vaultbook.VaultbookUIConfigObject", &CreateVaultbookUIConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
