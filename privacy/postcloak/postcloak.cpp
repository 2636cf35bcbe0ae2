// Postcloak.dll: sealed messages (PostcloakObject), the Base64 codec
// (MIMEObject), clipboard encryption (ClipboardObject) and its settings-page
// provider (ClipboardUIConfigObject).
#include "common/classids.h"
#include "platform/comserver.h"
#include "privacy/postcloak/clipboardconfigpage.h"
#include "privacy/postcloak/clipboardobject.h"
#include "privacy/postcloak/postcloakobject.h"

namespace {

// The class table needs plain function pointers, and C++ gives no address of a constructor, hence
// one small function per class. The caller receives the new object.
IModuleApiTarget* CreatePostcloak() { return new CPostcloakObject; }
IModuleApiTarget* CreateClipboard() { return new CClipboardObject; }
IModuleApiTarget* CreateMIME() { return new CMIMEObject; }
IModuleApiTarget* CreateClipboardUIConfig() { return new CClipboardUIConfigObject; }

// The fields are matched by position: class and interface ids, their names, the ProgID with
// version, the one without, and the factory. Two swapped strings would still compile, so check the
// order when adding a class.
const VxComClass kClasses[] = {
    {&CLSID_PostcloakObject, &IID_IPostcloakObject, "PostcloakObject", "IPostcloakObject",
     "Postcloak.PostcloakObject.1", "Postcloak.PostcloakObject", &CreatePostcloak},
    {&CLSID_ClipboardObject, &IID_IClipboardObject, "ClipboardObject", "IClipboardObject",
     "Postcloak.ClipboardObject.1", "Postcloak.ClipboardObject", &CreateClipboard},
    {&CLSID_MIMEObject, &IID_IMIMEObject, "MIMEObject", "IMIMEObject", "Postcloak.MIMEObject.1",
     "Postcloak.MIMEObject", &CreateMIME},
    {&CLSID_ClipboardUIConfigObject, &IID_IClipboardUIConfigObject, "ClipboardUIConfigObject",
     "IClipboardUIConfigObject", "Postcloak.ClipboardUIConfigObject.1",
     "Postcloak.ClipboardUIConfigObject", &CreateClipboardUIConfig},
};

} // namespace

// Stands outside the unnamed namespace, yet can use kClasses, which is visible in the rest of this
// source.
VX_COM_SERVER(kClasses)
