// Registration of the extension: its class, the handlers through which
// Explorer asks it for the context menu and the property sheet of files and
// folders, and Explorer's own values.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "explorer/foldermenu/foldermenuextension.h"
#include "platform/comserver.h"

namespace {

// These two keys are used under HKEY_LOCAL_MACHINE, while class and handlers go to
// HKEY_CLASSES_ROOT.
const char kExplorerKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
const char kApprovedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char* const kHandlerOwners[] = {"*", "Directory"};
// Handler kinds the extension is entered under, and the ones removed again
// (drag-and-drop entries of earlier installations among them).
const char* const kWrittenHandlers[] = {"ContextMenuHandlers", "PropertySheetHandlers"};
// Has to contain each kind of kWrittenHandlers, or unregistering would leave an entry behind.
const char* const kRemovedHandlers[] = {"ContextMenuHandlers", "PropertySheetHandlers",
                                        "DragDropHandlers"};

// A null name writes the key's default value. The key is created when missing, with its parents,
// so callers need no order among their keys. The stored length includes the terminator.
bool SetText(HKEY root, const char* key, const char* name, const char* value)
{
    HKEY h;
    if (::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = ::RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                     static_cast<DWORD>(std::strlen(value) + 1));
    ::RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

bool SetNumber(HKEY root, const char* key, const char* name, DWORD value)
{
    HKEY h;
    if (::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = ::RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                     sizeof value);
    ::RegCloseKey(h);
    return rc == ERROR_SUCCESS;
}

// Deletes a key and its sub-keys (older systems delete only leaf keys). The
// names are collected first: deleting while enumerating shifts the indices.
void DeleteTree(HKEY parent, const char* key)
{
    HKEY h;
    // A missing key skips the walk, and the delete below then fails unnoticed, so removing an
    // entry twice does no harm.
    if (::RegOpenKeyExA(parent, key, 0, KEY_READ | KEY_WRITE, &h) == ERROR_SUCCESS) {
        std::vector<std::string> subs;
        char sub[256];
        for (DWORD i = 0;; ++i) {
            // The call replaces n with the length of the name it returned, so the buffer size has
            // to be set again in each round.
            DWORD n = sizeof sub;
            if (::RegEnumKeyExA(h, i, sub, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            subs.emplace_back(sub, n < sizeof sub ? n : sizeof sub - 1);
        }
        // The names are relative to h, which therefore stays open until the sub-keys are gone.
        for (const std::string& s : subs)
            DeleteTree(h, s.c_str());
        ::RegCloseKey(h);
    }
    ::RegDeleteKeyA(parent, key);
}

} // namespace

CTextBuf FoldermenuServerPath(const char* modulePath, CTextBuf (*shortPath)(const CTextBuf&))
{
    const CTextBuf path(modulePath);
    if (shortPath) {
        const CTextBuf shortForm = shortPath(path);
        if (shortForm.GetText() && shortForm.GetText()[0])
            return shortForm;
    }
    return path;
}

HRESULT RegisterFoldermenu(const char* serverPath)
{
    if (!serverPath || !serverPath[0])
        return SELFREG_E_CLASS;
    // A GUID in braces has 38 characters; the terminator makes 39.
    char clsid[39], key[300];
    VxGuidToText(CLSID_FoldermenuExtension, clsid);
    // The &= does not short-circuit: after a failed write the remaining ones are still tried, and
    // what was written stays even when the result is SELFREG_E_CLASS.
    bool ok = true;
    std::snprintf(key, sizeof key, "CLSID\\%s", clsid);
    ok &= SetText(HKEY_CLASSES_ROOT, key, nullptr, kFoldermenuHandlerName);
    std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", clsid);
    ok &= SetText(HKEY_CLASSES_ROOT, key, nullptr, serverPath);
    // Apartment threading keeps calls on the thread that created the object, which fits an
    // extension that uses its selection list without a lock.
    ok &= SetText(HKEY_CLASSES_ROOT, key, "ThreadingModel", "Apartment");
    std::snprintf(key, sizeof key, "CLSID\\%s\\ProgID", clsid);
    ok &= SetText(HKEY_CLASSES_ROOT, key, nullptr, kFoldermenuProgId);
    ok &= SetText(HKEY_CLASSES_ROOT, kFoldermenuProgId, nullptr, kFoldermenuHandlerName);
    std::snprintf(key, sizeof key, "%s\\CLSID", kFoldermenuProgId);
    ok &= SetText(HKEY_CLASSES_ROOT, key, nullptr, clsid);
    // Two owners and two kinds give four keys, such as "*\shellex\ContextMenuHandlers\Foldermenu",
    // each with the class identifier as its default value.
    for (const char* owner : kHandlerOwners)
        for (const char* kind : kWrittenHandlers) {
            std::snprintf(key, sizeof key, "%s\\shellex\\%s\\%s", owner, kind, kFoldermenuHandlerName);
            ok &= SetText(HKEY_CLASSES_ROOT, key, nullptr, clsid);
        }
    ok &= SetNumber(HKEY_LOCAL_MACHINE, kExplorerKey, "AlwaysUnloadDll", 1);
    // Here the class identifier is the name of the value and the handler name its data, the
    // reverse of the handler keys. Unregistering deletes by that name.
    ok &= SetText(HKEY_LOCAL_MACHINE, kApprovedKey, clsid, kFoldermenuHandlerName);
    return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterFoldermenu()
{
    char clsid[39], key[300];
    VxGuidToText(CLSID_FoldermenuExtension, clsid);
    for (const char* owner : kHandlerOwners)
        for (const char* kind : kRemovedHandlers) {
            std::snprintf(key, sizeof key, "%s\\shellex\\%s\\%s", owner, kind, kFoldermenuHandlerName);
            DeleteTree(HKEY_CLASSES_ROOT, key);
        }
    DeleteTree(HKEY_CLASSES_ROOT, kFoldermenuProgId);
    HKEY h;
    // Only the one value is removed, since the key also lists the approved extensions of other
    // programs. If it cannot be opened, this step is left out and the result is still S_OK.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kApprovedKey, 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
        ::RegDeleteValueA(h, clsid);
        ::RegCloseKey(h);
    }
    return S_OK;
}
