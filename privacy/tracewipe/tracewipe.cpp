// Tracewipe.dll: the trace eraser's class and the provider of its settings
// page.
#include "common/classids.h"
#include "platform/comserver.h"
#include "privacy/tracewipe/tracewipeconfigpage.h"
#include "privacy/tracewipe/tracewipeobject.h"

namespace {

IModuleApiTarget* CreateTracewipe() { return new CTracewipeObject; }
IModuleApiTarget* CreateTracewipeUIConfig() { return new CTracewipeUIConfigObject; }

const VxComClass kClasses[] = {
    {&CLSID_TracewipeObject, &IID_ITracewipeObject, "TracewipeObject", "ITracewipeObject",
     "Tracewipe.TracewipeObject.1", "Tracewipe.TracewipeObject", &CreateTracewipe},
    {&CLSID_TracewipeUIConfigObject, &IID_ITracewipeUIConfigObject, "TracewipeUIConfigObject",
     "ITracewipeUIConfigObject", "Tracewipe.TracewipeUIConfigObject.1",
     "Tracewipe.TracewipeUIConfigObject", &CreateTracewipeUIConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
