#include "platform/comserver.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

LONG g_nLocks = 0; // live objects, class factories in use and server locks

// ---- the COM object of one module class ----------------------------------

class CModuleComObject : public IModuleApi {
public:
    CModuleComObject(const VxComClass& cls, IModuleApiTarget* target)
        : m_cls(cls), m_pTarget(target), m_nRef(1)
    {
        VxModuleLock();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, *m_cls.pIid)) {
            *ppv = static_cast<IModuleApi*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_nRef)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

    // IDispatch: API is the one method, without type information.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        if (!rgszNames || !rgDispId || cNames == 0)
            return E_INVALIDARG;
        HRESULT hr = S_OK;
        for (UINT i = 0; i < cNames; ++i) {
            const OLECHAR* n = rgszNames[i];
            bool isApi = i == 0 && n && (n[0] == L'A' || n[0] == L'a') &&
                         (n[1] == L'P' || n[1] == L'p') && (n[2] == L'I' || n[2] == L'i') &&
                         n[3] == 0;
            rgDispId[i] = isApi ? VX_DISPID_API : DISPID_UNKNOWN;
            if (!isApi)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO*,
                                     UINT* puArgErr) override
    {
        if (dispIdMember != VX_DISPID_API)
            return DISP_E_MEMBERNOTFOUND;
        if (!(wFlags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (!pDispParams || pDispParams->cArgs != 4)
            return DISP_E_BADPARAMCOUNT;
        if (pDispParams->cNamedArgs != 0)
            return DISP_E_NONAMEDARGS;
        // Arguments arrive last first: rgvarg[3] is dwCommand.
        DWORD in[3];
        for (int i = 0; i < 3; ++i) {
            VARIANT v;
            VariantInit(&v);
            if (FAILED(VariantChangeType(&v, &pDispParams->rgvarg[3 - i], 0, VT_UI4))) {
                if (puArgErr)
                    *puArgErr = static_cast<UINT>(3 - i);
                return DISP_E_TYPEMISMATCH;
            }
            in[i] = v.ulVal;
        }
        VARIANT& out = pDispParams->rgvarg[0];
        if (!(V_VT(&out) & VT_BYREF) ||
            ((V_VT(&out) & VT_TYPEMASK) != VT_UI4 && (V_VT(&out) & VT_TYPEMASK) != VT_I4)) {
            if (puArgErr)
                *puArgErr = 0;
            return DISP_E_TYPEMISMATCH;
        }
        DWORD result = 0;
        HRESULT hr = API(in[0], in[1], in[2], &result);
        *V_UI4REF(&out) = result;
        if (pVarResult) {
            VariantInit(pVarResult);
            V_VT(pVarResult) = VT_ERROR;
            V_ERROR(pVarResult) = hr;
        }
        return S_OK;
    }

    // API: no exception crosses the module boundary.
    HRESULT STDMETHODCALLTYPE API(DWORD dwCommand, DWORD dwParam, DWORD dwParamVC,
                                  DWORD* pdwResult) override
    {
        DWORD scratch = 0;
        if (!pdwResult)
            pdwResult = &scratch;
        try {
            return m_pTarget->CallApi(dwCommand, dwParam, dwParamVC, pdwResult);
        } catch (...) {
            *pdwResult = 0;
            return S_FALSE;
        }
    }

private:
    virtual ~CModuleComObject()
    {
        delete m_pTarget;
        VxModuleUnlock();
    }

    const VxComClass& m_cls;
    IModuleApiTarget* m_pTarget;
    LONG m_nRef;
};

// ---- one class factory per class ------------------------------------------

class CModuleClassFactory : public IClassFactory {
public:
    explicit CModuleClassFactory(const VxComClass& cls) : m_cls(cls), m_nRef(1) { VxModuleLock(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_nRef)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG n = InterlockedDecrement(&m_nRef);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pOuter)
            return CLASS_E_NOAGGREGATION;
        IModuleApiTarget* target = nullptr;
        try {
            target = m_cls.pfnCreate ? m_cls.pfnCreate() : nullptr;
        } catch (...) {
            target = nullptr;
        }
        if (!target)
            return E_OUTOFMEMORY;
        CModuleComObject* obj = new (std::nothrow) CModuleComObject(m_cls, target);
        if (!obj) {
            delete target;
            return E_OUTOFMEMORY;
        }
        HRESULT hr = obj->QueryInterface(riid, ppv);
        obj->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override
    {
        if (fLock)
            VxModuleLock();
        else
            VxModuleUnlock();
        return S_OK;
    }

private:
    virtual ~CModuleClassFactory() { VxModuleUnlock(); }

    const VxComClass& m_cls;
    LONG m_nRef;
};

// ---- registration ---------------------------------------------------------

bool SetKeyValue(const char* key, const char* name, const char* value)
{
    HKEY h;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                             static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// Deletes a key and everything under it (the system call removes only leaf
// keys on older systems). Names are collected first: deleting while
// enumerating would shift the indices.
void DeleteKeyTree(HKEY parent, const char* key)
{
    HKEY h;
    if (RegOpenKeyExA(parent, key, 0, KEY_READ | KEY_WRITE, &h) == ERROR_SUCCESS) {
        std::vector<std::string> subs;
        char sub[256];
        for (DWORD i = 0;; ++i) {
            DWORD n = sizeof sub;
            if (RegEnumKeyExA(h, i, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            subs.emplace_back(sub, n < sizeof sub ? n : sizeof sub - 1);
        }
        for (const std::string& s : subs)
            DeleteKeyTree(h, s.c_str());
        RegCloseKey(h);
    }
    RegDeleteKeyA(parent, key);
}

} // namespace

void VxModuleLock() { InterlockedIncrement(&g_nLocks); }
void VxModuleUnlock() { InterlockedDecrement(&g_nLocks); }

void VxGuidToText(const GUID& g, char text[39])
{
    std::snprintf(text, 39, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

HRESULT VxDllGetClassObject(const VxComServer& server, REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (int i = 0; i < server.nClasses; ++i) {
        if (!IsEqualCLSID(rclsid, *server.pClasses[i].pClsid))
            continue;
        CModuleClassFactory* f = new (std::nothrow) CModuleClassFactory(server.pClasses[i]);
        if (!f)
            return E_OUTOFMEMORY;
        HRESULT hr = f->QueryInterface(riid, ppv);
        f->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT VxDllCanUnloadNow() { return g_nLocks == 0 ? S_OK : S_FALSE; }

HRESULT VxDllRegisterServer(const VxComServer& server)
{
    char path[MAX_PATH + 1] = {0};
    DWORD n = GetModuleFileNameA(VxThisModule(), path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return SELFREG_E_CLASS;
    path[n] = 0;
    for (int i = 0; i < server.nClasses; ++i) {
        const VxComClass& c = server.pClasses[i];
        char clsid[39], iid[39], key[300];
        VxGuidToText(*c.pClsid, clsid);
        VxGuidToText(*c.pIid, iid);
        bool ok = true;
        std::snprintf(key, sizeof key, "CLSID\\%s", clsid);
        ok &= SetKeyValue(key, nullptr, c.pszName);
        std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", clsid);
        ok &= SetKeyValue(key, nullptr, path);
        ok &= SetKeyValue(key, "ThreadingModel", "Apartment");
        std::snprintf(key, sizeof key, "CLSID\\%s\\ProgID", clsid);
        ok &= SetKeyValue(key, nullptr, c.pszProgId);
        std::snprintf(key, sizeof key, "CLSID\\%s\\VersionIndependentProgID", clsid);
        ok &= SetKeyValue(key, nullptr, c.pszVersionIndependentProgId);
        std::snprintf(key, sizeof key, "%s\\CLSID", c.pszProgId);
        ok &= SetKeyValue(c.pszProgId, nullptr, c.pszName);
        ok &= SetKeyValue(key, nullptr, clsid);
        std::snprintf(key, sizeof key, "%s\\CLSID", c.pszVersionIndependentProgId);
        ok &= SetKeyValue(c.pszVersionIndependentProgId, nullptr, c.pszName);
        ok &= SetKeyValue(key, nullptr, clsid);
        std::snprintf(key, sizeof key, "%s\\CurVer", c.pszVersionIndependentProgId);
        ok &= SetKeyValue(key, nullptr, c.pszProgId);
        std::snprintf(key, sizeof key, "Interface\\%s", iid);
        ok &= SetKeyValue(key, nullptr, c.pszInterface);
        if (!ok) {
            VxDllUnregisterServer(server);
            return SELFREG_E_CLASS;
        }
    }
    return S_OK;
}

HRESULT VxDllUnregisterServer(const VxComServer& server)
{
    for (int i = 0; i < server.nClasses; ++i) {
        const VxComClass& c = server.pClasses[i];
        char clsid[39], iid[39], key[300];
        VxGuidToText(*c.pClsid, clsid);
        VxGuidToText(*c.pIid, iid);
        std::snprintf(key, sizeof key, "CLSID\\%s", clsid);
        DeleteKeyTree(HKEY_CLASSES_ROOT, key);
        DeleteKeyTree(HKEY_CLASSES_ROOT, c.pszProgId);
        DeleteKeyTree(HKEY_CLASSES_ROOT, c.pszVersionIndependentProgId);
        std::snprintf(key, sizeof key, "Interface\\%s", iid);
        DeleteKeyTree(HKEY_CLASSES_ROOT, key);
    }
    return S_OK;
}
