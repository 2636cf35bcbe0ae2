// Vaultbook.dll: the password database object, the password manager
// window's object and the settings page provider.
#include "common/classids.h"
#include "passwords/vaultbook/vaultbookobject.h"
#include "passwords/vaultbook/vaultbookuiobject.h"
#include "passwords/vaultbook/vaultconfigpage.h"
#include "platform/comserver.h"

namespace {

// The factories return the common base type, so that one function pointer type serves every row of
// kClasses.
IModuleApiTarget* CreateVaultbook() { return new CVaultbookObject; }
IModuleApiTarget* CreateVaultbookUI() { return new CVaultbookUIObject; }
IModuleApiTarget* CreateVaultbookUIConfig() { return new CVaultbookUIConfigObject; }

// Each row ties a class id and interface id to their names, the ProgID with and without its
// version, and the factory. A further class needs a factory above and a row here.
const VxComClass kClasses[] = {
    {&CLSID_VaultbookObject, &IID_IVaultbookObject, "VaultbookObject", "IVaultbookObject",
     "Vaultbook.VaultbookObject.1", "Vaultbook.VaultbookObject", &CreateVaultbook},
    {&CLSID_VaultbookUIObject, &IID_IVaultbookUIObject, "VaultbookUIObject", "IVaultbookUIObject",
     "Vaultbook.VaultbookUIObject.1", "Vaultbook.VaultbookUIObject", &CreateVaultbookUI},
    {&CLSID_VaultbookUIConfigObject, &IID_IVaultbookUIConfigObject, "VaultbookUIConfigObject",
     "IVaultbookUIConfigObject", "Vaultbook.VaultbookUIConfigObject.1",
     "Vaultbook.VaultbookUIConfigObject", &CreateVaultbookUIConfig},
};

} // namespace

// Hands the table to the shared COM server code, so it must follow kClasses.
VX_COM_SERVER(kClasses)
