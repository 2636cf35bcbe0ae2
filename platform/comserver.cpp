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

    // IDispatch, answered through the type information of the class's
    // interface in the module's type library.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        if (!ppTInfo)
            return E_POINTER;
        *ppTInfo = nullptr;
        if (iTInfo != 0)
            return DISP_E_BADINDEX;
        HRESULT hr = LoadTypeInfo();
        if (FAILED(hr))
            return hr;
        m_pDispatchInfo->AddRef();
        *ppTInfo = m_pDispatchInfo;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        if (!rgszNames || !rgDispId)
            return E_INVALIDARG;
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        HRESULT hr = LoadTypeInfo();
        if (FAILED(hr))
            return hr;
        return ::DispGetIDsOfNames(m_pInterfaceInfo, rgszNames, cNames, rgDispId);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if (!pDispParams)
            return E_INVALIDARG;
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        HRESULT hr = LoadTypeInfo();
        if (FAILED(hr))
            return hr;
        // The interface flavour of the type information calls through this
        // object's vtable: API in slot 7.
        return ::DispInvoke(static_cast<IModuleApi*>(this), m_pInterfaceInfo, dispIdMember, wFlags,
                            pDispParams, pVarResult, pExcepInfo, puArgErr);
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
        if (m_pInterfaceInfo)
            m_pInterfaceInfo->Release();
        if (m_pDispatchInfo)
            m_pDispatchInfo->Release();
        delete m_pTarget;
        VxModuleUnlock();
    }

    // Loads, at the first IDispatch call, the type information of the
    // class's interface: the dispatch flavour that GetTypeInfo hands out and
    // the interface flavour through which names are looked up and calls made.
    HRESULT LoadTypeInfo()
    {
        if (m_pInterfaceInfo)
            return S_OK;
        ITypeLib* lib = nullptr;
        HRESULT hr = VxLoadModuleTypeLib(&lib);
        if (FAILED(hr))
            return hr;
        ITypeInfo* info = nullptr;
        hr = lib->GetTypeInfoOfGuid(*m_cls.pIid, &info);
        lib->Release();
        if (FAILED(hr))
            return hr;
        ITypeInfo* vtableInfo = nullptr;
        TYPEATTR* attr = nullptr;
        hr = info->GetTypeAttr(&attr);
        if (SUCCEEDED(hr)) {
            TYPEKIND kind = attr->typekind;
            info->ReleaseTypeAttr(attr);
            if (kind == TKIND_INTERFACE) {
                vtableInfo = info;
                vtableInfo->AddRef();
            } else {
                // A dual interface: index -1 is its vtable description.
                HREFTYPE ref = 0;
                hr = info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
                if (SUCCEEDED(hr))
                    hr = info->GetRefTypeInfo(ref, &vtableInfo);
            }
        }
        if (FAILED(hr)) {
            info->Release();
            return hr;
        }
        m_pDispatchInfo = info;
        m_pInterfaceInfo = vtableInfo;
        return S_OK;
    }

    const VxComClass& m_cls;
    IModuleApiTarget* m_pTarget;
    LONG m_nRef;
    ITypeInfo* m_pDispatchInfo = nullptr;
    ITypeInfo* m_pInterfaceInfo = nullptr;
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

namespace {

// The type library's identity, for its registration and removal.
struct LibIdentity {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD major;
    WORD minor;
};

HRESULT LibIdentityOf(ITypeLib* lib, LibIdentity& id)
{
    TLIBATTR* attr = nullptr;
    HRESULT hr = lib->GetLibAttr(&attr);
    if (FAILED(hr))
        return hr;
    id = {attr->guid, attr->lcid, attr->syskind, attr->wMajorVerNum, attr->wMinorVerNum};
    lib->ReleaseTLibAttr(attr);
    return S_OK;
}

// Every class of the table is in the type library: its coclass and its
// interface. A library built from another IDL file than the table is refused.
bool LibDescribesClasses(ITypeLib* lib, const VxComServer& server)
{
    for (int i = 0; i < server.nClasses; ++i) {
        for (const GUID* guid : {server.pClasses[i].pClsid, server.pClasses[i].pIid}) {
            ITypeInfo* info = nullptr;
            if (FAILED(lib->GetTypeInfoOfGuid(*guid, &info)))
                return false;
            info->Release();
        }
    }
    return true;
}

bool KeyExists(const char* key)
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

} // namespace

HRESULT VxLoadModuleTypeLib(ITypeLib** ppLib)
{
    if (!ppLib)
        return E_POINTER;
    *ppLib = nullptr;
    wchar_t path[MAX_PATH + 1] = {0};
    DWORD n = ::GetModuleFileNameW(VxThisModule(), path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return TYPE_E_CANTLOADLIBRARY;
    path[n] = 0;
    return ::LoadTypeLibEx(path, REGKIND_NONE, ppLib);
}

HRESULT VxDllRegisterServer(const VxComServer& server)
{
    char path[MAX_PATH + 1] = {0};
    DWORD n = GetModuleFileNameA(VxThisModule(), path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return SELFREG_E_CLASS;
    path[n] = 0;
    wchar_t widePath[MAX_PATH + 1] = {0};
    n = ::GetModuleFileNameW(VxThisModule(), widePath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return SELFREG_E_CLASS;
    widePath[n] = 0;

    ITypeLib* lib = nullptr;
    if (FAILED(::LoadTypeLibEx(widePath, REGKIND_NONE, &lib)))
        return SELFREG_E_TYPELIB;
    LibIdentity libId;
    if (FAILED(LibIdentityOf(lib, libId)) || !LibDescribesClasses(lib, server)) {
        lib->Release();
        return SELFREG_E_TYPELIB;
    }
    char libText[39];
    VxGuidToText(libId.guid, libText);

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
        std::snprintf(key, sizeof key, "CLSID\\%s\\TypeLib", clsid);
        ok &= SetKeyValue(key, nullptr, libText);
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
            lib->Release();
            VxDllUnregisterServer(server);
            return SELFREG_E_CLASS;
        }
    }
    // The type library last: it also writes the interfaces' marshalling
    // entries over the plain ones above.
    HRESULT hr = ::RegisterTypeLib(lib, widePath, nullptr);
    lib->Release();
    if (FAILED(hr)) {
        VxDllUnregisterServer(server);
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

HRESULT VxDllUnregisterServer(const VxComServer& server)
{
    HRESULT result = S_OK;
    ITypeLib* lib = nullptr;
    LibIdentity libId;
    if (FAILED(VxLoadModuleTypeLib(&lib)) || FAILED(LibIdentityOf(lib, libId))) {
        result = SELFREG_E_TYPELIB;
    } else {
        // Removing a library that is not registered is no failure; one whose
        // key stays is.
        ::UnRegisterTypeLib(libId.guid, libId.major, libId.minor, libId.lcid, libId.syskind);
        char libText[39], key[300];
        VxGuidToText(libId.guid, libText);
        std::snprintf(key, sizeof key, "TypeLib\\%s\\%u.%u", libText,
                      static_cast<unsigned>(libId.major), static_cast<unsigned>(libId.minor));
        if (KeyExists(key))
            result = SELFREG_E_TYPELIB;
    }
    if (lib)
        lib->Release();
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
    return result;
}
