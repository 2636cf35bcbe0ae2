// The exports of Foldermenu.dll: the class object and unload test of the
// extension, and its registration, also through the system's DLL runner
// (RegisterServer, UnregisterServer).
#include "common/moduletools.h"
#include "common/systools.h"
#include "explorer/foldermenu/foldermenuextension.h"
#include "platform/comserver.h"

namespace {

HRESULT Register()
{
    char path[MAX_PATH + 1] = {0};
    const DWORD n = ::GetModuleFileNameA(VxThisModule(), path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return SELFREG_E_CLASS;
    path[n] = 0;
    return RegisterFoldermenu(FoldermenuServerPath(path, &GetShortPath).GetText());
}

} // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return FoldermenuGetClassObject(clsid, riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return VxDllCanUnloadNow(); }
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() { return Register(); }
extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() { return UnregisterFoldermenu(); }

// The DLL runner's form: window, instance, command line and show state,
// all ignored.
extern "C" HRESULT CALLBACK RegisterServer(HWND, HINSTANCE, LPSTR, int) { return Register(); }
extern "C" HRESULT CALLBACK UnregisterServer(HWND, HINSTANCE, LPSTR, int)
{
    return UnregisterFoldermenu();
}
