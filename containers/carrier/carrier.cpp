// Carrier.dll: CarrierObject, hiding data in BMP and WAV carriers. The
// library has no user interface; it creates CipherObject for the hidden
// header.
#include "common/classids.h"
#include "containers/carrier/carrierobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateCarrier() { return new CCarrierObject; }

const VxComClass kClasses[] = {
    {&CLSID_CarrierObject, &IID_ICarrierObject, "CarrierObject", "ICarrierObject", "Carrier.CarrierObject.1",
     "Carrier.CarrierObject", &CreateCarrier},
};

} // namespace

VX_COM_SERVER(kClasses)
