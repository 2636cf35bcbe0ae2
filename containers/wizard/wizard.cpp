// Wizard.dll: the container manager and the provider of its settings page.
#include "common/classids.h"
#include "containers/wizard/wizardobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateWizard() { return new CWizardObject; }
IModuleApiTarget* CreateWizardUIConfig() { return new CWizardUIConfigObject; }

const VxComClass kClasses[] = {
    {&CLSID_WizardObject, &IID_IWizardObject, "WizardObject", "IWizardObject",
     "Wizard.WizardObject.1", "Wizard.WizardObject", &CreateWizard},
    {&CLSID_WizardUIConfigObject, &IID_IWizardUIConfigObject, "WizardUIConfigObject",
     "IWizardUIConfigObject", "Wizard.WizardUIConfigObject.1", "Wizard.WizardUIConfigObject",
     &CreateWizardUIConfig},
};

} // namespace

VX_COM_SERVER(kClasses)
