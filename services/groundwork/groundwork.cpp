// Groundwork.dll: the support object and the configuration object.
#include "common/classids.h"
#include "platform/comserver.h"
#include "services/groundwork/configobject.h"
#include "services/groundwork/supportobject.h"

namespace {

IModuleApiTarget* CreateSupport() { return new CGroundworkObject; }
IModuleApiTarget* CreateConfig() { return new CVerdanixConfigObject; }

const VxComClass kClasses[] = {
    {&CLSID_GroundworkObject, &IID_IGroundworkObject, "GroundworkObject", "IGroundworkObject",
     "Groundwork.GroundworkObject.1", "Groundwork.GroundworkObject", &CreateSupport},
    {&CLSID_VerdanixConfigObject, &IID_IVerdanixConfigObject, "VerdanixConfigObject",
     "IVerdanixConfigObject", "Groundwork.VerdanixConfigObject.1",
     "Groundwork.VerdanixConfigObject", &CreateConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
