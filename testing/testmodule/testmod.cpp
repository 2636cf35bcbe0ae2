#include "testing/testmodule/testmod.h"

#include "common/langres.h"
#include "common/modulebase.h"

namespace {

int g_failInits = 0; // OnCommand(10) calls of the failing class
int g_failExits = 0;
uint32_t g_failCode = MODRESULT_NORESDLL;

class CTestmodObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
            ++m_inits;
            m_hLanguageLibrary = LoadModuleResDll("Testmod", 1);
            return m_hLanguageLibrary ? 0u : static_cast<uint32_t>(MODRESULT_NORESDLL);
        case APICMD_EXIT:
            ++m_exits;
            return 0;
        case TESTMODCMD_COUNTS: {
            m_results.SetInt(TESTMODKEY_INITSSEEN, m_inits);
            m_results.SetInt(TESTMODKEY_EXITSSEEN, m_exits);
            m_results.SetInt(TESTMODKEY_INITCOUNT, m_nInitCount);
            m_results.SetInt(TESTMODKEY_FAILINITS, g_failInits);
            m_results.SetInt(TESTMODKEY_FAILEXITS, g_failExits);
            return 0;
        }
        case TESTMODCMD_CALLBLOCK:
            m_results.SetString(TESTMODKEY_CAPTION, m_callBlock.m_pszCaption ? m_callBlock.m_pszCaption : "");
            m_results.SetInt(TESTMODKEY_LANGUAGE, m_callBlock.m_wLanguage);
            m_results.SetInt(TESTMODKEY_SUBLANGUAGE, m_callBlock.m_wSubLanguage);
            m_results.SetInt(TESTMODKEY_OWNER, static_cast<int32_t>(m_callBlock.m_hOwner));
            return 0;
        case TESTMODCMD_ADDITEM:
            params->SetString(TESTMODKEY_FROMCALLEE, "from callee");
            return 0;
        case TESTMODCMD_RESSTRING:
            m_results.SetString(TESTMODKEY_RESULT, LoadResString(1).GetText());
            return 0;
        case TESTMODCMD_ECHO:
            m_results.SetDword(TESTMODKEY_RESULT, dwParam);
            m_results.SetInt(TESTMODKEY_PARAMCOUNT, params->GetCount());
            return 7;
        case TESTMODCMD_SETFAILCODE:
            g_failCode = static_cast<uint32_t>(
                params->GetInt(TESTMODKEY_FAILCODE, static_cast<int32_t>(MODRESULT_NORESDLL)));
            return 0;
        default:
            return MODRESULT_NOTSUPPORTED;
        }
    }

private:
    int m_inits = 0;
    int m_exits = 0;
};

class CTestmodFailObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t, CParamList*) override
    {
        if (command == APICMD_INIT) {
            ++g_failInits;
            return g_failCode;
        }
        if (command == APICMD_EXIT)
            ++g_failExits;
        return 0;
    }
};

uint32_t g_lastCommand = 0;
uint32_t g_lastParam = 0;
CParamList g_lastParams;
uint32_t g_replyCode = 0;
CParamList g_reply;

class CTestmodRecorderObject : public CModuleObjectBase {
public:
    uint32_t OnCommand(uint32_t command, uint32_t dwParam, CParamList* params) override
    {
        switch (command) {
        case APICMD_INIT:
        case APICMD_EXIT:
            return 0;
        case RECORDERCMD_SETREPLY:
            g_replyCode = static_cast<uint32_t>(params->GetInt(RECORDERKEY_REPLYCODE, 0));
            g_reply = params->GetList(RECORDERKEY_REPLYLIST);
            return 0;
        case RECORDERCMD_GETLAST:
            m_results.SetDword(RECORDERKEY_LASTCOMMAND, g_lastCommand);
            m_results.SetDword(RECORDERKEY_LASTPARAM, g_lastParam);
            m_results.SetValue(RECORDERKEY_LASTLIST, g_lastParams);
            return 0;
        default:
            g_lastCommand = command;
            g_lastParam = dwParam;
            g_lastParams.AssignFrom(*params);
            m_results.AssignFrom(g_reply);
            return g_replyCode;
        }
    }
};

IModuleApiTarget* CreateTestmod() { return new CTestmodObject; }
IModuleApiTarget* CreateRecorder() { return new CTestmodRecorderObject; }
IModuleApiTarget* CreateTestmodFail() { return new CTestmodFailObject; }

const VxComClass kClasses[] = {
    {&CLSID_TestmodObject, &IID_ITestmodObject, "TestmodObject", "ITestmodObject",
     "Testmod.TestmodObject.1", "Testmod.TestmodObject", &CreateTestmod},
    {&CLSID_TestmodFailObject, &IID_ITestmodFailObject, "TestmodFailObject",
     "ITestmodFailObject", "Testmod.TestmodFailObject.1", "Testmod.TestmodFailObject",
     &CreateTestmodFail},
    {&CLSID_TestmodRecorderObject, &IID_ITestmodRecorderObject, "TestmodRecorderObject",
     "ITestmodRecorderObject", "Testmod.TestmodRecorderObject.1",
     "Testmod.TestmodRecorderObject", &CreateRecorder},
};

} // namespace

VX_COM_SERVER(kClasses)
