// ShredderObject (see shredderobject.h): the commands over the engine.
#include "security/shredder/shredderobject.h"

#include "security/shredder/shredengine.h"

const char kShredderSection[] = SHREDDER_SECTION;
const char kShredderModeValue[] = SHREDDER_MODEVALUE;

namespace {

const ProgressSink* SinkOf(const CParamList& params)
{
    uint32_t address = static_cast<uint32_t>(params.GetInt(SHREDDERKEY_PROGRESS, 0));
    return reinterpret_cast<const ProgressSink*>(static_cast<uintptr_t>(address));
}

} // namespace

int CShredderObject::ThreePasses()
{
    // A setting that cannot be read counts as no value: one pass.
    return m_config.GetInt(kShredderSection, kShredderModeValue) == SHREDDERMODE_THREEPASSES;
}

uint32_t CShredderObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return m_config.CreateInProc() ? MODRESULT_OK : MODRESULT_NOMODULE;
    case APICMD_EXIT:
        m_config.Release();
        return MODRESULT_OK;
    case SHREDDERCMD_SHREDFILE:
    case SHREDDERCMD_SHREDFOLDER:
    case SHREDDERCMD_SHREDPATH: {
        CShredder shredder(ThreePasses(), SinkOf(*params));
        CTextBuf path = params->GetString(SHREDDERKEY_PATH);
        if (command == SHREDDERCMD_SHREDFILE)
            return shredder.ShredFile(path);
        if (command == SHREDDERCMD_SHREDFOLDER)
            return shredder.ShredFolder(path, params->GetByte(SHREDDERKEY_KEEPFOLDER, 0));
        return shredder.ShredPath(path);
    }
    default:
        return MODRESULT_OK;
    }
}
