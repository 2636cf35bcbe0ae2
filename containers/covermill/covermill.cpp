// Covermill.dll: the carrier maker (CovermillObject), the sound recorder
// (SoundRecorderObject) and the picture scanner (GraphicScannerObject). The
// wizard creates the configuration store, the support object, the carrier
// object and the module's own recorder and scanner.
#include "common/classids.h"
#include "containers/covermill/covermillobject.h"
#include "containers/covermill/graphicscanner.h"
#include "containers/covermill/soundrecorder.h"
#include "platform/comserver.h"

namespace {

IModuleApiTarget* CreateCovermill() { return new CCovermillObject; }
IModuleApiTarget* CreateSoundRecorder() { return new CSoundRecorderObject; }
IModuleApiTarget* CreateGraphicScanner() { return new CGraphicScannerObject; }

const VxComClass kClasses[] = {
    {&CLSID_CovermillObject, &IID_ICovermillObject, "CovermillObject", "ICovermillObject",
     "Covermill.CovermillObject.1", "Covermill.CovermillObject", &CreateCovermill},
    {&CLSID_SoundRecorderObject, &IID_ISoundRecorderObject, "SoundRecorderObject", "ISoundRecorderObject",
     "Covermill.SoundRecorderObject.1", "Covermill.SoundRecorderObject", &CreateSoundRecorder},
    {&CLSID_GraphicScannerObject, &IID_IGraphicScannerObject, "GraphicScannerObject", "IGraphicScannerObject",
     "Covermill.GraphicScannerObject.1", "Covermill.GraphicScannerObject", &CreateGraphicScanner},
};

} // namespace

VX_COM_SERVER(kClasses)
