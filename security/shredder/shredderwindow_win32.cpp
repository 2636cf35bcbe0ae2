// The shredder window and its class (see shredderwindow.h).
#include "security/shredder/shredderwindow.h"

#include <vector>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/progressforward.h"
#include "security/shredder/shredderres.h"

#include <shlobj.h>

namespace {

ShredderOpenFileFunction g_pfnOpenFile = nullptr;

const char kReleaseLabel[] = "Release 5";

// The file picker's buffer, in characters.
const DWORD kPickerBuffer = 65535;

uint32_t Handle(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

CTextBuf LoadText(HMODULE library, UINT id)
{
    char text[1024] = {0};
    if (!library || ::LoadStringA(library, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

// The items a picker's answer names: one file as its path, several as the
// folder (the first text) joined with each name after it.
void TakePicked(const char* buffer, CTextBufArray& out)
{
    const char* first = buffer;
    const char* next = first + lstrlenA(first) + 1;
    if (!*first)
        return;
    if (!*next) {
        out.Add(ToInternalPath(CTextBuf(first)));
        return;
    }
    const CTextBuf folder = EnsureTrailingSlash(ToInternalPath(CTextBuf(first)));
    for (const char* name = next; *name; name += lstrlenA(name) + 1)
        out.Add(folder + ToInternalPath(CTextBuf(name)));
}

} // namespace

void SetShredderOpenFileFunction(ShredderOpenFileFunction function) { g_pfnOpenFile = function; }

// ---- CShredderDialog ------------------------------------------------------------

CShredderDialog::CShredderDialog(HMODULE library, const ClientBlock& block,
                                 CGroundworkClient& support, CShredderClient& shredder,
                                 const CTextBuf& helpModule)
    : CBitmapDialog(library, IDD_SHREDDER, IDB_SHREDDER_BACKGROUND), m_hLibrary(library),
      m_block(block), m_support(support), m_shredder(shredder), m_helpModule(helpModule),
      m_hSmallIcon(nullptr), m_bRunning(false)
{
}

CShredderDialog::~CShredderDialog() = default;

CTextBuf CShredderDialog::Text(UINT id) const { return LoadText(m_hLibrary, id); }

BOOL CShredderDialog::OnInitDialog()
{
    CBitmapDialog::OnInitDialog();
    HWND window = GetHandle();
    if (m_block.m_pszCaption && *m_block.m_pszCaption)
        ::SetWindowTextA(window, m_block.m_pszCaption);
    HICON big = reinterpret_cast<HICON>(static_cast<uintptr_t>(m_block.m_hIcon));
    m_hSmallIcon = static_cast<HICON>(::LoadImageA(m_hLibrary, MAKEINTRESOURCEA(IDI_SHREDDER),
                                                   IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                                   ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (big)
        ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (m_hSmallIcon || big)
        ::SendMessageA(window, WM_SETICON, ICON_SMALL,
                       reinterpret_cast<LPARAM>(m_hSmallIcon ? m_hSmallIcon : big));
    SetItemText(IDC_SHREDDER_RELEASE, kReleaseLabel);
    ::DragAcceptFiles(window, TRUE);
    FillList();
    ::SetForegroundWindow(window);
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}

void CShredderDialog::FillList()
{
    HWND list = GetItem(IDC_SHREDDER_LIST);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    int widest = 0;
    HDC dc = ::GetDC(list);
    HGDIOBJ old = dc ? ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(list, WM_GETFONT, 0, 0)))
                     : nullptr;
    for (int i = 0; i < m_items.GetCount(); ++i) {
        const CTextBuf shown = ToNativePath(*m_items.ElementAt(i));
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.GetText()));
        SIZE size = {0, 0};
        if (dc && ::GetTextExtentPoint32A(dc, shown.GetText(), shown.GetLength(), &size) &&
            size.cx > widest)
            widest = size.cx;
    }
    if (dc) {
        ::SelectObject(dc, old);
        ::ReleaseDC(list, dc);
    }
    // Long paths can be scrolled into view.
    ::SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    ::EnableWindow(GetItem(IDC_SHREDDER_SHRED), m_items.GetCount() > 0 ? TRUE : FALSE);
}

void CShredderDialog::AddFiles()
{
    std::vector<char> buffer(kPickerBuffer + 1, '\0');
    // The filter: its name, then the pattern, each ending in 0, and a 0 after both.
    const CTextBuf name = Text(IDS_SHREDDER_ALLFILES);
    std::vector<char> filter(name.GetText(), name.GetText() + name.GetLength());
    filter.push_back('\0');
    for (const char* p = "*.*"; *p; ++p)
        filter.push_back(*p);
    filter.insert(filter.end(), 2, '\0');
    char desktop[MAX_PATH + 1] = {0};
    if (!::SHGetSpecialFolderPathA(GetHandle(), desktop, CSIDL_DESKTOPDIRECTORY, FALSE))
        desktop[0] = 0;

    OPENFILENAMEA request;
    ZeroMemory(&request, sizeof request);
    request.lStructSize = sizeof request;
    request.hwndOwner = GetHandle();
    request.lpstrFilter = filter.data();
    request.nFilterIndex = 1;
    request.lpstrFile = buffer.data();
    request.nMaxFile = kPickerBuffer;
    request.lpstrInitialDir = desktop[0] ? desktop : nullptr;
    request.lpstrTitle = m_block.m_pszCaption;
    request.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_NODEREFERENCELINKS |
                    OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    ShredderOpenFileFunction open = g_pfnOpenFile ? g_pfnOpenFile : &::GetOpenFileNameA;
    if (!open(&request))
        return;
    buffer[kPickerBuffer] = 0;
    TakePicked(buffer.data(), m_items);
    FillList();
}

void CShredderDialog::DropFiles(HDROP drop)
{
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count && !m_bRunning; ++i) {
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        std::vector<char> name(length + 1, '\0');
        if (::DragQueryFileA(drop, i, name.data(), length + 1) == 0)
            continue;
        const CTextBuf path = ToInternalPath(CTextBuf(name.data()));
        if (FileExists(path)) {
            m_items.Add(path);
            continue;
        }
        const CTextBuf folder = EnsureTrailingSlash(path);
        if (FolderExists(folder))
            m_items.Add(folder);
    }
    ::DragFinish(drop);
    if (!m_bRunning)
        FillList();
}

void CShredderDialog::Help() { m_support.ShowHelp(SHREDDER_HELPTOPIC, m_helpModule.GetText()); }

uint32_t CShredderDialog::ShredItems(CFacekitProgressClient& window, ProgressSink* sink)
{
    const int count = m_items.GetCount();
    for (int i = 0; i < count; ++i) {
        const CTextBuf& item = *m_items.ElementAt(i);
        window.PushLevel(100 / count);
        uint32_t answer = SHREDDERRESULT_OK;
        const CTextBuf folder = EnsureTrailingSlash(item);
        if (IsFilePath(item) && FileExists(item))
            answer = m_shredder.ShredFile(item.GetText(), sink);
        else if (FolderExists(folder))
            answer = m_shredder.ShredFolder(folder.GetText(), sink, 0);
        // An item that is neither (gone meanwhile) is passed over.
        window.PopLevel();
        const uint32_t position = window.SetPos(100 * (i + 1) / count, "");
        if (answer != SHREDDERRESULT_OK)
            return answer;
        // A Cancel the window took after the item's last report still stops
        // the run before the next item.
        if (position == SHREDDERRESULT_CANCELLED)
            return SHREDDERRESULT_CANCELLED;
    }
    return SHREDDERRESULT_OK;
}

void CShredderDialog::Shred()
{
    if (m_bRunning || m_items.GetCount() == 0)
        return;
    if (m_support.Question(Text(IDS_SHREDDER_ASK).GetText(), 0, "") != 1)
        return;

    m_bRunning = true;
    const CTextBuf caption = Text(IDS_SHREDDER_CAPTION);
    const CTextBuf status = Text(IDS_SHREDDER_PROGRESS);
    ClientBlock block = m_block;
    block.m_pszCaption = caption.GetText();
    block.m_hOwner = Handle(GetHandle());
    CFacekitProgressSink progress;
    progress.Setup(&block, 1, status.GetText());
    CFacekitProgressClient& window = progress.Client();
    window.Start(status.GetText(), 100);
    const uint32_t result = ShredItems(window, progress.Record());
    window.End();
    progress.Release();
    m_bRunning = false;

    switch (result) {
    case SHREDDERRESULT_OK:
        m_support.MessageBox(Text(IDS_SHREDDER_DONE).GetText(), SHREDDER_SUCCESS_DONTSHOW);
        EndDialog(IDOK);
        break;
    case SHREDDERRESULT_CANCELLED:
        m_support.MessageBox(Text(IDS_SHREDDER_CANCELLED).GetText(), "");
        break;
    case SHREDDERRESULT_CANNOTRENAMEFOLDER:
        m_support.MessageBox(Text(IDS_SHREDDER_INUSE).GetText(), "");
        break;
    default:
        m_support.ShowMessage(Text(IDS_SHREDDER_FAILED).GetText(), static_cast<int32_t>(result));
        break;
    }
}

BOOL CShredderDialog::OnCommand(int id, int notifyCode, HWND control)
{
    switch (id) {
    case IDC_SHREDDER_SHRED:
        Shred();
        return TRUE;
    case IDC_SHREDDER_ADD:
        if (!m_bRunning)
            AddFiles();
        return TRUE;
    case IDC_SHREDDER_HELP:
        Help();
        return TRUE;
    case IDOK:
        return TRUE; // Enter shreds nothing by itself
    case IDCANCEL:
        if (!m_bRunning)
            EndDialog(IDCANCEL);
        return TRUE;
    default:
        return CBitmapDialog::OnCommand(id, notifyCode, control);
    }
}

BOOL CShredderDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        *result = 0;
        return TRUE;
    case WM_HELP:
        Help();
        *result = TRUE;
        return TRUE;
    default:
        return CBitmapDialog::OnMessage(message, wParam, lParam, result);
    }
}

// ---- CShredderUIObject ----------------------------------------------------------

uint32_t CShredderUIObject::Init()
{
    m_hLanguageLibrary = LoadModuleResDll("Shredder", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    m_caption = LoadText(m_hLanguageLibrary, IDS_SHREDDER_CAPTION);
    m_storedBlock.m_pszCaption = m_caption.GetText();
    m_storedBlock.m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(
        ::LoadIconA(m_hLanguageLibrary, MAKEINTRESOURCEA(IDI_SHREDDER))));
    uint32_t result = MODRESULT_OK;
    {
        // Without a progress window no run could be shown or cancelled.
        CFacekitProgressClient probe;
        if (!probe.Create(&m_storedBlock, 0))
            result = MODRESULT_NOMODULE;
        probe.Release();
    }
    if (result == MODRESULT_OK &&
        (!m_support.Create(&m_storedBlock) || !m_shredder.Create(&m_storedBlock)))
        result = MODRESULT_NOMODULE;
    if (result != MODRESULT_OK) {
        // Uninitialised again: what this attempt made is given back.
        Exit();
        FreeResDll(m_hLanguageLibrary);
        m_hLanguageLibrary = nullptr;
    }
    return result;
}

void CShredderUIObject::Exit()
{
    m_shredder.Release();
    m_support.Release();
}

uint32_t CShredderUIObject::Show(const CParamList& params)
{
    CShredderDialog dialog(m_hLanguageLibrary, m_storedBlock, m_support, m_shredder,
                           params.GetString(SHREDDERUIKEY_MODULENAME));
    const uint32_t address = static_cast<uint32_t>(params.GetInt(SHREDDERUIKEY_PATHS, 0));
    if (const CTextBufArray* paths =
            reinterpret_cast<const CTextBufArray*>(static_cast<uintptr_t>(address)))
        dialog.m_items.Copy(*paths);
    dialog.DoModal(VxDefaultDialogOwner());
    return MODRESULT_OK;
}

uint32_t CShredderUIObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case SHREDDERUICMD_SHOW:
        return Show(*params);
    default:
        return MODRESULT_OK;
    }
}
