// ExplorerbridgeObject (see bridgeobject.h).
#include "explorer/explorerbridge/bridgeobject.h"

#include <shlobj.h>
#include <unknwn.h>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/moduletools.h"
#include "common/protocol/carrier.h"
#include "common/protocol/shredder.h"
#include "common/protocol/wizard.h"
#include "common/systools.h"
#include "explorer/explorerbridge/explorerbridgeres.h"

const char kBackupProgramName[] = "packlift.exe";

namespace {

const char kBridgeLanguageName[] = "Explorerbridge";

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

template <class T> T* FromAddress(int32_t value)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(value)));
}

CTextBuf StartMenuFolder(int csidl)
{
    CTextBuf folder = GetSpecialFolderPath(csidl);
    if (folder.IsEmpty())
        return folder;
    folder = EnsureTrailingSlash(folder);
    folder.MakeLower();
    return folder;
}

// The start mode of the container manager for an action; 0 when the action
// is not one of the manager's.
int32_t WizardModeOf(uint32_t action)
{
    switch (action) {
    case SHELLACTION_ENCRYPT: return WIZARDMODE_ENCRYPT;
    case SHELLACTION_HIDE: return WIZARDMODE_HIDE;
    case SHELLACTION_OPEN: return WIZARDMODE_OPEN;
    case SHELLACTION_EXTRACT: return WIZARDMODE_EXTRACT;
    case SHELLACTION_SHOWMANAGER: return WIZARDMODE_NORMAL;
    default: return 0;
    }
}

CTextBuf MenuItemText(HMENU menu, int position)
{
    char text[512] = {0};
    ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return CTextBuf(text);
}

bool IsSeparatorAt(HMENU menu, int position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    if (!::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info))
        return false;
    return (info.fType & MFT_SEPARATOR) != 0 && !info.hSubMenu;
}

} // namespace

CExplorerbridgeObject::CExplorerbridgeObject()
    : m_hSubmenu(nullptr), m_bSubmenuInMenu(false), m_hBitmap(nullptr)
{
}

CExplorerbridgeObject::~CExplorerbridgeObject()
{
    DropSubmenu();
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
}

CTextBuf CExplorerbridgeObject::String(unsigned id) const
{
    char text[2048] = {0};
    if (m_hLanguageLibrary)
        ::LoadStringA(m_hLanguageLibrary, id, text, sizeof text);
    return CTextBuf(text);
}

uint32_t CExplorerbridgeObject::Init()
{
    {
        CVerdanixConfigClient language;
        if (!language.CreateInProc()) {
            ShowInternalError("Groundwork.DLL could not be loaded. Language setting could not be "
                              "determined. Please contact customer support.");
            return MODRESULT_NOMODULE;
        }
        SetLanguageFromCode(language.GetLanguage().GetText());
        language.Release();
    }
    m_hLanguageLibrary = LoadModuleResDll(kBridgeLanguageName, 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    m_caption = String(IDS_BRIDGE_CAPTION);
    m_storedBlock.m_pszCaption = m_caption.GetText();
    if (!m_support.Create(&m_storedBlock)) {
        Exit();
        return MODRESULT_NOMODULE;
    }
    m_storedBlock.m_hIcon = m_support.GetIcon();
    m_support.SetClient(&m_storedBlock);
    if (!m_config.Create(&m_storedBlock)) {
        Exit();
        return MODRESULT_NOMODULE;
    }
    // Without these two there are no carrier actions and no digests.
    m_carrier.Create(&m_storedBlock);
    m_hash.Create(&m_storedBlock);
    return MODRESULT_OK;
}

void CExplorerbridgeObject::Exit()
{
    m_carrier.Release();
    m_hash.Release();
    m_config.Release();
    m_support.Release();
}

uint32_t CExplorerbridgeObject::ClassifySelection(const CTextBufArray& paths)
{
    if (paths.GetCount() == 0)
        return SHELLSEL_NONE;
    if (paths.GetCount() > 1)
        return SHELLSEL_SEVERAL;
    const CTextBuf original = *paths.ElementAt(0);
    CTextBuf p = original;
    p.MakeLower();
    if (p.IsEmpty())
        return SHELLSEL_NONE;
    const CTextBuf folder = EnsureTrailingSlash(p);
    if (FolderExists(folder)) {
        const CTextBuf user = StartMenuFolder(CSIDL_STARTMENU);
        const CTextBuf common = StartMenuFolder(CSIDL_COMMON_STARTMENU);
        if ((!user.IsEmpty() && folder.IsEqual(user.GetText())) ||
            (!common.IsEmpty() && folder.IsEqual(common.GetText())))
            return SHELLSEL_STARTMENU;
        return SHELLSEL_FOLDER;
    }
    if (IsFolderPath(p) || !FileExists(p))
        return SHELLSEL_NONE;
    if (GetFileExtension(p).IsEqual("vxp"))
        return SHELLSEL_CONTAINER;
    CCarrierClient carrier;
    if (!carrier.CreateInProc())
        return SHELLSEL_FILE;
    CParamList list;
    list.SetString(CARRIERKEY_PATH, original.GetText(), 0);
    const uint32_t format = carrier.Call(CARRIERCMD_DETECTFORMAT, 0, &list);
    const bool failed = carrier.LastCallFailed() != 0;
    carrier.Release();
    return !failed && format != 0 ? SHELLSEL_CARRIER : SHELLSEL_FILE;
}

void CExplorerbridgeObject::AddEntry(HMENU submenu, uint32_t* nextId, uint32_t action,
                                     unsigned textId)
{
    CParamList entry;
    const CTextBuf text = action ? String(textId) : CTextBuf("");
    if (action) {
        entry.SetInt(SHELLENTRYKEY_ID, static_cast<int32_t>(*nextId), 0);
        entry.SetInt(SHELLENTRYKEY_ACTION, static_cast<int32_t>(action), 0);
        entry.SetInt(SHELLENTRYKEY_FLAGS, 0, 0);
        entry.SetString(SHELLENTRYKEY_TEXT, text.GetText(), 0);
        ::AppendMenuA(submenu, MF_STRING, *nextId, text.GetText());
        ++*nextId;
    } else {
        entry.SetInt(SHELLENTRYKEY_FLAGS, MF_SEPARATOR, 0);
        ::AppendMenuA(submenu, MF_SEPARATOR, 0, nullptr);
    }
    m_entries.Add(entry);
}

void CExplorerbridgeObject::RemoveOldSubmenus(HMENU menu, const CTextBuf& title)
{
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (!MenuItemText(menu, i).IsEqual(title.GetText()))
            continue;
        HMENU old = ::GetSubMenu(menu, i);
        // Taken out, not deleted: deleting would destroy a submenu that may
        // not be this object's.
        ::RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (i > 0 && IsSeparatorAt(menu, i - 1)) {
            ::RemoveMenu(menu, static_cast<UINT>(i - 1), MF_BYPOSITION);
            --i;
        }
        if (old && old == m_hSubmenu)
            m_bSubmenuInMenu = false;
    }
}

void CExplorerbridgeObject::DropSubmenu()
{
    // A submenu still in a menu of Explorer's goes with that menu (which may
    // be gone already, taking the submenu with it): only a submenu that no
    // menu holds is destroyed here.
    if (m_hSubmenu && !m_bSubmenuInMenu)
        ::DestroyMenu(m_hSubmenu);
    m_hSubmenu = nullptr;
    m_bSubmenuInMenu = false;
}

uint32_t CExplorerbridgeObject::BuildMenu(CParamList& selection)
{
    CTextBufArray paths;
    CExplorerbridgeClient::GetPaths(selection, paths);
    const uint32_t first = static_cast<uint32_t>(selection.GetInt(SHELLSELKEY_COMMANDID, 0));
    const uint32_t kind = ClassifySelection(paths);
    m_results.SetValue(EXPLORERBRIDGEKEY_RESULT, selection, 1);
    if (kind == SHELLSEL_NONE || kind == SHELLSEL_STARTMENU)
        return MODRESULT_OK;
    HMENU menu = FromAddress<HMENU__>(selection.GetInt(SHELLSELKEY_MENU, 0));
    if (!menu || !::IsMenu(menu))
        return 1;

    const CTextBuf title = String(IDS_BRIDGE_MENU_TITLE);
    // The items of an earlier call on this menu go first, so that the
    // previous submenu is free to be destroyed when it was this object's.
    RemoveOldSubmenus(menu, title);
    DropSubmenu();
    m_entries.RemoveAll();
    m_hSubmenu = ::CreatePopupMenu();
    if (!m_hSubmenu)
        return MODRESULT_OK;

    uint32_t next = first;
    switch (kind) {
    case SHELLSEL_CONTAINER: {
        AddEntry(m_hSubmenu, &next, SHELLACTION_OPEN, IDS_BRIDGE_MENU_OPEN);
        AddEntry(m_hSubmenu, &next, SHELLACTION_EXTRACT, IDS_BRIDGE_MENU_EXTRACT);
        if (FileExists(GetThisModuleFolder() + kBackupProgramName))
            AddEntry(m_hSubmenu, &next, SHELLACTION_BACKUP, IDS_BRIDGE_MENU_BACKUP);
        break;
    }
    case SHELLSEL_CARRIER:
        AddEntry(m_hSubmenu, &next, SHELLACTION_ENCRYPT, IDS_BRIDGE_MENU_ENCRYPT);
        AddEntry(m_hSubmenu, &next, SHELLACTION_HIDE, IDS_BRIDGE_MENU_HIDE);
        AddEntry(m_hSubmenu, &next, SHELLACTION_OPEN, IDS_BRIDGE_MENU_OPENCARRIER);
        break;
    default:
        AddEntry(m_hSubmenu, &next, SHELLACTION_ENCRYPT, IDS_BRIDGE_MENU_ENCRYPT);
        AddEntry(m_hSubmenu, &next, SHELLACTION_HIDE, IDS_BRIDGE_MENU_HIDE);
        break;
    }
    AddEntry(m_hSubmenu, &next, 0, 0);
    AddEntry(m_hSubmenu, &next, SHELLACTION_SHRED, IDS_BRIDGE_MENU_SHRED);

    // One bitmap for the object's life, however many menus it builds.
    if (!m_hBitmap)
        m_hBitmap = static_cast<HBITMAP>(::LoadImageA(m_hLanguageLibrary,
                                                      MAKEINTRESOURCEA(IDB_BRIDGE_MENU),
                                                      IMAGE_BITMAP, 0, 0, 0));
    if (!::InsertMenuA(menu, 0, MF_BYPOSITION | MF_POPUP | MF_STRING,
                       reinterpret_cast<UINT_PTR>(m_hSubmenu), title.GetText())) {
        DropSubmenu();
        m_entries.RemoveAll();
        return MODRESULT_OK;
    }
    m_bSubmenuInMenu = true;
    if (m_hBitmap)
        ::SetMenuItemBitmaps(menu, 0, MF_BYPOSITION, m_hBitmap, m_hBitmap);
    ::InsertMenuA(menu, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);

    selection.SetInt(SHELLSELKEY_COMMANDID, static_cast<int32_t>(next), 1);
    m_results.SetValue(EXPLORERBRIDGEKEY_RESULT, selection, 1);
    return MODRESULT_OK;
}

uint32_t CExplorerbridgeObject::Invoke(CParamList& selection)
{
    CTextBufArray paths;
    CExplorerbridgeClient::GetPaths(selection, paths);
    const int32_t chosen = selection.GetInt(SHELLSELKEY_COMMANDID, -1);
    // The entries are looked at as they are now: an action may run a window
    // during which the object is asked again.
    CParamList entries(m_entries);
    for (int i = 0; i < entries.GetCount(); ++i) {
        CParamList entry(*entries.GetAt(i));
        if (!entry.HasKey(SHELLENTRYKEY_ID) || entry.GetInt(SHELLENTRYKEY_ID, 0) != chosen)
            continue;
        RunShellAction(static_cast<uint32_t>(entry.GetInt(SHELLENTRYKEY_ACTION, 0)), paths);
    }
    m_results.SetValue(EXPLORERBRIDGEKEY_RESULT, selection, 1);
    return MODRESULT_OK;
}

CTextBuf CExplorerbridgeObject::BackupCommandLine(const CTextBuf& program, const CTextBuf& path)
{
    CTextBuf line("\"");
    line += ToNativePath(program);
    line += "\" \"";
    line += ToNativePath(path);
    line += "\"";
    return line;
}

void CExplorerbridgeObject::RunBackup(const CTextBufArray& paths)
{
    // The backup program is only for a container, whatever the entry list
    // held when the command came.
    if (ClassifySelection(paths) != SHELLSEL_CONTAINER)
        return;
    const CTextBuf program = GetThisModuleFolder() + kBackupProgramName;
    if (!FileExists(program))
        return;
    const CTextBuf nativeProgram = ToNativePath(program);
    CTextBuf line = BackupCommandLine(program, *paths.ElementAt(0));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // The program is named by its path, so the command line is never
    // searched for it.
    char* writable = line.GetBuffer(line.GetLength());
    const BOOL started = writable &&
                         ::CreateProcessA(nativeProgram.GetText(), writable, nullptr, nullptr, FALSE,
                                          NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process);
    line.ReleaseBuffer();
    if (!started)
        return;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    CTextBuf text;
    text.Format("%s returned %lu", kBackupProgramName, static_cast<unsigned long>(exitCode));
    m_support.MessageBox(text.GetText(), nullptr);
}

void CExplorerbridgeObject::RunShellAction(uint32_t action, const CTextBufArray& selected)
{
    CTextBufArray paths;
    paths.Copy(selected);
    if (action == SHELLACTION_SHRED) {
        CShredderUIClient shredder;
        if (shredder.Create(&m_storedBlock)) {
            shredder.Show(Address(&paths), "");
            shredder.Release();
        }
        return;
    }
    CWizardClient wizard;
    if (!wizard.Create(&m_storedBlock))
        return;
    const int32_t mode = WizardModeOf(action);
    if (mode)
        wizard.ShowWith(mode, &paths);
    else if (action == SHELLACTION_BACKUP)
        RunBackup(paths);
    else
        ShowInternalError("SHELL002: Unsupported Shell-Action requested by Foldermenu.DLL.");
    wizard.Release();
}

uint32_t CExplorerbridgeObject::AddPages(CParamList& selection)
{
    CTextBufArray paths;
    CExplorerbridgeClient::GetPaths(selection, paths);
    const uint32_t kind = ClassifySelection(paths);
    auto addPage = FromAddress<BOOL CALLBACK(HPROPSHEETPAGE, LPARAM)>(
        selection.GetInt(SHELLSELKEY_ADDPAGE, 0));
    const LPARAM value = static_cast<LPARAM>(selection.GetInt(SHELLSELKEY_ADDPAGEDATA, 0));
    IUnknown* extension = FromAddress<IUnknown>(selection.GetInt(SHELLSELKEY_EXTENSION, 0));
    // One page per object: a page that a sheet still shows is not handed
    // out a second time.
    if (kind != SHELLSEL_NONE && addPage && !m_page.IsShellPageOut()) {
        m_page.Setup(m_hLanguageLibrary, &m_support, &m_hash, m_storedBlock, paths);
        HPROPSHEETPAGE page = m_page.CreateShellPage();
        if (page) {
            if (addPage(page, value)) {
                m_page.HoldObject(extension);
            } else {
                ::DestroyPropertySheetPage(page);
                m_page.ShellPageGone();
            }
        }
    }
    m_results.SetValue(EXPLORERBRIDGEKEY_RESULT, selection, 1);
    return MODRESULT_OK;
}

uint32_t CExplorerbridgeObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case EXPLORERBRIDGECMD_BUILDMENU:
    case EXPLORERBRIDGECMD_INVOKE:
    case EXPLORERBRIDGECMD_ADDPAGES: {
        CParamList selection = params ? params->GetList(EXPLORERBRIDGEKEY_SELECTION) : CParamList();
        if (selection.GetType() != PARAM_LIST)
            selection.SetType(PARAM_LIST);
        if (command == EXPLORERBRIDGECMD_BUILDMENU)
            return BuildMenu(selection);
        if (command == EXPLORERBRIDGECMD_INVOKE)
            return Invoke(selection);
        return AddPages(selection);
    }
    default:
        return MODRESULT_OK;
    }
}
