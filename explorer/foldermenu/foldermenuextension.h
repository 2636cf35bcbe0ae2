// Foldermenu.dll: the shell extension that Explorer loads into its own
// process. Its one class, CFoldermenuExtension, adds the suite's submenu to
// the context menu of files and folders and the hash page to their property
// sheet. It decides nothing itself: it gathers Explorer's selection into the
// shell selection list and forwards every request to ExplorerbridgeObject.
//
// The extension is switched by the user's value "ShellExtensionActive"
// (32-bit, under HKCU\Software\Korvel\Verdanix\3), read once when an object
// is created: missing or 0 leaves the object inert, every method answers
// E_NOTIMPL and no module of the suite is loaded into Explorer.
//
// It is a plain in-process COM server with a class factory of its own, not a
// module class: it has no type library and no API interface.
#pragma once

#include <cstdint>

#include "common/clients.h"
#include "common/paramvalue.h"
#include "common/textbuf.h"
#include "platform/win32.h"

// {5BEC20A0-388E-11D4-A2AB-0080ADC9A392}
static const CLSID CLSID_FoldermenuExtension = {
    0x5bec20a0, 0x388e, 0x11d4, {0xa2, 0xab, 0x00, 0x80, 0xad, 0xc9, 0xa3, 0x92}};
// The class factory's program identifier and the handler name under which
// the extension is entered for files and folders.
static const char kFoldermenuProgId[] = "Verdanix.FoldermenuExtension";
static const char kFoldermenuHandlerName[] = "Foldermenu";
// Where the switch lives: the current user's key, a 32-bit value.
static const char kFoldermenuSwitchKey[] = "Software\\Korvel\\Verdanix\\3";
static const char kFoldermenuSwitchValue[] = "ShellExtensionActive";

class CFoldermenuExtension : public IShellExtInit,
                             public IContextMenu,
                             public IShellPropSheetExt,
                             public IPersistFile,
                             public IDropTarget {
public:
    // Locks the library, reads the switch and, when it is on, creates the
    // bridge object. The object starts with one reference.
    CFoldermenuExtension();

    // IUnknown (shared by every interface)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IShellExtInit
    HRESULT STDMETHODCALLTYPE Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data,
                                         HKEY progIdKey) override;

    // IContextMenu
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT position, UINT firstId,
                                               UINT lastId, UINT flags) override;
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override;
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR commandId, UINT type, UINT* reserved,
                                               CHAR* name, UINT size) override;

    // IShellPropSheetExt
    HRESULT STDMETHODCALLTYPE AddPages(LPFNSVADDPROPSHEETPAGE addPage, LPARAM value) override;
    HRESULT STDMETHODCALLTYPE ReplacePage(EXPPS pageId, LPFNSVADDPROPSHEETPAGE replace,
                                          LPARAM value) override;

    // IPersistFile
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT STDMETHODCALLTYPE Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR fileName) override;
    HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR* fileName) override;

    // IDropTarget
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;

    // Active: the bridge object exists.
    bool IsActive() const { return m_bridge.IsConnected() != 0; }

private:
    virtual ~CFoldermenuExtension();
    CFoldermenuExtension(const CFoldermenuExtension&) = delete;
    CFoldermenuExtension& operator=(const CFoldermenuExtension&) = delete;

    LONG m_nRef;
    CExplorerbridgeClient m_bridge;
    CParamList m_selection;  // the shell selection list, kept for the object's life
    UINT m_firstId;          // first command identifier of the last built menu
    bool m_bMenuBuilt;       // set once a query has really put items into a menu
};

// The switch as the extension reads it: the 32-bit value, 0 when it is
// missing or of another type.
uint32_t ReadFoldermenuSwitch();

// The selection of a CF_HDROP data object in the form the bridge gets: each
// name in the internal '/' form, an existing folder with a trailing '/', a
// name that exists as neither kept as given. A name that does not fit a
// path buffer (MAX_PATH characters or more) would arrive cut and is left
// out. Appends the names to paths in order.
void ReadDroppedPaths(IDataObject* data, CTextBufArray& paths);

// The class factory of the extension.
class CFoldermenuFactory : public IClassFactory {
public:
    CFoldermenuFactory();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    virtual ~CFoldermenuFactory();
    LONG m_nRef;
};

HRESULT FoldermenuGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);

// ---- registration --------------------------------------------------------

// The path registered as the in-process server: the short (8.3) form of the
// library's path, or the path itself when the system gives no short form
// (short names switched off, or the query failing). shortPath is the
// system's query; it returns "" when it fails.
CTextBuf FoldermenuServerPath(const char* modulePath, CTextBuf (*shortPath)(const CTextBuf&));

// Writes the class (with its program identifier), the context-menu and
// property-sheet handlers of files ("*") and folders ("Directory"), and the
// Explorer values. S_OK, or SELFREG_E_CLASS when a key or value could not be
// written (or the server path is empty).
HRESULT RegisterFoldermenu(const char* serverPath);
// Removes the handler entries, the program identifier and the approval; the
// CLSID key and "AlwaysUnloadDll" stay. S_OK.
HRESULT UnregisterFoldermenu();
