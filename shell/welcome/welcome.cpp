// Welcome.dll: the first-run wizard's class WelcomeObject.
#include "common/classids.h"
#include "platform/comserver.h"
#include "shell/welcome/welcomeobject.h"

namespace {

IModuleApiTarget* CreateWelcome() { return new CWelcomeObject; }

const VxComClass kClasses[] = {
    {&CLSID_WelcomeObject, &IID_IWelcomeObject, "WelcomeObject", "IWelcomeObject",
     "Welcome.WelcomeObject.1", "Welcome.WelcomeObject", &CreateWelcome},
};

} // namespace

VX_COM_SERVER(kClasses)
