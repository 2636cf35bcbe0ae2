// In-process COM server plumbing of the module libraries: the dual interface
// every module class exposes, its IDispatch part answered through the type
// information of the module's own type library, one class factory per class,
// and registration written from the module's class table and type library.
//
// Each module library defines its class table and the four exports with
// VX_COM_SERVER(table); the exports are undecorated through the shared .def
// file (platform/comserver.def). Its type library is compiled from the
// module's IDL file (vx_add_module ... IDL file.idl) and carried in the
// module's file as TYPELIB resource 1; the IDL describes every class of the
// table (coclass with the CLSID, dual interface with the IID, the interface
// shape of IModuleApi below).
#pragma once

#include "platform/win32.h"

// The dual interface of every module class: IUnknown (slots 0-2), IDispatch
// (3-6), then API in slot 7. Each class has its own IID of this shape.
//   dwCommand : command number
//   dwParam   : a 32-bit value whose meaning depends on the command
//   dwParamVC : address of the caller's CParamList, or 0
//   pdwResult : receives the command's result code
// Returns S_OK when the call was accepted, S_FALSE when it was refused or
// failed at the front end; the command's own outcome is *pdwResult.
struct IModuleApi : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE API(DWORD dwCommand, DWORD dwParam, DWORD dwParamVC,
                                          DWORD* pdwResult) = 0;
};

// The dispatch identifier of API through IDispatch: [id(1)] in every IDL file.
// Through IDispatch the result is the return value ([out, retval]): a script
// writes r = o.API(60, 0, 0).
enum { VX_DISPID_API = 1 };

// What the COM object forwards API to: the class's module object.
class IModuleApiTarget {
public:
    virtual HRESULT CallApi(DWORD dwCommand, DWORD dwParam, DWORD dwParamVC, DWORD* pdwResult) = 0;
    virtual ~IModuleApiTarget() = default;
};

// One row of a module's class table.
struct VxComClass {
    const CLSID* pClsid;
    const IID* pIid;             // the class's dual interface
    const char* pszName;         // class name, e.g. "GroundworkObject"
    const char* pszInterface;    // interface name, e.g. "IGroundworkObject"
    const char* pszProgId;       // "<Module>.<Class>.1"
    const char* pszVersionIndependentProgId; // "<Module>.<Class>"
    IModuleApiTarget* (*pfnCreate)(); // a new module object, or NULL
};

struct VxComServer {
    const VxComClass* pClasses;
    int nClasses;
};

// A server over a whole class table, its size taken from the array.
template <int N> constexpr VxComServer VxComServerOf(const VxComClass (&classes)[N])
{
    return VxComServer{classes, N};
}

// The implementations behind the four exports.
HRESULT VxDllGetClassObject(const VxComServer& server, REFCLSID rclsid, REFIID riid, void** ppv);
HRESULT VxDllCanUnloadNow();
HRESULT VxDllRegisterServer(const VxComServer& server);
HRESULT VxDllUnregisterServer(const VxComServer& server);

// Live objects and server locks of this module (for DllCanUnloadNow).
void VxModuleLock();
void VxModuleUnlock();

// Formats a GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (39 bytes with NUL).
void VxGuidToText(const GUID& guid, char text[39]);

// The type library carried in this module's file (its TYPELIB resource).
HRESULT VxLoadModuleTypeLib(ITypeLib** ppLib);

// The four exports over a class table (an array of VxComClass).
#define VX_COM_SERVER(classTable)                                                       \
    extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid,   \
                                                        void** ppv)                     \
    {                                                                                   \
        return VxDllGetClassObject(VxComServerOf(classTable), rclsid, riid, ppv);       \
    }                                                                                   \
    extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return VxDllCanUnloadNow(); } \
    extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()                               \
    {                                                                                   \
        return VxDllRegisterServer(VxComServerOf(classTable));                          \
    }                                                                                   \
    extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()                             \
    {                                                                                   \
        return VxDllUnregisterServer(VxComServerOf(classTable));                        \
    }
