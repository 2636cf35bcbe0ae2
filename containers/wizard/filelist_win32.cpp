// The container manager's file list (see filelist.h).
#include "containers/wizard/filelist.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/filetools.h"
#include "common/langres.h"
#include "containers/wizard/wizardres.h"

#include <shellapi.h>
#include <shlobj.h>

namespace {

FileListOpenFunction g_pfnOpen = nullptr;

int SystemOpen(HWND owner, const char* nativePath)
{
    const HINSTANCE started =
        ::ShellExecuteA(owner, "open", nativePath, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<uintptr_t>(started) > 32 ? 0 : 1;
}

// The paths as the shell wants them: native, each ending in 0, a 0 after all.
std::string DoubleNulList(const CTextBufArray& paths)
{
    std::string list;
    for (int i = 0; i < paths.GetCount(); ++i) {
        const CTextBuf native = ToNativePath(StripTrailingSlash(*paths.ElementAt(i)));
        if (native.IsEmpty())
            continue;
        list.append(native.GetText());
        list.push_back('\0');
    }
    list.push_back('\0');
    return list;
}

} // namespace

void SetFileListOpenFunction(FileListOpenFunction function) { g_pfnOpen = function; }

uint32_t ShellFileOperation(UINT operation, const CTextBufArray& sources, const CTextBuf& target,
                            HWND owner, UINT flags)
{
    const std::string from = DoubleNulList(sources);
    if (from.size() <= 1)
        return 1;
    std::string to;
    if (!target.IsEmpty()) {
        to = ToNativePath(StripTrailingSlash(target)).GetText();
    }
    to.push_back('\0');
    to.push_back('\0');
    SHFILEOPSTRUCTA op;
    ZeroMemory(&op, sizeof op);
    op.hwnd = owner;
    op.wFunc = operation;
    op.pFrom = from.c_str();
    op.pTo = target.IsEmpty() ? nullptr : to.c_str();
    op.fFlags = static_cast<FILEOP_FLAGS>(flags);
    const int rc = ::SHFileOperationA(&op);
    if (op.fAnyOperationsAborted)
        return FILELIST_ABORTED;
    return static_cast<uint32_t>(rc);
}

CWizardFileList::CWizardFileList() : m_hLibrary(nullptr), m_root(""), m_folder(""), m_filled("") {}

CTextBuf CWizardFileList::Text(UINT id) const
{
    char text[1024] = {0};
    if (!m_hLibrary || ::LoadStringA(m_hLibrary, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

BOOL CWizardFileList::Attach(HWND dialog, int id, HMODULE library)
{
    m_hLibrary = library;
    if (!SubclassDlgItem(id, dialog))
        return FALSE;
    // The system's image lists are shared: the list must never destroy them.
    ModifyStyle(LVS_TYPEMASK | LVS_SORTASCENDING | LVS_SORTDESCENDING,
                LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SHOWSELALWAYS);
    SHFILEINFOA info;
    ZeroMemory(&info, sizeof info);
    HIMAGELIST small = reinterpret_cast<HIMAGELIST>(::SHGetFileInfoA(
        "C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    HIMAGELIST large = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoA("C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
    if (small)
        SetImageList(small, LVSIL_SMALL);
    if (large)
        SetImageList(large, LVSIL_NORMAL);
    DeleteAllColumns();
    InsertColumn(0, Text(IDS_WIZARD_COL_NAME).GetText(), LVCFMT_LEFT, 180);
    InsertColumn(1, Text(IDS_WIZARD_COL_SIZE).GetText(), LVCFMT_RIGHT, 90);
    InsertColumn(2, Text(IDS_WIZARD_COL_TYPE).GetText(), LVCFMT_LEFT, 200);
    InsertColumn(3, Text(IDS_WIZARD_COL_DATE).GetText(), LVCFMT_LEFT, 120);
    SetFullRowSelect(1);
    return TRUE;
}

void CWizardFileList::SetRoot(const CTextBuf& root)
{
    m_root = root.IsEmpty() ? CTextBuf("") : EnsureTrailingSlash(root);
    m_folder = m_root;
    if (m_root.IsEmpty()) {
        DeleteAllItems();
        m_records.clear();
        m_filled = "";
        return;
    }
    Fill();
}

int CWizardFileList::CanGoUp() const
{
    return !m_root.IsEmpty() && IsInsideFolder(m_folder, m_root) &&
                   m_folder.GetLength() > m_root.GetLength()
               ? 1
               : 0;
}

void CWizardFileList::ShowFolder(const CTextBuf& folder)
{
    const CTextBuf wanted = EnsureTrailingSlash(folder);
    if (m_root.IsEmpty() || !IsInsideFolder(wanted, m_root))
        return;
    m_folder = wanted;
    Fill();
}

void CWizardFileList::GoUp()
{
    if (CanGoUp())
        ShowFolder(FileListFolderUp(m_folder));
}

void CWizardFileList::Fill()
{
    // The item selected before, found again after the fill of the same folder.
    CTextBuf selected("");
    const bool sameFolder = !m_filled.IsEmpty() && m_filled.IsEqual(m_folder.GetText());
    const int focus = GetFocusItem();
    if (sameFolder && focus >= 0 && IsItemSelected(focus))
        if (const CParamList* record = Record(focus))
            selected = record->GetString(FILELISTKEY_SHOWN);

    DeleteAllItems();
    m_records.clear();
    m_filled = m_folder;
    if (m_folder.IsEmpty())
        return;
    const int language = GetModuleLanguageIndex();
    const CTextBuf pattern = ToNativePath(m_folder) + "*.*";
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern.GetText(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, ".."))
                continue;
            const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            CParamList record;
            record.SetByte(FILELISTKEY_KIND, folder ? FILELIST_FOLDER : FILELIST_FILE);
            record.SetString(FILELISTKEY_NAME, found.cFileName);
            record.SetString(FILELISTKEY_SHOWN, found.cFileName);
            const CTextBuf native = ToNativePath(m_folder) + found.cFileName;
            SHFILEINFOA info;
            ZeroMemory(&info, sizeof info);
            ::SHGetFileInfoA(native.GetText(), 0, &info, sizeof info,
                             SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
            record.SetString(FILELISTKEY_TYPE, info.szTypeName);
            record.SetInt(FILELISTKEY_ICON, info.iIcon);
            record.SetDword(FILELISTKEY_SIZE, folder ? 0u : found.nFileSizeLow);
            FILETIME local;
            SYSTEMTIME when;
            CTextBuf time("");
            if (::FileTimeToLocalFileTime(&found.ftLastWriteTime, &local) &&
                ::FileTimeToSystemTime(&local, &when))
                time = FileListTimeText(when.wYear, when.wMonth, when.wDay, when.wHour,
                                        when.wMinute, language);
            record.SetString(FILELISTKEY_TIME, time.GetText());
            m_records.push_back(record);
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }

    std::vector<int> order(m_records.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const CParamList& ra = m_records[static_cast<size_t>(a)];
        const CParamList& rb = m_records[static_cast<size_t>(b)];
        return CompareFileListItems(ra.GetByte(FILELISTKEY_KIND), ra.GetString(FILELISTKEY_SHOWN),
                                    rb.GetByte(FILELISTKEY_KIND),
                                    rb.GetString(FILELISTKEY_SHOWN)) < 0;
    });
    int reselect = -1;
    for (size_t row = 0; row < order.size(); ++row) {
        const CParamList& record = m_records[static_cast<size_t>(order[row])];
        const CTextBuf shown = record.GetString(FILELISTKEY_SHOWN);
        const int index = InsertItem(static_cast<int>(row), shown.GetText(),
                                     record.GetInt(FILELISTKEY_ICON),
                                     static_cast<uint32_t>(order[row]));
        if (index < 0)
            continue;
        const bool folder = record.GetByte(FILELISTKEY_KIND) == FILELIST_FOLDER;
        SetItemText(index, 1,
                    FileListSizeText(record.GetDword(FILELISTKEY_SIZE), folder ? 1 : 0,
                                     language)
                        .GetText());
        SetItemText(index, 2, record.GetString(FILELISTKEY_TYPE).GetText());
        SetItemText(index, 3, record.GetString(FILELISTKEY_TIME).GetText());
        if (!selected.IsEmpty() && shown.IsEqual(selected.GetText()))
            reselect = index;
    }
    if (reselect >= 0) {
        SetFocusItem(reselect, 1);
        EnsureVisible(reselect);
    }
}

const CParamList* CWizardFileList::Record(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    const uint32_t data = GetItemData(index);
    return data < m_records.size() ? &m_records[data] : nullptr;
}

CTextBuf CWizardFileList::PathOf(int index) const
{
    const CParamList* record = Record(index);
    if (!record)
        return CTextBuf("");
    const CTextBuf name = record->GetString(FILELISTKEY_NAME);
    if (!IsPlainEntryName(name))
        return CTextBuf("");
    CTextBuf path = m_folder + name;
    if (record->GetByte(FILELISTKEY_KIND) == FILELIST_FOLDER)
        path += "/";
    return path;
}

void CWizardFileList::SelectedPaths(CTextBufArray& out) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!IsItemSelected(i))
            continue;
        const CTextBuf path = PathOf(i);
        if (!path.IsEmpty())
            out.Add(path);
    }
}

void CWizardFileList::AllPaths(CTextBufArray& out) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        const CTextBuf path = PathOf(i);
        if (!path.IsEmpty())
            out.Add(path);
    }
}

int CWizardFileList::FindShown(const char* name) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (const CParamList* record = Record(i))
            if (record->GetString(FILELISTKEY_SHOWN).IsEqual(name))
                return i;
    return -1;
}

int CWizardFileList::Navigate(int index, CGroundworkClient& support)
{
    const CParamList* record = Record(index);
    if (!record)
        return 0;
    const CTextBuf path = PathOf(index);
    if (path.IsEmpty())
        return 0;
    if (record->GetByte(FILELISTKEY_KIND) == FILELIST_FOLDER) {
        ShowFolder(path);
        return 1;
    }
    const CTextBuf name = record->GetString(FILELISTKEY_NAME);
    // A file that came in a container would run (or follow a link) when
    // opened: the user says so first.
    if (IsRunnableFileName(name)) {
        CTextBuf question;
        question.Format(Text(IDS_WIZARD_RUNNABLE).GetText(), name.GetText());
        if (support.Question(question.GetText(), 0, "") != 1)
            return 0;
    }
    FileListOpenFunction open = g_pfnOpen ? g_pfnOpen : &SystemOpen;
    if (open(::GetParent(GetHandle()), ToNativePath(path).GetText()) != 0)
        support.MessageBox(Text(IDS_WIZARD_OPENFAILED_FILE).GetText(), "");
    return 0;
}

uint32_t CWizardFileList::DeleteSelected(HWND owner)
{
    CTextBufArray paths;
    SelectedPaths(paths);
    if (paths.GetCount() == 0)
        return 0;
    // No undo: a recycle bin would keep the container's files outside it.
    const uint32_t rc = ShellFileOperation(FO_DELETE, paths, CTextBuf(""), owner, 0);
    Fill();
    return rc;
}

uint32_t CWizardFileList::CopyIntoFolder(const CTextBufArray& paths, HWND owner)
{
    if (m_folder.IsEmpty() || paths.GetCount() == 0)
        return 1;
    const uint32_t rc = ShellFileOperation(FO_COPY, paths, m_folder, owner, FOF_NOCONFIRMMKDIR);
    Fill();
    return rc;
}

void CWizardFileList::SetView(int command)
{
    DWORD view = LVS_REPORT;
    switch (command) {
    case ID_WIZARD_VIEW_SMALL: view = LVS_SMALLICON; break;
    case ID_WIZARD_VIEW_LARGE: view = LVS_ICON; break;
    case ID_WIZARD_VIEW_LIST: view = LVS_LIST; break;
    default: view = LVS_REPORT; break;
    }
    ModifyStyle(LVS_TYPEMASK, view);
}

void CWizardFileList::ShowContextMenu(HWND owner, POINT screen)
{
    CTextBufArray paths;
    SelectedPaths(paths);
    if (paths.GetCount() == 0 || m_folder.IsEmpty())
        return;
    IShellFolder* desktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&desktop)) || !desktop)
        return;
    wchar_t wide[MAX_PATH * 2] = {0};
    const CTextBuf native = ToNativePath(m_folder);
    ::MultiByteToWideChar(CP_ACP, 0, native.GetText(), -1, wide, MAX_PATH * 2 - 1);
    LPITEMIDLIST folderId = nullptr;
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(desktop->ParseDisplayName(owner, nullptr, wide, nullptr, &folderId, nullptr)) &&
        folderId)
        desktop->BindToObject(folderId, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
    std::vector<LPITEMIDLIST> items;
    for (int i = 0; folder && i < paths.GetCount(); ++i) {
        const CTextBuf name = GetFileName(StripTrailingSlash(*paths.ElementAt(i)));
        wchar_t wname[MAX_PATH] = {0};
        ::MultiByteToWideChar(CP_ACP, 0, name.GetText(), -1, wname, MAX_PATH - 1);
        LPITEMIDLIST id = nullptr;
        if (SUCCEEDED(folder->ParseDisplayName(owner, nullptr, wname, nullptr, &id, nullptr)) && id)
            items.push_back(id);
    }
    IContextMenu* menu = nullptr;
    if (folder && !items.empty())
        folder->GetUIObjectOf(owner, static_cast<UINT>(items.size()),
                              const_cast<LPCITEMIDLIST*>(items.data()), IID_IContextMenu, nullptr,
                              reinterpret_cast<void**>(&menu));
    if (menu) {
        HMENU popup = ::CreatePopupMenu();
        if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE))) {
            const UINT chosen = static_cast<UINT>(
                ::TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                                 owner, nullptr));
            if (chosen >= 1) {
                CMINVOKECOMMANDINFO invoke;
                ZeroMemory(&invoke, sizeof invoke);
                invoke.cbSize = sizeof invoke;
                invoke.hwnd = owner;
                invoke.lpVerb = MAKEINTRESOURCEA(chosen - 1);
                invoke.nShow = SW_SHOWNORMAL;
                menu->InvokeCommand(&invoke);
            }
        }
        if (popup)
            ::DestroyMenu(popup);
        menu->Release();
    }
    for (LPITEMIDLIST id : items)
        ::CoTaskMemFree(id);
    if (folder)
        folder->Release();
    if (folderId)
        ::CoTaskMemFree(folderId);
    desktop->Release();
    Fill();
}
