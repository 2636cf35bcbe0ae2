// Facekit's COM server: the class table behind the four exports, and the
// helpers its classes share.
#include <vector>

#include "common/langres.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitclasses.h"

namespace {

// Publishes Facekit's classes through the COM server macro and reads texts from a language
// library. Each row joins a class and its interface to their names, the program ids with and
// without version, and the function that makes the object. LoadFacekitLanguageLibrary supplies a
// handle that LoadTextFrom accepts; a text that cannot be read comes back as "".
const VxComClass kClasses[] = {
    {&CLSID_FacekitObject, &IID_IFacekitObject, "FacekitObject", "IFacekitObject",
     "Facekit.FacekitObject.1", "Facekit.FacekitObject", &CreateFacekitObject},
    {&CLSID_FacekitProgressObject, &IID_IFacekitProgressObject, "FacekitProgressObject",
     "IFacekitProgressObject", "Facekit.FacekitProgressObject.1",
     "Facekit.FacekitProgressObject", &CreateFacekitProgressObject},
    {&CLSID_FacekitSplashObject, &IID_IFacekitSplashObject, "FacekitSplashObject",
     "IFacekitSplashObject", "Facekit.FacekitSplashObject.1", "Facekit.FacekitSplashObject",
     &CreateFacekitSplashObject},
    {&CLSID_SharedLocalizationObject, &IID_ISharedLocalizationObject, "SharedLocalizationObject",
     "ISharedLocalizationObject", "Facekit.SharedLocalizationObject.1",
     "Facekit.SharedLocalizationObject", &CreateSharedLocalizationObject},
    {&CLSID_SharedConfigObject, &IID_ISharedConfigObject, "SharedConfigObject",
     "ISharedConfigObject", "Facekit.SharedConfigObject.1", "Facekit.SharedConfigObject",
     &CreateSharedConfigObject},
};

} // namespace

VX_COM_SERVER(kClasses)

HMODULE LoadFacekitLanguageLibrary() { return LoadModuleResDll("Facekit", 0); }

CTextBuf LoadTextFrom(HMODULE library, uint32_t id)
{
    // String ids have 16 bits, so a larger one is refused: 0x10005 would otherwise be cut down and
    // read string 5.
    if (!library || id > 0xFFFF)
        return CTextBuf("");
    // A string resource holds at most 65535 characters.
    std::vector<char> buffer(65536, '\0');
    int n = ::LoadStringA(library, id, buffer.data(), static_cast<int>(buffer.size()));
    if (n <= 0)
        return CTextBuf("");
    // n leaves out the terminator: 5 puts the NUL at index 5, and the index is held to at most
    // 65535.
    buffer[static_cast<size_t>(n) < buffer.size() ? static_cast<size_t>(n) : buffer.size() - 1] = 0;
    return CTextBuf(buffer.data());
}
