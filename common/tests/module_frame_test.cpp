// The module frame over real COM under Wine: the test module registered with
// regsvr32, created by CLSID, driven raw through its interface and through
// CModuleClient.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/langres.h"
#include "common/modulebase.h"
#include "common/moduleclient.h"
#include "testing/testmodule/testmod.h"

namespace {

VX_DECLARE_CLIENT(CTestmodClient, CLSID_TestmodObject, IID_ITestmodObject);
VX_DECLARE_CLIENT(CTestmodFailClient, CLSID_TestmodFailObject, IID_ITestmodFailObject);

class ModuleFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }

    // A raw object, not initialised.
    IModuleApi* CreateRaw()
    {
        void* p = nullptr;
        HRESULT hr = CoCreateInstance(CLSID_TestmodObject, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_ITestmodObject, &p);
        EXPECT_EQ(hr, S_OK) << "is the test module registered?";
        return static_cast<IModuleApi*>(p);
    }
    static DWORD ListArg(CParamList* list)
    {
        return static_cast<DWORD>(reinterpret_cast<uintptr_t>(list));
    }
    static ClientBlock Block(const char* caption, uint16_t language, uint32_t owner = 0)
    {
        ClientBlock b;
        std::memset(&b, 0, sizeof b);
        b.m_pszCaption = caption;
        b.m_wLanguage = language;
        b.m_hOwner = owner;
        return b;
    }
    static void PutBlock(CParamList& list, ClientBlock* block)
    {
        list.SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(block)));
    }
};

TEST_F(ModuleFrame, BeforeInitOnlyTheGenericCommandsAreAccepted)
{
    IModuleApi* api = CreateRaw();
    ASSERT_NE(api, nullptr);
    DWORD result = 0xDEAD;
    ASSERT_EQ(api->API(APICMD_GETRESULTS, 0, 0, &result), S_OK);
    CParamList* results = reinterpret_cast<CParamList*>(static_cast<uintptr_t>(result));
    ASSERT_NE(results, nullptr);

    for (DWORD cmd : {15u, 60u, 70u, 100u, 104u}) {
        result = 0xDEAD;
        EXPECT_EQ(api->API(cmd, 0, 0, &result), S_FALSE) << cmd;
        EXPECT_EQ(result, 0u) << cmd;
        EXPECT_EQ(results->GetCount(), 0) << cmd;
    }
    result = 0xDEAD;
    EXPECT_EQ(api->API(APICMD_NOP, 0, 0, &result), S_OK);
    EXPECT_EQ(result, static_cast<DWORD>(MODRESULT_NOTSUPPORTED)) << "0 reaches the handler";

    // INIT without key 1: refused at the front end, yet the initialisation runs.
    SetModuleLanguage(1, 0);
    result = 0xDEAD;
    EXPECT_EQ(api->API(APICMD_INIT, 0, 0, &result), S_FALSE);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(api->API(TESTMODCMD_COUNTS, 0, 0, &result), S_OK);
    EXPECT_EQ(results->GetInt(TESTMODKEY_INITCOUNT), 1);
    api->API(APICMD_EXIT, 0, 0, &result);
    api->Release();
}

TEST_F(ModuleFrame, InitAndExitAreCounted)
{
    IModuleApi* api = CreateRaw();
    ASSERT_NE(api, nullptr);
    DWORD result = 0;
    api->API(APICMD_GETRESULTS, 0, 0, &result);
    CParamList* results = reinterpret_cast<CParamList*>(static_cast<uintptr_t>(result));
    ClientBlock block = Block("counting", 1);
    CParamList init;
    PutBlock(init, &block);
    ASSERT_EQ(api->API(APICMD_INIT, 0, ListArg(&init), &result), S_OK);
    ASSERT_EQ(result, 0u);
    ASSERT_EQ(api->API(APICMD_INIT, 0, ListArg(&init), &result), S_OK);
    EXPECT_EQ(api->API(APICMD_EXIT, 0, 0, &result), S_OK);

    ASSERT_EQ(api->API(TESTMODCMD_COUNTS, 0, 0, &result), S_OK);
    EXPECT_EQ(results->GetInt(TESTMODKEY_INITSSEEN), 1) << "the second INIT does not reach the handler";
    EXPECT_EQ(results->GetInt(TESTMODKEY_EXITSSEEN), 0) << "nor does the first EXIT";
    EXPECT_EQ(results->GetInt(TESTMODKEY_INITCOUNT), 1);

    EXPECT_EQ(api->API(APICMD_EXIT, 0, 0, &result), S_OK);
    EXPECT_EQ(api->API(TESTMODCMD_COUNTS, 0, 0, &result), S_FALSE) << "back to not initialised";
    // A fresh INIT reaches the handler again, which sees the earlier EXIT.
    ASSERT_EQ(api->API(APICMD_INIT, 0, ListArg(&init), &result), S_OK);
    ASSERT_EQ(api->API(TESTMODCMD_COUNTS, 0, 0, &result), S_OK);
    EXPECT_EQ(results->GetInt(TESTMODKEY_INITSSEEN), 2);
    EXPECT_EQ(results->GetInt(TESTMODKEY_EXITSSEEN), 1);
    api->API(APICMD_EXIT, 0, 0, &result);
    api->Release();
}

TEST_F(ModuleFrame, CallBlockFromKeyOneIsForThatCallOnly)
{
    CTestmodClient client;
    ClientBlock stored = Block("Caller A", 1, 0x1234);
    ASSERT_EQ(client.Create(&stored), 1);
    CParamList out;
    client.Call(TESTMODCMD_CALLBLOCK, 0, &out);
    EXPECT_TRUE(out.GetString(TESTMODKEY_CAPTION).IsEqual("Caller A"));
    EXPECT_EQ(out.GetInt(TESTMODKEY_OWNER), 0x1234);

    ClientBlock other = Block("Caller B", 4, 0x99);
    other.m_wSubLanguage = 1;
    out.RemoveAll();
    client.Call(TESTMODCMD_CALLBLOCK, 0, &out, &other);
    EXPECT_TRUE(out.GetString(TESTMODKEY_CAPTION).IsEqual("Caller B"));
    EXPECT_EQ(out.GetInt(TESTMODKEY_LANGUAGE), 4);
    EXPECT_EQ(out.GetInt(TESTMODKEY_SUBLANGUAGE), 1);

    out.RemoveAll();
    client.Call(TESTMODCMD_CALLBLOCK, 0, &out);
    EXPECT_TRUE(out.GetString(TESTMODKEY_CAPTION).IsEqual("Caller A")) << "the stored block is in force again";

    // A key 1 holding 0 leaves the call block as it was.
    CParamList zero;
    zero.SetInt(APIKEY_CLIENTBLOCK, 0);
    client.Call(TESTMODCMD_CALLBLOCK, 0, &zero);
    EXPECT_TRUE(zero.GetString(TESTMODKEY_CAPTION).IsEqual("Caller A"));
}

TEST_F(ModuleFrame, ResultsAreEmptiedOnEveryCall)
{
    CTestmodClient client;
    ClientBlock block = Block("results", 1);
    ASSERT_EQ(client.Create(&block), 1);
    CParamList out;
    out.SetString(77, "a parameter");
    EXPECT_EQ(client.Call(TESTMODCMD_ECHO, 5, &out), 7u);
    EXPECT_EQ(out.GetCount(), 2) << "the list is replaced by the results";
    EXPECT_EQ(out.GetDword(TESTMODKEY_RESULT), 5u);
    EXPECT_EQ(out.GetInt(TESTMODKEY_PARAMCOUNT), 1) << "the callee saw the one parameter";
    EXPECT_FALSE(out.HasKey(77));

    DWORD result = 0;
    ASSERT_EQ(client.m_pInterface->API(APICMD_GETRESULTS, 0, 0, &result), S_OK);
    EXPECT_EQ(client.m_pResults->GetCount(), 0) << "even GETRESULTS empties the results";

    // With a block and no list, the callee gets a list holding only key 1.
    ClientBlock other = Block("other", 1);
    client.Call(TESTMODCMD_ECHO, 0, nullptr, &other);
    EXPECT_EQ(client.m_pResults->GetInt(TESTMODKEY_PARAMCOUNT), 1);
}

TEST_F(ModuleFrame, ItemsTheCalleeAddsAreSeenByTheCaller)
{
    IModuleApi* api = CreateRaw();
    ASSERT_NE(api, nullptr);
    ClientBlock block = Block("items", 1);
    CParamList list;
    PutBlock(list, &block);
    DWORD result = 0;
    ASSERT_EQ(api->API(APICMD_INIT, 0, ListArg(&list), &result), S_OK);
    list.SetInt(9, 9);
    ASSERT_EQ(api->API(TESTMODCMD_ADDITEM, 0, ListArg(&list), &result), S_OK);
    EXPECT_TRUE(list.GetString(TESTMODKEY_FROMCALLEE).IsEqual("from callee"));
    EXPECT_EQ(list.GetInt(9), 9);
    EXPECT_FALSE(list.IsBorrowing());
    api->API(APICMD_EXIT, 0, 0, &result);
    api->Release();
}

TEST_F(ModuleFrame, PathCommandsAnswerInTheInternalForm)
{
    CTestmodClient client;
    ClientBlock block = Block("paths", 4);
    ASSERT_EQ(client.Create(&block), 1);
    auto ask = [&](uint32_t cmd) {
        CParamList out;
        EXPECT_EQ(client.Call(cmd, 0, &out), 0u) << cmd;
        EXPECT_FALSE(client.LastCallFailed()) << cmd;
        return std::string(out.GetString(TESTMODKEY_RESULT).GetText());
    };
    const std::string path = ask(APICMD_GETMODULEPATH), name = ask(APICMD_GETMODULENAME),
                      folder = ask(APICMD_GETMODULEFOLDER), host = ask(APICMD_GETHOSTPATH),
                      hostName = ask(APICMD_GETHOSTNAME), hostFolder = ask(APICMD_GETHOSTFOLDER),
                      res = ask(APICMD_GETPREFERREDRESDLLPATH);
    for (const std::string& p : {path, folder, host, hostFolder, res})
        EXPECT_EQ(p.find('\\'), std::string::npos) << p;
    EXPECT_EQ(name, "Testmod.dll");
    EXPECT_EQ(folder + name, path);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(hostName, "module_frame_tests.exe");
    EXPECT_EQ(hostFolder + hostName, host);
    EXPECT_EQ(res, folder + "TestmodResIT.DLL") << "the module's language, no fallback";
}

struct LanguageCase {
    uint16_t language;
    const char* expected;
};

TEST_F(ModuleFrame, LanguageLibraryFallbackAndVersionTest)
{
    // Beside the module: DE and IT with its version, FR with an older one.
    const LanguageCase cases[] = {
        {4, "Testmod IT"}, // present
        {1, "Testmod DE"}, // present
        {2, "Testmod DE"}, // FR has the wrong version: then En (missing), then De
        {0, "Testmod DE"}, // EN missing: En, then De
        {3, "Testmod DE"}, // ES missing
    };
    for (const LanguageCase& c : cases) {
        CTestmodClient client;
        ClientBlock block = Block("language", c.language);
        ASSERT_EQ(client.Create(&block), 1) << c.language;
        CParamList out;
        client.Call(TESTMODCMD_RESSTRING, 0, &out);
        EXPECT_TRUE(out.GetString(TESTMODKEY_RESULT).IsEqual(c.expected))
            << c.language << ": " << out.GetString(TESTMODKEY_RESULT).GetText();
    }
}

TEST_F(ModuleFrame, FailedInitReleasesTheObject)
{
    CTestmodClient watcher;
    ClientBlock block = Block("watcher", 1);
    ASSERT_EQ(watcher.Create(&block), 1);
    CParamList before;
    watcher.Call(TESTMODCMD_COUNTS, 0, &before);

    CTestmodFailClient failing;
    EXPECT_EQ(failing.Create(&block), 0);
    EXPECT_EQ(failing.IsConnected(), 0);
    EXPECT_EQ(failing.m_pInterface, nullptr);
    CParamList after;
    watcher.Call(TESTMODCMD_COUNTS, 0, &after);
    EXPECT_EQ(after.GetInt(TESTMODKEY_FAILINITS), before.GetInt(TESTMODKEY_FAILINITS) + 1)
        << "INIT reached the class";
    EXPECT_EQ(after.GetInt(TESTMODKEY_FAILEXITS), before.GetInt(TESTMODKEY_FAILEXITS) + 1)
        << "and it was sent EXIT";

    // The same client can be created again once the class accepts.
    CParamList code;
    code.SetInt(TESTMODKEY_FAILCODE, 0);
    watcher.Call(TESTMODCMD_SETFAILCODE, 0, &code);
    EXPECT_EQ(failing.Create(&block), 1);
    failing.Release();
    CParamList restore;
    restore.SetInt(TESTMODKEY_FAILCODE, static_cast<int32_t>(MODRESULT_NORESDLL));
    watcher.Call(TESTMODCMD_SETFAILCODE, 0, &restore);
}

TEST_F(ModuleFrame, ClientCreateTwiceAndReleaseTwice)
{
    CTestmodClient client;
    ClientBlock block = Block("twice", 1);
    ASSERT_EQ(client.Create(&block), 1);
    IModuleApi* first = client.m_pInterface;
    ASSERT_EQ(client.Create(&block), 1);
    EXPECT_EQ(client.m_pInterface, first) << "no second object";
    CParamList out;
    client.Call(TESTMODCMD_COUNTS, 0, &out);
    EXPECT_EQ(out.GetInt(TESTMODKEY_INITCOUNT), 2) << "the callee counted the second INIT";
    client.Release();
    EXPECT_EQ(client.IsConnected(), 0);
    client.Release();
    EXPECT_EQ(client.Call(TESTMODCMD_COUNTS, 0, &out), 0u);
    EXPECT_EQ(client.LastCallFailed(), 1);
    EXPECT_EQ(client.Create(nullptr), 0) << "no block: INIT is refused and the object released";
    EXPECT_EQ(client.IsConnected(), 0);
}

TEST_F(ModuleFrame, DispatchReachesApi)
{
    IModuleApi* api = CreateRaw();
    ASSERT_NE(api, nullptr);
    IDispatch* disp = nullptr;
    ASSERT_EQ(api->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
    OLECHAR name[] = L"API";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, VX_DISPID_API);
    OLECHAR other[] = L"Other";
    LPOLESTR otherNames[] = {other};
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, otherNames, 1, 0, &id), DISP_E_UNKNOWNNAME);

    // The result is the return value: r = o.API(command, param, list).
    VARIANT args[3];
    for (VARIANT& v : args)
        VariantInit(&v);
    V_VT(&args[2]) = VT_I4; V_I4(&args[2]) = APICMD_GETRESULTS;
    V_VT(&args[1]) = VT_I4; V_I4(&args[1]) = 0;
    V_VT(&args[0]) = VT_I4; V_I4(&args[0]) = 0;
    DISPPARAMS params = {args, nullptr, 3, 0};
    VARIANT ret;
    VariantInit(&ret);
    ASSERT_EQ(disp->Invoke(VX_DISPID_API, IID_NULL, 0, DISPATCH_METHOD, &params, &ret, nullptr,
                           nullptr),
              S_OK);
    ASSERT_EQ(V_VT(&ret), VT_I4);
    DWORD direct = 0;
    ASSERT_EQ(api->API(APICMD_GETRESULTS, 0, 0, &direct), S_OK);
    EXPECT_NE(direct, 0u);
    EXPECT_EQ(static_cast<DWORD>(V_I4(&ret)), direct) << "the result list's address";
    params.cArgs = 2;
    EXPECT_EQ(disp->Invoke(VX_DISPID_API, IID_NULL, 0, DISPATCH_METHOD, &params, &ret, nullptr,
                           nullptr),
              DISP_E_BADPARAMCOUNT);
    disp->Release();
    api->Release();
}

TEST_F(ModuleFrame, RegistrationEntries)
{
    char value[MAX_PATH] = {0};
    LONG size = sizeof value;
    const char* key = "CLSID\\{6C1D3A10-5E2B-4B7A-9C41-0D2E7F3A9B01}\\InprocServer32";
    HKEY h;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD type = 0, n = sizeof value - 1;
    ASSERT_EQ(RegQueryValueExA(h, "ThreadingModel", nullptr, &type, reinterpret_cast<BYTE*>(value), &n),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "Apartment");
    n = sizeof value - 1;
    ASSERT_EQ(RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &n),
              ERROR_SUCCESS);
    EXPECT_NE(std::strstr(value, "Testmod.dll"), nullptr) << value;
    RegCloseKey(h);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Testmod.TestmodObject\\CurVer", value, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(value, "Testmod.TestmodObject.1");
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(L"Testmod.TestmodObject.1", &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_TestmodObject));

    // The four exports are undecorated.
    IModuleApi* keep = CreateRaw(); // keeps the library loaded
    HMODULE lib = GetModuleHandleA("Testmod.dll");
    ASSERT_NE(lib, nullptr);
    for (const char* fn : {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer",
                           "DllUnregisterServer"})
        EXPECT_NE(GetProcAddress(lib, fn), nullptr) << fn;
    keep->Release();
}

} // namespace
