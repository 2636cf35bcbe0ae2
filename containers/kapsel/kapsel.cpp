// Kapsel.dll: the container object and the compression object.
#include "common/classids.h"
#include "containers/kapsel/compressionobject.h"
#include "containers/kapsel/kapselobject.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateKapsel() { return new CKapselObject; }
IModuleApiTarget* CreateCompression() { return new CCompressionObject; }

const VxComClass kClasses[] = {
    {&CLSID_KapselObject, &IID_IKapselObject, "KapselObject", "IKapselObject",
     "Kapsel.KapselObject.1", "Kapsel.KapselObject", &CreateKapsel},
    {&CLSID_CompressionObject, &IID_ICompressionObject, "CompressionObject", "ICompressionObject",
     "Kapsel.CompressionObject.1", "Kapsel.CompressionObject", &CreateCompression},
};

} // namespace

VX_COM_SERVER(kClasses)
