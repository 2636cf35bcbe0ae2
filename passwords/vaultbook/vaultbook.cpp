// Vaultbook.dll: the password database object.
#include "common/classids.h"
#include "passwords/vaultbook/vaultbookobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateVaultbook() { return new CVaultbookObject; }

const VxComClass kClasses[] = {
    {&CLSID_VaultbookObject, &IID_IVaultbookObject, "VaultbookObject", "IVaultbookObject",
     "Vaultbook.VaultbookObject.1", "Vaultbook.VaultbookObject", &CreateVaultbook},
};

} // namespace

VX_COM_SERVER(kClasses)
