// SharedLocalizationObject: numbered texts of Facekit's language library,
// looked up for the other Facekit classes.
#include "common/modulebase.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitclasses.h"

namespace {

// The string number an item carries: its 32-bit value (the narrower number
// types count too); 0, which names no string, for anything else.
uint32_t StringNumberOf(const CParamValue& item)
{
    switch (item.GetType()) {
    case PARAM_INT:
    case PARAM_DWORD:
        return item.GetDwordValue();
    case PARAM_SHORT:
        return item.GetShortValue();
    case PARAM_BYTE:
        return item.GetByteValue();
    default:
        return 0;
    }
}

class CSharedLocalizationObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
            m_hLanguageLibrary = LoadFacekitLanguageLibrary();
            return m_hLanguageLibrary ? static_cast<uint32_t>(MODRESULT_OK)
                                      : static_cast<uint32_t>(MODRESULT_NORESDLL);
        case SHAREDLOCALIZATIONCMD_GETSTRINGS:
            return GetStrings(*params);
        default:
            return 0;
        }
    }

private:
    // Each item of the caller's list, in order: the text of its string number
    // under its key. 1 when every text was non-empty, else 0.
    uint32_t GetStrings(const CParamList& items)
    {
        uint32_t allFound = 1;
        int n = items.GetCount();
        for (int i = 0; i < n; ++i) {
            const CParamValue* item = items.GetAt(i);
            CTextBuf text = LoadTextFrom(m_hLanguageLibrary, StringNumberOf(*item));
            if (text.IsEmpty())
                allFound = 0;
            m_results.SetString(item->GetKey(), text.GetText());
        }
        return allFound;
    }
};

} // namespace

IModuleApiTarget* CreateSharedLocalizationObject() { return new CSharedLocalizationObject; }
