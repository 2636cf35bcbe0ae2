// The type libraries of the module libraries under Wine: what registration
// wrote (the fixture registers every module of bin/), the interface layout
// each library describes, IDispatch answered through it, and registration
// and removal of the library, run in-process against a scratch copy of
// HKEY_CLASSES_ROOT so that the registration the other tests use stays.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/classids.h"
#include "common/modulebase.h"
#include "platform/comserver.h"
#include "testing/stubsuite/stubsuite.h"
#include "testing/testmodule/testmod.h"

namespace {

struct ClassIds {
    CLSID clsid;
    IID iid;
};

struct ModuleCase {
    const char* dll;
    const char* libid;
    std::vector<ClassIds> classes;
};

std::vector<ModuleCase> Modules()
{
    std::vector<ModuleCase> m = {
        {"Groundwork.dll",
         "{704CFC08-0A25-459B-9A88-985DD2290FCB}",
         {{CLSID_GroundworkObject, IID_IGroundworkObject},
          {CLSID_VerdanixConfigObject, IID_IVerdanixConfigObject}}},
        {"Facekit.dll",
         "{9641612D-5AF9-11D3-AA45-0080ADC9A393}",
         {{CLSID_FacekitObject, IID_IFacekitObject},
          {CLSID_FacekitProgressObject, IID_IFacekitProgressObject},
          {CLSID_FacekitSplashObject, IID_IFacekitSplashObject},
          {CLSID_SharedLocalizationObject, IID_ISharedLocalizationObject},
          {CLSID_SharedConfigObject, IID_ISharedConfigObject}}},
        {"Phrasebox.dll",
         "{12895957-4335-4C2B-B1C9-657C4B0C55F1}",
         {{CLSID_PhraseboxObject, IID_IPhraseboxObject}}},
        {"Cipher.dll",
         "{81DB985F-9C08-11D3-AA46-0080ADC9A393}",
         {{CLSID_CipherObject, IID_ICipherObject},
          {CLSID_HashObject, IID_IHashObject},
          {CLSID_DHObject, IID_IDHObject},
          {CLSID_PasswordHelperObject, IID_IPasswordHelperObject}}},
        {"Entropia.dll",
         "{36A4B1A1-2735-11D4-A2AB-0080ADC9A393}",
         {{CLSID_EntropiaObject, IID_IEntropiaObject},
          {CLSID_PasswordGenerateUIObject, IID_IPasswordGenerateUIObject}}},
        {"Shredder.dll",
         "{993455C1-9DBD-11D3-AA46-0080ADC9A393}",
         {{CLSID_ShredderObject, IID_IShredderObject},
          {CLSID_ShredderUIObject, IID_IShredderUIObject},
          {CLSID_ShredderUIConfigObject, IID_IShredderUIConfigObject}}},
        {"Tracewipe.dll",
         "{687B993B-9E71-11D3-AA46-0080ADC9A393}",
         {{CLSID_TracewipeObject, IID_ITracewipeObject},
          {CLSID_TracewipeUIConfigObject, IID_ITracewipeUIConfigObject}}},
        {"Kapsel.dll",
         "{F165872D-9D9F-11D3-AA46-0080ADC9A393}",
         {{CLSID_KapselObject, IID_IKapselObject},
          {CLSID_CompressionObject, IID_ICompressionObject}}},
        {"Wizard.dll",
         "{F0C3AB20-2A5C-11D4-A2AB-0080ADC9A393}",
         {{CLSID_WizardObject, IID_IWizardObject},
          {CLSID_WizardUIConfigObject, IID_IWizardUIConfigObject}}},
        {"Carrier.dll",
         "{993455D1-9DBD-11D3-AA46-0080ADC9A393}",
         {{CLSID_CarrierObject, IID_ICarrierObject}}},
        {"Covermill.dll",
         "{FCC29E04-ABCB-11D3-AA46-0080ADC9A393}",
         {{CLSID_CovermillObject, IID_ICovermillObject},
          {CLSID_SoundRecorderObject, IID_ISoundRecorderObject},
          {CLSID_GraphicScannerObject, IID_IGraphicScannerObject}}},
        {"Vaultbook.dll",
         "{E5BE581F-A0C3-11D3-AA46-0080ADC9A393}",
         {{CLSID_VaultbookObject, IID_IVaultbookObject},
          {CLSID_VaultbookUIObject, IID_IVaultbookUIObject},
          {CLSID_VaultbookUIConfigObject, IID_IVaultbookUIConfigObject}}},
        {"Keybridge.dll",
         "{E5BE5810-A0C3-11D3-AA46-0080ADC9A393}",
         {{CLSID_KeybridgeObject, IID_IKeybridgeObject}}},
        {"Safe.dll",
         "{088FD6B8-5AA2-45FE-8298-0AF1E2C70CF4}",
         {{CLSID_SafeObject, IID_ISafeObject},
          {CLSID_SafeUIConfigObject, IID_ISafeUIConfigObject}}},
        {"Welcome.dll",
         "{64F435A1-CE05-46FE-BE66-5EFEA3BF1D70}",
         {{CLSID_WelcomeObject, IID_IWelcomeObject}}},
        {"Postcloak.dll",
         "{77226B61-9E90-11D3-AA46-0080ADC9A393}",
         {{CLSID_PostcloakObject, IID_IPostcloakObject},
          {CLSID_ClipboardObject, IID_IClipboardObject},
          {CLSID_MIMEObject, IID_IMIMEObject},
          {CLSID_ClipboardUIConfigObject, IID_IClipboardUIConfigObject}}},
        {"Deskbolt.dll",
         "{77226B80-9E90-11D3-AA46-0080ADC9A393}",
         {{CLSID_DeskboltObject, IID_IDeskboltObject},
          {CLSID_DeskboltUIConfigObject, IID_IDeskboltUIConfigObject}}},
        {"Explorerbridge.dll",
         "{77226B91-9E90-11D3-AA46-0080ADC9A393}",
         {{CLSID_ExplorerbridgeObject, IID_IExplorerbridgeObject}}},
        {"Optionsdesk.dll",
         "{838DDC1F-E937-44E2-89BF-9FE2C2D87EB9}",
         {{CLSID_OptionsdeskObject, IID_IOptionsdeskObject}}},
        {"Testmod.dll",
         "{C6CB6B39-1ED3-45B8-B5B8-7648699D28C8}",
         {{CLSID_TestmodObject, IID_ITestmodObject},
          {CLSID_TestmodFailObject, IID_ITestmodFailObject},
          {CLSID_TestmodRecorderObject, IID_ITestmodRecorderObject}}},
        {"Stubsuite.dll", "{3160EBD5-57FF-48E2-AE80-1FF28FA0935C}", {}},
    };
    for (int n = 0; n < STUB_CLASSES; ++n)
        m.back().classes.push_back({StubClassId(n), StubInterfaceId(n)});
    return m;
}

std::string Text(const GUID& g)
{
    char t[39];
    VxGuidToText(g, t);
    return t;
}

GUID Guid(const char* text)
{
    wchar_t wide[39];
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 39);
    GUID g = GUID_NULL;
    EXPECT_EQ(::CLSIDFromString(wide, &g), S_OK) << text;
    return g;
}

// The default value of a key under HKEY_CLASSES_ROOT; "" when it is missing.
std::string ClassesValue(const std::string& key)
{
    char value[MAX_PATH + 1] = {0};
    LONG size = sizeof value - 1;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return "";
    return value;
}

bool ClassesKeyExists(const std::string& key)
{
    HKEY h;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(h);
    return true;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() &&
           _stricmp(s.c_str() + s.size() - tail.size(), tail.c_str()) == 0;
}

class TypeLibs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(TypeLibs, EveryModuleRegistersItsLibraryAndNamesItForItsClasses)
{
    for (const ModuleCase& m : Modules()) {
        SCOPED_TRACE(m.dll);
        std::string lib = std::string("TypeLib\\") + m.libid + "\\1.0";
        EXPECT_EQ(ClassesValue(lib), std::string(m.dll, std::strlen(m.dll) - 4) + " 1.0");
        std::string file = ClassesValue(lib + "\\0\\win32");
        EXPECT_TRUE(EndsWithNoCase(file, std::string("\\") + m.dll)) << file;
        for (const ClassIds& c : m.classes) {
            EXPECT_EQ(ClassesValue("CLSID\\" + Text(c.clsid) + "\\TypeLib"), m.libid);
            // The library's own entry for the interface replaces the plain one.
            EXPECT_EQ(ClassesValue("Interface\\" + Text(c.iid) + "\\TypeLib"), m.libid);
        }
    }
}

// The API method as each library describes it: the binary layout the modules
// implement (IUnknown, IDispatch, API in slot 7, stdcall) and the script form
// r = o.API(command, param, list).
TEST_F(TypeLibs, EveryInterfaceIsDualWithApiInSlotSeven)
{
    for (const ModuleCase& m : Modules()) {
        SCOPED_TRACE(m.dll);
        ITypeLib* lib = nullptr;
        ASSERT_EQ(::LoadRegTypeLib(Guid(m.libid), 1, 0, 0, &lib), S_OK);
        EXPECT_EQ(lib->GetTypeInfoCount(), 2 * m.classes.size()) << "a coclass and an interface each";
        for (const ClassIds& c : m.classes) {
            SCOPED_TRACE(Text(c.clsid));
            ITypeInfo* coclass = nullptr;
            ASSERT_EQ(lib->GetTypeInfoOfGuid(c.clsid, &coclass), S_OK);
            TYPEATTR* attr = nullptr;
            ASSERT_EQ(coclass->GetTypeAttr(&attr), S_OK);
            EXPECT_EQ(attr->typekind, TKIND_COCLASS);
            EXPECT_EQ(attr->cImplTypes, 1);
            coclass->ReleaseTypeAttr(attr);
            HREFTYPE ref = 0;
            ITypeInfo* implemented = nullptr;
            ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
            ASSERT_EQ(coclass->GetRefTypeInfo(ref, &implemented), S_OK);
            ASSERT_EQ(implemented->GetTypeAttr(&attr), S_OK);
            EXPECT_TRUE(IsEqualIID(attr->guid, c.iid)) << Text(attr->guid);
            EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
            implemented->ReleaseTypeAttr(attr);

            // The vtable description of the dual interface.
            ITypeInfo* vtable = nullptr;
            ASSERT_EQ(implemented->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref), S_OK);
            ASSERT_EQ(implemented->GetRefTypeInfo(ref, &vtable), S_OK);
            ASSERT_EQ(vtable->GetTypeAttr(&attr), S_OK);
            EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
            EXPECT_EQ(attr->cFuncs, 1);
            EXPECT_EQ(attr->cbSizeVft, 8 * sizeof(void*));
            vtable->ReleaseTypeAttr(attr);
            FUNCDESC* f = nullptr;
            ASSERT_EQ(vtable->GetFuncDesc(0, &f), S_OK);
            EXPECT_EQ(f->memid, VX_DISPID_API);
            EXPECT_EQ(f->oVft, 7 * sizeof(void*));
            EXPECT_EQ(f->funckind, FUNC_PUREVIRTUAL);
            EXPECT_EQ(f->callconv, CC_STDCALL);
            EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT);
            ASSERT_EQ(f->cParams, 4);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(f->lprgelemdescParam[i].tdesc.vt, VT_I4) << i;
                EXPECT_EQ(f->lprgelemdescParam[i].paramdesc.wParamFlags, PARAMFLAG_FIN) << i;
            }
            const ELEMDESC& out = f->lprgelemdescParam[3];
            EXPECT_EQ(out.tdesc.vt, VT_PTR);
            EXPECT_EQ(out.tdesc.lptdesc->vt, VT_I4);
            EXPECT_EQ(out.paramdesc.wParamFlags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
            BSTR name = nullptr;
            ASSERT_EQ(vtable->GetDocumentation(VX_DISPID_API, &name, nullptr, nullptr, nullptr), S_OK);
            EXPECT_STREQ(name, L"API");
            ::SysFreeString(name);
            vtable->ReleaseFuncDesc(f);
            vtable->Release();
            implemented->Release();
            coclass->Release();
        }
        lib->Release();
    }
}

// IDispatch of every class, created by CLSID: the name API and a call
// through Invoke that reaches the object's own API (the result list's address
// is the object's own, and it is the same through the vtable).
TEST_F(TypeLibs, EveryClassAnswersApiThroughItsTypeInformation)
{
    for (const ModuleCase& m : Modules()) {
        for (const ClassIds& c : m.classes) {
            SCOPED_TRACE(std::string(m.dll) + " " + Text(c.clsid));
            IDispatch* disp = nullptr;
            ASSERT_EQ(::CoCreateInstance(c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                         reinterpret_cast<void**>(&disp)),
                      S_OK);
            UINT count = 0;
            EXPECT_EQ(disp->GetTypeInfoCount(&count), S_OK);
            EXPECT_EQ(count, 1u);
            ITypeInfo* info = nullptr;
            ASSERT_EQ(disp->GetTypeInfo(0, 0, &info), S_OK);
            TYPEATTR* attr = nullptr;
            ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
            EXPECT_TRUE(IsEqualIID(attr->guid, c.iid));
            info->ReleaseTypeAttr(attr);
            info->Release();

            OLECHAR name[] = L"API";
            LPOLESTR names[] = {name};
            DISPID id = 0;
            ASSERT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
            EXPECT_EQ(id, VX_DISPID_API);

            VARIANT args[3];
            for (VARIANT& v : args)
                VariantInit(&v);
            V_VT(&args[2]) = VT_I4;
            V_I4(&args[2]) = APICMD_GETRESULTS;
            V_VT(&args[1]) = VT_I4;
            V_VT(&args[0]) = VT_I4;
            DISPPARAMS params = {args, nullptr, 3, 0};
            VARIANT ret;
            VariantInit(&ret);
            ASSERT_EQ(disp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &ret, nullptr, nullptr),
                      S_OK);
            ASSERT_EQ(V_VT(&ret), VT_I4);
            EXPECT_NE(V_I4(&ret), 0) << "the result list's address";

            IModuleApi* api = nullptr;
            ASSERT_EQ(disp->QueryInterface(c.iid, reinterpret_cast<void**>(&api)), S_OK);
            DWORD direct = 0;
            EXPECT_EQ(api->API(APICMD_GETRESULTS, 0, 0, &direct), S_OK);
            EXPECT_EQ(static_cast<DWORD>(V_I4(&ret)), direct);
            api->Release();
            disp->Release();
        }
    }
}

// The refusals of the dispatch, on one class: they come from the type
// information, the same for every class.
TEST_F(TypeLibs, DispatchRefusesWhatTheInterfaceDoesNotDescribe)
{
    IDispatch* disp = nullptr;
    ASSERT_EQ(::CoCreateInstance(CLSID_TestmodObject, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                 reinterpret_cast<void**>(&disp)),
              S_OK);
    OLECHAR lower[] = L"api";
    OLECHAR other[] = L"Other";
    LPOLESTR names[] = {lower};
    DISPID id = 0;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << "names ignore case";
    EXPECT_EQ(id, VX_DISPID_API);
    names[0] = other;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    names[0] = lower;
    EXPECT_EQ(disp->GetIDsOfNames(IID_ITestmodObject, names, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(disp->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
    EXPECT_EQ(info, nullptr);

    ULONG out = 0;
    VARIANT args[4];
    for (VARIANT& v : args)
        VariantInit(&v);
    V_VT(&args[3]) = VT_I4;
    V_I4(&args[3]) = APICMD_GETRESULTS;
    V_VT(&args[2]) = VT_I4;
    V_VT(&args[1]) = VT_I4;
    V_VT(&args[0]) = VT_UI4 | VT_BYREF;
    V_UI4REF(&args[0]) = &out;
    DISPPARAMS four = {args, nullptr, 4, 0};
    VARIANT ret;
    VariantInit(&ret);
    EXPECT_EQ(disp->Invoke(VX_DISPID_API, IID_NULL, 0, DISPATCH_METHOD, &four, &ret, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT)
        << "the result is the return value, not a fourth argument";
    EXPECT_EQ(out, 0u);
    DISPPARAMS two = {args + 2, nullptr, 2, 0};
    EXPECT_EQ(disp->Invoke(VX_DISPID_API, IID_NULL, 0, DISPATCH_METHOD, &two, &ret, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    DISPPARAMS three = {args + 1, nullptr, 3, 0};
    EXPECT_EQ(disp->Invoke(VX_DISPID_API + 1, IID_NULL, 0, DISPATCH_METHOD, &three, &ret, nullptr,
                           nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(disp->Invoke(VX_DISPID_API, IID_ITestmodObject, 0, DISPATCH_METHOD, &three, &ret,
                           nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);

    // A text that is no number as the command.
    V_VT(&args[3]) = VT_BSTR;
    V_BSTR(&args[3]) = ::SysAllocString(L"not a number");
    EXPECT_EQ(disp->Invoke(VX_DISPID_API, IID_NULL, 0, DISPATCH_METHOD, &three, &ret, nullptr,
                           nullptr),
              DISP_E_TYPEMISMATCH);
    VariantClear(&args[3]);
    disp->Release();
}

// HKEY_CLASSES_ROOT of this process redirected to a scratch key for the
// lifetime of the object, then put back and the scratch key removed.
class ScratchClassesRoot {
public:
    ScratchClassesRoot()
    {
        m_name = "Software\\VerdanixTests\\Classes" + std::to_string(::GetCurrentProcessId());
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
            return;
        }
        m_active = ::RegOverridePredefKey(HKEY_CLASSES_ROOT, m_key) == ERROR_SUCCESS;
    }
    ~ScratchClassesRoot()
    {
        if (m_active)
            ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        if (m_key)
            ::RegCloseKey(m_key);
        ::SHDeleteKeyA(HKEY_CURRENT_USER, m_name.c_str());
    }
    bool Active() const { return m_active; }

private:
    std::string m_name;
    HKEY m_key = nullptr;
    bool m_active = false;
};

typedef HRESULT(STDAPICALLTYPE* RegFn)();

TEST_F(TypeLibs, RegistrationWritesTheLibraryAndRemovalTakesItAway)
{
    for (const ModuleCase& m : Modules()) {
        SCOPED_TRACE(m.dll);
        HMODULE module = ::LoadLibraryA((std::string(VX_BIN_DIR) + "/" + m.dll).c_str());
        ASSERT_NE(module, nullptr);
        RegFn reg = reinterpret_cast<RegFn>(::GetProcAddress(module, "DllRegisterServer"));
        RegFn unreg = reinterpret_cast<RegFn>(::GetProcAddress(module, "DllUnregisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_NE(unreg, nullptr);
        std::string lib = std::string("TypeLib\\") + m.libid;
        {
            ScratchClassesRoot scratch;
            ASSERT_TRUE(scratch.Active());
            ASSERT_FALSE(ClassesKeyExists(lib)) << "the scratch root starts empty";
            ASSERT_EQ(reg(), S_OK);
            EXPECT_TRUE(EndsWithNoCase(ClassesValue(lib + "\\1.0\\0\\win32"), std::string("\\") + m.dll));
            const ClassIds& first = m.classes.front();
            EXPECT_EQ(ClassesValue("CLSID\\" + Text(first.clsid) + "\\TypeLib"), m.libid);
            EXPECT_EQ(ClassesValue("Interface\\" + Text(first.iid) + "\\TypeLib"), m.libid);

            EXPECT_EQ(unreg(), S_OK);
            EXPECT_FALSE(ClassesKeyExists(lib));
            for (const ClassIds& c : m.classes) {
                EXPECT_FALSE(ClassesKeyExists("CLSID\\" + Text(c.clsid)));
                EXPECT_FALSE(ClassesKeyExists("Interface\\" + Text(c.iid)));
            }
            EXPECT_EQ(unreg(), S_OK) << "removing what is not registered is no failure";
        }
        EXPECT_TRUE(ClassesKeyExists(lib + "\\1.0\\0\\win32")) << "the real registration stays";
        ::FreeLibrary(module);
    }
}

} // namespace
