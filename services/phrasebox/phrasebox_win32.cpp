// Phrasebox's COM server: the class table behind the four exports.
#include "common/classids.h"
#include "platform/comserver.h"

IModuleApiTarget* CreatePhraseboxObject();

namespace {

const VxComClass kClasses[] = {
    {&CLSID_PhraseboxObject, &IID_IPhraseboxObject, "PhraseboxObject", "IPhraseboxObject",
     "Phrasebox.PhraseboxObject.1", "Phrasebox.PhraseboxObject", &CreatePhraseboxObject},
};

} // namespace

VX_COM_SERVER(kClasses)
