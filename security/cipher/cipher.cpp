// Cipher.dll: the cipher, hash, key-agreement and password helper objects.
// The library has no user interface and creates no other module.
#include "common/classids.h"
#include "platform/comserver.h"
#include "security/cipher/cipherobject.h"
#include "security/cipher/dhobject.h"
#include "security/cipher/hashobject.h"
#include "security/cipher/passwordhelperobject.h"

namespace {

IModuleApiTarget* CreateCipher() { return new CCipherObject; }
IModuleApiTarget* CreateHash() { return new CHashObject; }
IModuleApiTarget* CreateDH() { return new CDHObject; }
IModuleApiTarget* CreatePasswordHelper() { return new CPasswordHelperObject; }

const VxComClass kClasses[] = {
    {&CLSID_CipherObject, &IID_ICipherObject, "CipherObject", "ICipherObject",
     "Cipher.CipherObject.1", "Cipher.CipherObject", &CreateCipher},
    {&CLSID_HashObject, &IID_IHashObject, "HashObject", "IHashObject", "Cipher.HashObject.1",
     "Cipher.HashObject", &CreateHash},
    {&CLSID_DHObject, &IID_IDHObject, "DHObject", "IDHObject", "Cipher.DHObject.1",
     "Cipher.DHObject", &CreateDH},
    {&CLSID_PasswordHelperObject, &IID_IPasswordHelperObject, "PasswordHelperObject",
     "IPasswordHelperObject", "Cipher.PasswordHelperObject.1", "Cipher.PasswordHelperObject",
     &CreatePasswordHelper},
};

} // namespace

VX_COM_SERVER(kClasses)
