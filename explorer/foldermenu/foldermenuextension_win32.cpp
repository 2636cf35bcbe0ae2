/*
 * Turns Explorer's COM calls on one object into requests to the bridge. Initialize reads the
 * dropped names into m_selection, and the later calls add their own arguments to that same list
 * before handing it on, so it has to come first. QueryContextMenu records the first command
 * identifier, from which InvokeCommand turns an offset back into an identifier. With the switch
 * off, or without a bridge, IsActive is false and these calls are refused. The factory at the end
 * creates the objects, and factory and object each hold a module lock while they live.
 */
#include "explorer/foldermenu/foldermenuextension.h"

#include <cstring>
#include <new>

#include "common/filetools.h"
#include "common/protocol/explorerbridge.h"
#include "platform/comserver.h"

namespace {

// Addresses and handles travel as 32-bit values (type 40).
int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

// A path as the bridge gets it (see ReadDroppedPaths).
CTextBuf NormalisedPath(const char* name)
{
    // The file test comes first and uses the name without a trailing slash; only then is the name
    // tried as a folder. "C:\Papers" becomes "C:/Papers", is no file, and is returned as
    // "C:/Papers/" if that folder exists.
    const CTextBuf given(name);
    const CTextBuf internal = ToInternalPath(given);
    if (FileExists(internal))
        return internal;
    const CTextBuf folder = EnsureTrailingSlash(internal);
    if (FolderExists(folder))
        return folder;
    return given;
}

} // namespace

uint32_t ReadFoldermenuSwitch()
{
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kFoldermenuSwitchKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, value = 0, size = sizeof value;
    LONG rc = ::RegQueryValueExA(key, kFoldermenuSwitchValue, nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(key);
    // The query also succeeds for a text value: a REG_SZ "1" fits into the four bytes and would
    // read as a non-zero number. Type and size are therefore checked besides the return code.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return 0;
    return value;
}

void ReadDroppedPaths(IDataObject* data, CTextBufArray& paths)
{
    if (!data)
        return;
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    std::memset(&medium, 0, sizeof medium);
    if (FAILED(data->GetData(&format, &medium)))
        return;
    // From here on the medium belongs to this function. Nothing in the block may return early, or
    // ReleaseStgMedium at the end would be skipped.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        HDROP drop = static_cast<HDROP>(::GlobalLock(medium.hGlobal));
        if (drop) {
            const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // The length first: a name that does not fit would come back
                // cut, and a cut name names another file.
                const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
                // The length excludes the terminator, so the longest name taken has 259
                // characters, which with its terminator fills the MAX_PATH (260) passed below.
                if (length == 0 || length >= MAX_PATH)
                    continue;
                char name[MAX_PATH + 1];
                std::memset(name, 0, sizeof name);
                if (::DragQueryFileA(drop, i, name, MAX_PATH) != length)
                    continue;
                paths.Add(NormalisedPath(name));
            }
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
}

// ---- the extension object ----------------------------------------------------

CFoldermenuExtension::CFoldermenuExtension() : m_nRef(1), m_firstId(0), m_bMenuBuilt(false)
{
    VxModuleLock();
    // Decided once per object: with the switch off nothing of the suite is
    // loaded. A bridge that cannot be created leaves the object inert too.
    if (ReadFoldermenuSwitch() != 0)
        m_bridge.CreateInProc();
}

CFoldermenuExtension::~CFoldermenuExtension()
{
    // Released by hand because member destructors run only after this body, which would be after
    // the unlock. The unlock has to stay last: it gives up this object's hold on the library whose
    // code is still running.
    m_bridge.Release();
    VxModuleUnlock();
}

HRESULT CFoldermenuExtension::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Each of the five bases brings its own IUnknown, so one of them must stand for the object's
    // identity. COM compares objects by this pointer, and AddPages hands out the same one.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellExtInit))
        *ppv = static_cast<IShellExtInit*>(this);
    else if (IsEqualIID(riid, IID_IContextMenu))
        *ppv = static_cast<IContextMenu*>(this);
    else if (IsEqualIID(riid, IID_IShellPropSheetExt))
        *ppv = static_cast<IShellPropSheetExt*>(this);
    else if (IsEqualIID(riid, IID_IPersistFile) || IsEqualIID(riid, IID_IPersist))
        *ppv = static_cast<IPersistFile*>(this);
    else if (IsEqualIID(riid, IID_IDropTarget))
        *ppv = static_cast<IDropTarget*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CFoldermenuExtension::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_nRef)); }

ULONG CFoldermenuExtension::Release()
{
    // The count is kept in a local because m_nRef no longer exists after the delete.
    const LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

HRESULT CFoldermenuExtension::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY)
{
    if (!IsActive())
        return E_NOTIMPL;
    // A null data object or one without file names leaves this array empty; the empty selection is
    // still stored and the answer is S_OK.
    CTextBufArray paths;
    ReadDroppedPaths(data, paths);
    CExplorerbridgeClient::SetPaths(m_selection, paths);
    return S_OK;
}

HRESULT CFoldermenuExtension::QueryContextMenu(HMENU menu, UINT, UINT firstId, UINT, UINT flags)
{
    // After a build that added items, further queries are refused. A second one would overwrite
    // m_firstId and the offsets of the menu already shown would lead to other identifiers.
    if (!IsActive() || m_bMenuBuilt)
        return E_NOTIMPL;
    // Queries that build nothing leave the object's one build for the
    // query of the real menu.
    if (flags & CMF_NOVERBS)
        return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 0);
    if (flags & CMF_DEFAULTONLY)
        return E_NOTIMPL;
    m_firstId = firstId;
    m_selection.SetInt(SHELLSELKEY_MENU, Address(menu));
    // This entry goes both ways: the first free identifier goes in, and after BuildMenu the next
    // free one is read back. With firstId 0x20 and three items it comes back as 0x23, so three
    // were used.
    m_selection.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(firstId));
    if (m_bridge.BuildMenu(m_selection) != 0)
        return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 0);
    const uint32_t next = static_cast<uint32_t>(
        m_selection.GetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(firstId)));
    // The comparison keeps the unsigned subtraction from wrapping when the identifier did not
    // advance; a build that used none leaves the flag clear and a later query may try again.
    const uint32_t used = next > firstId ? next - firstId : 0;
    if (used > 0)
        m_bMenuBuilt = true;
    // Explorer takes the number of identifiers used from the code part of the result, which has 16
    // bits.
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, used & 0xFFFF);
}

HRESULT CFoldermenuExtension::InvokeCommand(CMINVOKECOMMANDINFO* info)
{
    if (!IsActive())
        return E_NOTIMPL;
    if (!info)
        return S_OK;
    // lpVerb holds either a pointer to a text or, with a zero high word, the item's offset from
    // the first identifier. Offset 2 in a menu begun at 0x20 gives 0x22.
    const uintptr_t verb = reinterpret_cast<uintptr_t>(info->lpVerb);
    if (HIWORD(verb) != 0) // a verb text: the extension has none
        return S_OK;
    m_selection.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(m_firstId + LOWORD(verb)));
    m_bridge.InvokeCommand(m_selection);
    return S_OK;
}

HRESULT CFoldermenuExtension::GetCommandString(UINT_PTR, UINT type, UINT*, CHAR* name, UINT size)
{
    if (!IsActive())
        return E_NOTIMPL;
    // The items have no verbs and no help texts: the caller gets an empty,
    // terminated text in its buffer, in the character width it asked for.
    if (name && size > 0) {
        // The size counts characters, so one character of room is enough for the terminator in
        // either width.
        if (type & GCS_UNICODE)
            reinterpret_cast<WCHAR*>(name)[0] = 0;
        else
            name[0] = 0;
    }
    return S_OK;
}

HRESULT CFoldermenuExtension::AddPages(LPFNSVADDPROPSHEETPAGE addPage, LPARAM value)
{
    if (!IsActive())
        return E_NOTIMPL;
    m_selection.SetInt(SHELLSELKEY_ADDPAGE, Address(reinterpret_cast<const void*>(addPage)));
    m_selection.SetInt(SHELLSELKEY_ADDPAGEDATA, static_cast<int32_t>(value));
    // The object passes its own IUnknown so that a page can hold a reference to it and outlive
    // Explorer's.
    m_selection.SetInt(SHELLSELKEY_EXTENSION, Address(static_cast<IUnknown*>(
                                                    static_cast<IShellExtInit*>(this))));
    // The bridge's answer is not looked at: a selection without a page, or a refused page, still
    // ends in S_OK.
    m_bridge.AddPages(m_selection);
    return S_OK;
}

HRESULT CFoldermenuExtension::ReplacePage(EXPPS, LPFNSVADDPROPSHEETPAGE, LPARAM) { return E_NOTIMPL; }

HRESULT CFoldermenuExtension::GetClassID(CLSID* clsid)
{
    if (!IsActive())
        return E_NOTIMPL;
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_FoldermenuExtension;
    return S_OK;
}

HRESULT CFoldermenuExtension::IsDirty() { return E_NOTIMPL; }
HRESULT CFoldermenuExtension::Load(LPCOLESTR, DWORD) { return E_NOTIMPL; }
HRESULT CFoldermenuExtension::Save(LPCOLESTR, BOOL) { return E_NOTIMPL; }
HRESULT CFoldermenuExtension::SaveCompleted(LPCOLESTR) { return E_NOTIMPL; }
HRESULT CFoldermenuExtension::GetCurFile(LPOLESTR*) { return E_NOTIMPL; }

HRESULT CFoldermenuExtension::DragEnter(IDataObject*, DWORD, POINTL, DWORD*) { return E_NOTIMPL; }
HRESULT CFoldermenuExtension::DragOver(DWORD, POINTL, DWORD*) { return IsActive() ? S_OK : E_NOTIMPL; }
HRESULT CFoldermenuExtension::DragLeave() { return IsActive() ? S_OK : E_NOTIMPL; }
HRESULT CFoldermenuExtension::Drop(IDataObject*, DWORD, POINTL, DWORD*) { return E_NOTIMPL; }

// ---- the class factory -----------------------------------------------------------

CFoldermenuFactory::CFoldermenuFactory() : m_nRef(1) { VxModuleLock(); }
CFoldermenuFactory::~CFoldermenuFactory() { VxModuleUnlock(); }

HRESULT CFoldermenuFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
        return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG CFoldermenuFactory::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_nRef)); }

ULONG CFoldermenuFactory::Release()
{
    const LONG n = ::InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    return static_cast<ULONG>(n);
}

HRESULT CFoldermenuFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CFoldermenuExtension* extension = nullptr;
    try {
        // The constructor reads the registry and creates the bridge, so more than the allocation
        // may throw. Everything is caught here, since no exception may cross a COM call.
        extension = new CFoldermenuExtension;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    // The new object starts with one reference. On success QueryInterface adds the caller's and
    // Release drops ours, leaving one; on failure Release drops the only one and deletes the
    // object.
    const HRESULT hr = extension->QueryInterface(riid, ppv);
    extension->Release();
    return hr;
}

HRESULT CFoldermenuFactory::LockServer(BOOL lock)
{
    if (lock)
        VxModuleLock();
    else
        VxModuleUnlock();
    return S_OK;
}

HRESULT FoldermenuGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_FoldermenuExtension))
        return CLASS_E_CLASSNOTAVAILABLE;
    CFoldermenuFactory* factory = new (std::nothrow) CFoldermenuFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}
