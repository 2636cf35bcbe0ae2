// Optionsdesk.dll: OptionsdeskObject, which shows the suite's settings sheet.
#include "common/classids.h"
#include "platform/comserver.h"
#include "shell/optionsdesk/optionsdeskobject.h"

namespace {

IModuleApiTarget* CreateOptionsdesk() { return new COptionsdeskObject; }

const VxComClass kClasses[] = {
    {&CLSID_OptionsdeskObject, &IID_IOptionsdeskObject, "OptionsdeskObject", "IOptionsdeskObject",
     "Optionsdesk.OptionsdeskObject.1", "Optionsdesk.OptionsdeskObject", &CreateOptionsdesk},
};

} // namespace

VX_COM_SERVER(kClasses)
