// The container manager's document and window (see managerwindow.h).
#include "containers/wizard/managerwindow.h"

#include <cstring>
#include <vector>

#include "common/filetools.h"
#include "common/langres.h"
#include "common/mapimail.h"
#include "common/memtools.h"
#include "common/moduletools.h"
#include "common/protocol/covermill.h"
#include "common/protocol/groundwork.h"
#include "common/protocol/kapsel.h"
#include "containers/wizard/filelistrules.h"
#include "containers/wizard/wizardres.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

// Runs the container manager: a document that owns one container session and its password, and a
// dialog that turns menu, toolbar, key, drop and start-up input into calls on that document. Files
// are added to or removed from the session's work folder through the list, and the document's
// Close() is where the container is written back. SaveOrClose() comes first: it settles whether to
// save, what kind of target and which path, then hands over to Close() or Discard(). The
// document's m_nState decides which commands are enabled, and UpdateState() brings the list,
// status line and title in line with it. Because the progress window pumps messages during long
// work, m_bBusy keeps a second command from starting inside a running one.
const char kWizardSection[] = "\\Wizard";

namespace {

// Value names under kWizardSection, one per file dialog purpose, so that opening, adding and
// saving remember their folders independently of each other.
const char kLastOpen[] = "Folder_LastOpenFile";
const char kLastAdd[] = "Folder_LastAddFile";
const char kLastSave[] = "Folder_LastSaveFile";
const char kWelcomeName[] = "Wizard_CheckBoxWelcome";
const char kMailName[] = "Wizard_CheckBoxUseMailVerdanixCom";
const char kHelpTopic[] = "IDH_WIZARD";

// Posted by OnInitDialog() to the window itself; it lies in the WM_APP range, which the system
// leaves to applications, so it cannot collide with a control's message.
const UINT WM_WIZARD_START = WM_APP + 1;
// Height of the status line in pixels; Layout() takes it off the bottom of the client area before
// the list gets the rest.
const int kStatusHeight = 18;

// Both stay null in normal use; FileDialog(), AddFolder() and TakeOut() then fall back to
// SystemFileDialog() or FacekitFolder().
WizardFileDialogFunction g_pfnFileDialog = nullptr;
WizardFolderFunction g_pfnFolder = nullptr;

// The client block carries its owner window as 32 bits. Windows handles have only 32 significant
// bits, even in a 64-bit process, so the narrowing loses nothing.
uint32_t Handle(HWND window) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)); }

// Shows the system's open or save dialog and appends the choice to chosen in internal form.
// Returns 0 and leaves chosen untouched when the dialog is cancelled or fails. Only the ADD kind
// allows several files, and its result has a different layout in the buffer.
int SystemFileDialog(const WizardFileDialog& request, CTextBufArray& chosen)
{
    const bool several = request.kind == WizardFileDialog::ADD;
    // Several names share one buffer, so ADD gets far more room than a single path needs. The two
    // extra zero bytes in the vector keep the scan for a second name inside the buffer.
    const DWORD size = several ? 65535 : MAX_PATH;
    std::vector<char> buffer(size + 2, '\0');
    // The dialog reads this buffer as its initial file name. A proposal of MAX_PATH characters or
    // more is dropped instead of cut; a shorter one is terminated by the zeros the vector was
    // filled with.
    if (!several && !request.proposed.empty() && request.proposed.size() < MAX_PATH)
        std::memcpy(buffer.data(), request.proposed.c_str(), request.proposed.size());
    std::string filter = request.filter;
    // Filter() ends each pattern with one NUL, but the dialog finds the end of the list by two in
    // a row; this adds the second.
    filter.push_back('\0');
    OPENFILENAMEA ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = size;
    ofn.lpstrInitialDir = request.folder.empty() ? nullptr : request.folder.c_str();
    ofn.lpstrTitle = request.title.c_str();
    ofn.lpstrDefExt = request.extension.empty() ? nullptr : request.extension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (several)
        ofn.Flags |= OFN_ALLOWMULTISELECT | OFN_NODEREFERENCELINKS;
    if (request.kind == WizardFileDialog::SAVE)
        ofn.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL ok = request.kind == WizardFileDialog::SAVE ? ::GetSaveFileNameA(&ofn)
                                                           : ::GetOpenFileNameA(&ofn);
    if (!ok)
        return 0;
    const char* first = buffer.data();
    // With one file chosen the buffer holds a full path and then an empty string. With several it
    // holds the folder, then the bare names, then an empty string: "C:\docs", "a.txt", "b.txt",
    // "". So an empty second string means that the first one is already the whole path.
    const char* next = first + std::strlen(first) + 1;
    if (!several || !*next) {
        chosen.Add(ToInternalPath(CTextBuf(first)));
        return 1;
    }
    // The dialog gives the folder without a closing slash unless it is a drive root. With the
    // slash ensured, "C:/docs/" + "a.txt" gives "C:/docs/a.txt".
    const CTextBuf folder = EnsureTrailingSlash(ToInternalPath(CTextBuf(first)));
    for (const char* name = next; *name; name += std::strlen(name) + 1)
        chosen.Add(folder + ToInternalPath(CTextBuf(name)));
    return 1;
}

uint32_t FacekitFolder(CFacekitClient& dialogs, const char* title, CTextBuf& out)
{
    return dialogs.BrowseForFolder(title, out);
}

// description, NUL, patterns, NUL for each pair.
std::string Filter(std::initializer_list<std::pair<CTextBuf, const char*>> pairs)
{
    // Builds a std::string with embedded NULs. Appending a C string leaves its terminator behind,
    // so each NUL is pushed by hand, and a reader must go by the string's size and not by
    // strlen().
    std::string out;
    for (const auto& p : pairs) {
        out += p.first.GetText() ? p.first.GetText() : "";
        out.push_back('\0');
        out += p.second;
        out.push_back('\0');
    }
    return out;
}

// Overwrites a secret text before it is dropped.
void WipeText(CTextBuf& text)
{
    // Clears the whole capacity and not just the current length, so that the remains of a longer
    // earlier text go too. Assigning "" alone could leave the old characters in memory.
    if (text.GetText() && text.GetCapacity() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetCapacity()));
    text = "";
}

// Replaces a secret and overwrites the old one first. value must not be the same object as text,
// since it would be wiped before it is copied.
void AssignSecret(CTextBuf& text, const CTextBuf& value)
{
    WipeText(text);
    text = value;
}

// Two passwords compared in constant time for their length.
bool SameText(const CTextBuf& a, const CTextBuf& b)
{
    // Different lengths end the comparison at once, so the length itself is not hidden by the
    // timing.
    if (a.GetLength() != b.GetLength())
        return false;
    // Collects the differing bits of all positions without leaving the loop early. 'a' (0x61)
    // against 'c' (0x63) leaves 0x02 in diff, and later equal characters cannot clear it again.
    unsigned char diff = 0;
    for (int i = 0; i < a.GetLength(); ++i)
        diff |= static_cast<unsigned char>(a.GetAt(i) ^ b.GetAt(i));
    return diff == 0;
}

} // namespace

void SetWizardFileDialogFunction(WizardFileDialogFunction function) { g_pfnFileDialog = function; }
void SetWizardFolderFunction(WizardFolderFunction function) { g_pfnFolder = function; }

// ---- CWizardDocument ----------------------------------------------------------------

CWizardDocument::CWizardDocument()
    : m_hLibrary(nullptr), m_pSupport(nullptr), m_pConfig(nullptr), m_pPhrasebox(nullptr),
      m_bProgress(0), m_nStartMode(0), m_workFolder(""), m_containerPath(""), m_password(""),
      m_nState(WIZARDSTATE_NONE)
{
    std::memset(&m_block, 0, sizeof m_block);
}

// Teardown() also runs here when Setup() was never called or the owner has already torn the
// document down, so its steps must bear being repeated.
CWizardDocument::~CWizardDocument() { Teardown(); }

uint32_t CWizardDocument::Setup(const ClientBlock& block, HMODULE library,
                                CGroundworkClient* support, CVerdanixConfigClient* config,
                                CPhraseboxClient* phrasebox)
{
    // The block is copied, and the clients get the address of this copy. SetOwner() can therefore
    // change the owner window later without touching the caller's block.
    m_block = block;
    m_hLibrary = library;
    m_pSupport = support;
    m_pConfig = config;
    m_pPhrasebox = phrasebox;
    // Drops the path, password and state of an earlier run before new clients are made.
    Forget();
    // The tests stop at the first client that cannot be created; Teardown() then releases those
    // that were, so a failed Setup() leaves no half-built set behind.
    if (!m_kapsel.Create(&m_block) || !m_covermill.Create(&m_block) || !m_dialogs.Create(&m_block)) {
        Teardown();
        return WIZARD_NOMODULE;
    }
    return WIZARD_OK;
}

// Releases only the clients the document owns; the support, config and phrasebox pointers belong
// to the caller and stay as they are. It neither saves nor closes the session itself, so Close()
// or Discard() has to come first if the container matters.
void CWizardDocument::Teardown()
{
    m_progress.Release();
    // From here Sink() gives nullptr, so that no later call reports to the released progress
    // window.
    m_bProgress = 0;
    m_kapsel.Release();
    m_covermill.Release();
    m_dialogs.Release();
    m_nStartMode = 0;
    m_startPaths.RemoveAll();
    Forget();
}

void CWizardDocument::Forget()
{
    // The password is overwritten, not just emptied. Forget() changes only the document's own
    // record of the container; ending the session is up to Close() and Discard(), which call it
    // afterwards.
    WipeText(m_password);
    m_password = "";
    m_workFolder = "";
    m_containerPath = "";
    m_nState = WIZARDSTATE_NONE;
}

void CWizardDocument::SetOwner(HWND window)
{
    // The block must hold the new owner before it is handed round, since the clients are given its
    // address. The borrowed clients may be null and others may not be connected; both kinds are
    // skipped.
    m_block.m_hOwner = Handle(window);
    for (CModuleClient* client : std::initializer_list<CModuleClient*>{
             m_pSupport, m_pPhrasebox, &m_kapsel, &m_covermill, &m_dialogs})
        if (client && client->IsConnected())
            client->SetClient(&m_block);
}

int CWizardDocument::CreateProgress()
{
    // Takes the owner from m_block, so SetOwner() must run first. A failure is no obstacle to the
    // work: Sink() then returns nullptr and the operations run without a progress window.
    m_bProgress = m_progress.Setup(&m_block, 0, "");
    return m_bProgress;
}

CTextBuf CWizardDocument::Text(UINT id) const
{
    // LoadStringA cuts a string that does not fit, so at most 2047 bytes arrive. A missing string
    // or library gives "", and callers need not treat that as an error.
    char text[2048] = {0};
    if (!m_hLibrary || ::LoadStringA(m_hLibrary, id, text, sizeof text) <= 0)
        return CTextBuf("");
    return CTextBuf(text);
}

CTextBuf CWizardDocument::Text(UINT id, const char* argument) const
{
    const CTextBuf pattern = Text(id);
    // The argument is spliced in by hand instead of being passed through printf, so a '%' in a
    // file name stays an ordinary character. Only the first "%s" is filled in; a string without
    // one comes back unchanged.
    const char* found = pattern.GetText() ? std::strstr(pattern.GetText(), "%s") : nullptr;
    if (!found)
        return pattern;
    // For "Open %s now" at is 5: Left(5) gives "Open ", and Mid(7, 11 - 5 - 2) gives " now". A
    // null argument counts as empty text.
    const int at = static_cast<int>(found - pattern.GetText());
    return pattern.Left(at) + (argument ? argument : "") +
           pattern.Mid(at + 2, pattern.GetLength() - at - 2);
}

void CWizardDocument::Report(UINT id, uint32_t code)
{
    if (!m_pSupport)
        return;
    const CTextBuf text = Text(id);
    // ShowMessage is the fallback: it runs only when ReportError does not answer 1, so the user
    // does not see the same failure twice.
    if (m_pSupport->ReportError(text.GetText(), 2, static_cast<int32_t>(code)) != 1)
        m_pSupport->ShowMessage(text.GetText(), static_cast<int32_t>(code));
}

CTextBuf CWizardDocument::Name() const
{
    return m_containerPath.IsEmpty() ? CTextBuf("") : GetFileName(m_containerPath);
}

int CWizardDocument::IsModified()
{
    // Without a container there is nothing to ask the container object about. Any answer of its
    // other than 1 counts as unmodified.
    if (m_nState == WIZARDSTATE_NONE)
        return 0;
    return m_kapsel.IsModified(Sink()) == 1 ? 1 : 0;
}

uint32_t CWizardDocument::New()
{
    // The held container goes first. If its closing is cancelled or fails, New() stops here and
    // that container stays as Close() left it.
    const uint32_t closed = Close();
    if (closed != WIZARD_OK)
        return closed;
    m_nState = WIZARDSTATE_NEW;
    m_containerPath = "";
    const uint32_t rc = m_kapsel.SetWorkFolder("");
    if (rc != 0) {
        Report(IDS_WIZARD_NOWORKFOLDER, rc);
        // The state was set to new before the work folder existed, so a failure has to take it
        // back; otherwise the window would offer commands for a container without a folder.
        m_nState = WIZARDSTATE_NONE;
        return rc;
    }
    m_kapsel.GetWorkFolder(m_workFolder);
    // Kept in internal form with a closing slash, here and in Open() alike. UpdateState() compares
    // this text with the list's root, and TakeOut() uses it as the limit for what may be copied
    // out.
    m_workFolder = EnsureTrailingSlash(ToInternalPath(m_workFolder));
    return WIZARD_OK;
}

uint32_t CWizardDocument::Open(const CTextBuf& path)
{
    const uint32_t closed = Close();
    if (closed != WIZARD_OK)
        return closed;
    // Asked before the work folder is set up, so that cancelling leaves nothing to undo. An empty
    // password is how the prompt reports a cancel.
    CTextBuf password("");
    m_pPhrasebox->AskPassword(Text(IDS_WIZARD_PASSWORD, GetFileName(path).GetText()).GetText(), 0,
                              password);
    if (password.IsEmpty())
        return WIZARD_CANCELLED;
    uint32_t rc = m_kapsel.SetWorkFolder("");
    if (rc != 0) {
        WipeText(password);
        Report(IDS_WIZARD_NOWORKFOLDER, rc);
        return rc;
    }
    m_progress.SetText(Text(IDS_WIZARD_OPENING, GetFileName(path).GetText()).GetText());
    rc = m_kapsel.Open(path.GetText(), password.GetText(), Sink());
    if (m_bProgress)
        m_progress.Client().End();
    // The session has to be closed here, because m_nState is still none and a later Close() would
    // return at once without doing it. The local password is wiped on this path as on the
    // successful one.
    if (rc != 0) {
        WipeText(password);
        Report(IDS_WIZARD_OPENFAILED, rc);
        m_kapsel.CloseSession(nullptr);
        return rc;
    }
    // Path, password and state are set only now that the container is open, so a failed attempt
    // leaves the document showing none.
    m_containerPath = path;
    AssignSecret(m_password, password);
    WipeText(password);
    m_nState = WIZARDSTATE_OPENED;
    m_kapsel.GetWorkFolder(m_workFolder);
    m_workFolder = EnsureTrailingSlash(ToInternalPath(m_workFolder));
    return WIZARD_OK;
}

uint32_t CWizardDocument::FilesFree()
{
    // The sense is the reverse of the result codes: 0 from CheckWorkFolder means that a file is in
    // use, and any other value lets the caller go on.
    if (m_kapsel.CheckWorkFolder() != 0)
        return WIZARD_OK;
    m_pSupport->MessageBox(Text(IDS_WIZARD_INUSE, Name().GetText()).GetText(), "");
    return WIZARD_FILEINUSE;
}

// Writes the container if it was changed, ends the session and forgets it. Nothing is open
// afterwards when it returns WIZARD_OK. A cancelled password prompt, a file in use or a failed
// save leaves the container open, so the user can try again.
uint32_t CWizardDocument::Close()
{
    if (m_nState == WIZARDSTATE_NONE)
        return WIZARD_OK;
    if (FilesFree() != WIZARD_OK)
        return WIZARD_FILEINUSE;
    // A new container gets its password only now, at its first closing. It must be set before the
    // save below; an empty answer cancels the closing and keeps the container.
    if (m_nState == WIZARDSTATE_NEW && m_password.IsEmpty()) {
        CTextBuf password("");
        m_pPhrasebox->AskNewPassword(Text(IDS_WIZARD_NEWPASSWORD).GetText(), 0, password);
        if (password.IsEmpty())
            return WIZARD_CANCELLED;
        m_kapsel.SetPassword(password.GetText());
        AssignSecret(m_password, password);
        WipeText(password);
    }
    const bool modified = IsModified() != 0;
    CFacekitProgressClient& window = m_progress.Client();
    // The texts are held in locals because their character pointers are passed to several calls
    // further down.
    const CTextBuf saving = Text(IDS_WIZARD_SAVING), closing = Text(IDS_WIZARD_CLOSING);
    if (m_bProgress)
        window.Start(modified ? saving.GetText() : closing.GetText(), 100);
    if (modified) {
        m_progress.SetText(saving.GetText());
        // Of the 100 steps the save gets 90 and the closing 10. Without changes there is no save,
        // and the closing takes the whole 100.
        if (m_bProgress)
            window.PushLevel(90);
        const uint32_t rc = m_kapsel.Save("", "", Sink());
        if (m_bProgress)
            window.PopLevel();
        // The progress window ends before the report appears. The session and m_nState are left
        // alone, so the unsaved files stay within reach.
        if (rc != 0) {
            if (m_bProgress)
                window.End();
            Report(IDS_WIZARD_SAVEFAILED, rc);
            return rc;
        }
        if (m_bProgress)
            window.SetPos(90, "");
    }
    m_progress.SetText(closing.GetText());
    if (m_bProgress)
        window.PushLevel(modified ? 10 : 100);
    const uint32_t rc = m_kapsel.CloseSession(Sink());
    if (m_bProgress) {
        window.PopLevel();
        window.End();
    }
    // Runs whatever CloseSession answered, so even a failed closing leaves the document without a
    // container. SaveOrClose() therefore looks at m_nState and not at the code alone.
    Forget();
    if (rc != 0) {
        Report(IDS_WIZARD_CLOSEFAILED, rc);
        return rc;
    }
    return WIZARD_OK;
}

// Ends the session without writing, so unsaved changes are lost; the question must have been asked
// before. Files in use still stop it. Unlike Close(), it forgets the container only when
// CloseSession succeeds, so after a failure the window goes on showing it.
uint32_t CWizardDocument::Discard()
{
    if (m_nState == WIZARDSTATE_NONE)
        return WIZARD_OK;
    if (FilesFree() != WIZARD_OK)
        return WIZARD_FILEINUSE;
    const CTextBuf closing = Text(IDS_WIZARD_CLOSING);
    m_progress.SetText(closing.GetText());
    const uint32_t rc = m_kapsel.CloseSession(Sink());
    if (m_bProgress)
        m_progress.Client().End();
    if (rc != 0) {
        Report(IDS_WIZARD_DISCARDFAILED, rc);
        return rc;
    }
    Forget();
    return WIZARD_OK;
}

uint32_t CWizardDocument::ExtractContainer(const CTextBuf& path)
{
    // The target is a folder beside the container: "c:/a/secret.vxp" goes to "c:/a/secret/". An
    // existing folder or file of that name refuses the extraction, before the user is asked for a
    // password.
    const CTextBuf target = EnsureTrailingSlash(PathWithoutExtension(path));
    if (FolderExists(target) || FileExists(StripTrailingSlash(target))) {
        m_pSupport->MessageBox(
            Text(IDS_WIZARD_EXTRACTEXISTS, ToNativePath(StripTrailingSlash(target)).GetText())
                .GetText(),
            "");
        return WIZARD_EXISTS;
    }
    CTextBuf password("");
    m_pPhrasebox->AskPassword(Text(IDS_WIZARD_PASSWORD, GetFileName(path).GetText()).GetText(), 0,
                              password);
    if (password.IsEmpty())
        return WIZARD_CANCELLED;
    m_progress.SetText(Text(IDS_WIZARD_OPENING, GetFileName(path).GetText()).GetText());
    const uint32_t rc =
        m_kapsel.Extract(path.GetText(), password.GetText(), target.GetText(), nullptr, Sink());
    // Wiped before the result is looked at, so that success and failure are both covered.
    WipeText(password);
    if (m_bProgress)
        m_progress.Client().End();
    if (rc != 0)
        Report(IDS_WIZARD_EXTRACTFAILED, rc);
    return rc;
}

// ---- CManagerDialog -------------------------------------------------------------------

namespace {

// One toolbar entry: the command it sends, its picture's index in the toolbar bitmap and the
// string shown as its tip. An id of 0 makes a separator, whose other values are not used.
struct ToolButton {
    int id;
    int image;
    UINT tip;
};
// The order here is the order on the toolbar. OnMessage() searches the same table by command id
// for the tips, so a button and its tip cannot drift apart.
const ToolButton kButtons[] = {
    {ID_WIZARD_NEW, 1, IDS_WIZARD_TIP_NEW},
    {ID_WIZARD_OPEN, 4, IDS_WIZARD_TIP_OPEN},
    {0, -1, 0},
    {ID_WIZARD_ADDFILES, 15, IDS_WIZARD_TIP_ADDFILES},
    {ID_WIZARD_ADDFOLDER, 16, IDS_WIZARD_TIP_ADDFOLDER},
    {ID_WIZARD_DELETE, 9, IDS_WIZARD_TIP_DELETE},
    {ID_WIZARD_TAKEOUT, 7, IDS_WIZARD_TIP_TAKEOUT},
    {ID_WIZARD_UP, 0, IDS_WIZARD_TIP_UP},
    {ID_WIZARD_MAIL, 14, IDS_WIZARD_TIP_MAIL},
    {0, -1, 0},
    {ID_WIZARD_SAVE, 5, IDS_WIZARD_TIP_SAVE},
};

} // namespace

// Keeps a reference to the document, which must outlive the window. The language library is read
// right here for the dialog template, so Setup() has to have run before.
CManagerDialog::CManagerDialog(CWizardDocument& document)
    : CDialogWindow(document.m_hLibrary, IDD_WIZARD_MANAGER), m_nTarget(WIZARDTARGET_NONE),
      m_doc(document), m_hToolbar(nullptr), m_hIcon(nullptr), m_hSmallIcon(nullptr),
      m_hMenu(nullptr), m_bBusy(false), m_bEnding(false), m_lastSaved("")
{
}

CManagerDialog::~CManagerDialog() = default;

BOOL CManagerDialog::OnInitDialog()
{
    HWND window = GetHandle();
    // Comes before CreateProgress(), which hands the block with the owner window on to the
    // progress window.
    m_doc.SetOwner(window);
    if (!m_doc.CreateProgress())
        ShowDllLoadError("Facekit");
    ::SetWindowTextA(window, m_doc.Text(IDS_WIZARD_TITLE).GetText());
    // LR_SHARED leaves both icons to the system, which is why OnDestroy() does not destroy them.
    m_hIcon = static_cast<HICON>(::LoadImageA(m_doc.m_hLibrary, MAKEINTRESOURCEA(IDI_WIZARD),
                                              IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    m_hSmallIcon = static_cast<HICON>(::LoadImageA(
        m_doc.m_hLibrary, MAKEINTRESOURCEA(IDI_WIZARD), IMAGE_ICON,
        ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    if (m_hIcon)
        ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    if (m_hSmallIcon)
        ::SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
    // The menu is set before Layout() runs, because a menu bar takes its height from the client
    // area that Layout() divides up.
    m_hMenu = ::LoadMenuA(m_doc.m_hLibrary, MAKEINTRESOURCEA(IDR_WIZARD_MENU));
    if (m_hMenu)
        ::SetMenu(window, m_hMenu);
    CreateToolbar();
    m_list.Attach(window, IDC_WIZARD_LIST, m_doc.m_hLibrary);
    ::DragAcceptFiles(window, TRUE);
    Layout();
    UpdateState();
    ::PostMessageA(window, WM_WIZARD_START, 0, 0);
    // The start mode was only posted above: its prompts and long work must not run inside the
    // initialisation, while the window is not yet shown.
    return TRUE;
}

void CManagerDialog::OnDestroy()
{
    // The menu is taken off the window before it is destroyed. A window destroys the menu it still
    // carries, so otherwise the same handle would be destroyed twice.
    if (m_hMenu) {
        ::SetMenu(GetHandle(), nullptr);
        ::DestroyMenu(m_hMenu);
        m_hMenu = nullptr;
    }
    if (m_hToolbar) {
        // A toolbar does not own its image list. The handle has to be fetched while the toolbar
        // still exists, and the list is freed once nothing draws with it any more.
        HIMAGELIST images =
            reinterpret_cast<HIMAGELIST>(::SendMessageA(m_hToolbar, TB_GETIMAGELIST, 0, 0));
        ::DestroyWindow(m_hToolbar);
        m_hToolbar = nullptr;
        if (images)
            ImageList_Destroy(images);
    }
    m_list.UnsubclassWindow();
}

void CManagerDialog::CreateToolbar()
{
    HWND window = GetHandle();
    RECT frame = {0, 0, 0, 0};
    // A hidden control of the dialog template marks the place of the toolbar. Its rectangle comes
    // in screen coordinates and is converted to those of the window; without the control the frame
    // stays empty.
    if (HWND placeholder = GetItem(IDC_WIZARD_TOOLFRAME)) {
        ::GetWindowRect(placeholder, &frame);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&frame), 2);
        ::ShowWindow(placeholder, SW_HIDE);
    }
    m_hToolbar = ::CreateWindowExA(
        0, TOOLBARCLASSNAMEA, "Main functions",
        WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NORESIZE |
            CCS_NOPARENTALIGN,
        frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WIZARD_TOOLBAR)), nullptr, nullptr);
    // The window stays usable through its menu: Layout(), EnableCommand() and OnDestroy() test
    // m_hToolbar for null.
    if (!m_hToolbar)
        return;
    ::SendMessageA(m_hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The bitmap is cut into pictures 16 pixels wide, and pure magenta becomes transparent.
    HIMAGELIST images =
        ImageList_LoadImageA(m_doc.m_hLibrary, MAKEINTRESOURCEA(IDB_WIZARD_TOOLBAR), 16, 0,
                             RGB(255, 0, 255), IMAGE_BITMAP, LR_CREATEDIBSECTION);
    if (images)
        ::SendMessageA(m_hToolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    std::vector<TBBUTTON> buttons;
    for (const ToolButton& b : kButtons) {
        TBBUTTON button;
        ZeroMemory(&button, sizeof button);
        // For a separator this field is a width and not a picture index; 0 leaves the width to the
        // control.
        button.iBitmap = b.id ? b.image : 0;
        button.idCommand = b.id;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = b.id ? BTNS_BUTTON : BTNS_SEP;
        button.iString = -1;
        buttons.push_back(button);
    }
    ::SendMessageA(m_hToolbar, TB_ADDBUTTONSA, buttons.size(),
                   reinterpret_cast<LPARAM>(buttons.data()));
}

void CManagerDialog::Layout()
{
    HWND window = GetHandle();
    RECT client;
    ::GetClientRect(window, &client);
    int top = 0;
    if (m_hToolbar) {
        RECT bar;
        ::GetWindowRect(m_hToolbar, &bar);
        const int height = bar.bottom - bar.top;
        ::MoveWindow(m_hToolbar, 0, 0, client.right, height, TRUE);
        top = height;
    }
    // In a client area 300 high with a 28 high toolbar the status line starts at 282 and the list
    // gets 282 - 28 = 254. In a very low window the difference may turn negative, and the list's
    // height is then held at 0.
    const int statusTop = client.bottom - kStatusHeight;
    if (HWND list = GetItem(IDC_WIZARD_LIST))
        ::MoveWindow(list, 0, top, client.right, statusTop - top > 0 ? statusTop - top : 0, TRUE);
    if (HWND status = GetItem(IDC_WIZARD_STATUS))
        ::MoveWindow(status, 0, statusTop, client.right, kStatusHeight, TRUE);
}

// Switches toolbar button and menu item together. Some ids, such as ID_WIZARD_PASSWORD and
// ID_WIZARD_CLOSE, have no button; the toolbar ignores an id it does not know.
void CManagerDialog::EnableCommand(int id, bool enable)
{
    if (m_hToolbar)
        ::SendMessageA(m_hToolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(id), MAKELPARAM(enable, 0));
    if (m_hMenu)
        ::EnableMenuItem(m_hMenu, static_cast<UINT>(id),
                         MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// Derives what the window shows from the document's state, so it has to be called after anything
// that may open or close a container. It may be called at any time and as often as needed.
void CManagerDialog::UpdateState()
{
    const int state = m_doc.m_nState;
    const bool open = state != WIZARDSTATE_NONE;
    // The list's root is set only when it differs from the work folder, so a refresh after a
    // command does not set up the list anew.
    if (!open) {
        m_list.SetRoot(CTextBuf(""));
    } else if (!m_list.Root().IsEqual(m_doc.m_workFolder.GetText())) {
        m_list.SetRoot(m_doc.m_workFolder);
    }
    ::EnableWindow(GetItem(IDC_WIZARD_LIST), open ? TRUE : FALSE);
    SetItemText(IDC_WIZARD_STATUS,
                m_doc.Text(!open                          ? IDS_WIZARD_STATUS_NONE
                           : state == WIZARDSTATE_NEW ? IDS_WIZARD_STATUS_NEW
                                                          : IDS_WIZARD_STATUS_OPEN)
                    .GetText());
    for (int id : {ID_WIZARD_ADDFILES, ID_WIZARD_ADDFOLDER, ID_WIZARD_DELETE, ID_WIZARD_MAIL,
                   ID_WIZARD_SAVE})
        EnableCommand(id, open);
    // Taking out and changing the password need a container that was opened; a new one may have
    // neither path nor password yet. TakeOut() and ChangePassword() test the same state
    // themselves.
    EnableCommand(ID_WIZARD_TAKEOUT, state == WIZARDSTATE_OPENED);
    EnableCommand(ID_WIZARD_PASSWORD, state == WIZARDSTATE_OPENED);
    EnableCommand(ID_WIZARD_UP, open && m_list.CanGoUp());
    EnableCommand(ID_WIZARD_CLOSE, open);
    UpdateTitle();
}

void CManagerDialog::UpdateTitle()
{
    CTextBuf title = m_doc.Text(IDS_WIZARD_TITLE);
    if (m_doc.m_nState != WIZARDSTATE_NONE) {
        // Only the part below the work folder is shown. With root "c:/work/" and folder
        // "c:/work/docs/" the rest is "docs/", and "secret.vxp" is followed by "\docs\" in the
        // title.
        const CTextBuf& root = m_list.Root();
        const CTextBuf& folder = m_list.Folder();
        CTextBuf below = folder.GetLength() > root.GetLength()
                             ? folder.Mid(root.GetLength(), folder.GetLength() - root.GetLength())
                             : CTextBuf("");
        title += " - ";
        title += m_doc.Name();
        title += ToNativePath(CTextBuf("/") + below);
    }
    ::SetWindowTextA(GetHandle(), title.GetText());
}

// ---- start modes ------------------------------------------------------------------------

void CManagerDialog::RunStartMode()
{
    // Any mode outside the four known ones, 0 included, shows the welcome message and leaves the
    // empty window to the user.
    const int32_t mode = m_doc.m_nStartMode;
    const bool known = mode == WIZARDMODE_ENCRYPT || mode == WIZARDMODE_HIDE ||
                       mode == WIZARDMODE_OPEN || mode == WIZARDMODE_EXTRACT;
    if (!known) {
        m_doc.m_pSupport->MessageBox(m_doc.Text(IDS_WIZARD_WELCOME).GetText(), kWelcomeName);
        return;
    }
    // Every start mode needs a path; without one the empty window stays.
    if (m_doc.m_startPaths.GetCount() == 0)
        return;
    const CTextBuf first = ToInternalPath(*m_doc.m_startPaths.ElementAt(0));
    // The start mode does not come through RunCommand(), so it has to hold off other commands
    // itself. The flag is cleared again on each way out below.
    m_bBusy = true;
    switch (mode) {
    case WIZARDMODE_ENCRYPT:
    case WIZARDMODE_HIDE:
        // Creates, saves and closes in one go; the window then ends whatever the outcome, since
        // failures and cancels have been dealt with on the way.
        CreateFromPaths(mode == WIZARDMODE_ENCRYPT ? WIZARDTARGET_FILE : WIZARDTARGET_CARRIER);
        m_bBusy = false;
        EndDialog(IDOK);
        return;
    case WIZARDMODE_OPEN:
        // A file of 0 bytes holds no container that could be opened. It becomes the target of a
        // new one instead: with path and kind set here, SaveOrClose() asks for neither later.
        if (FileExists(first) && GetFileSizeByFind(first) == 0) {
            if (m_doc.New() == WIZARD_OK) {
                m_doc.m_kapsel.SetPath(first.GetText());
                m_doc.m_containerPath = first;
                m_nTarget = WIZARDTARGET_FILE;
            }
            UpdateState();
            break;
        }
        // Without its container the window has no purpose in this mode, so a failed or cancelled
        // opening ends it.
        if (OpenPath(first) != WIZARD_OK) {
            m_bBusy = false;
            EndDialog(IDCANCEL);
            return;
        }
        break;
    case WIZARDMODE_EXTRACT:
        m_doc.ExtractContainer(first);
        m_bBusy = false;
        EndDialog(IDOK);
        return;
    default:
        break;
    }
    m_bBusy = false;
}

// Builds a container from the start paths: new session, copy into the work folder, save. When the
// copy or the save fails or is cancelled, the container is discarded, so no half-filled one stays
// open.
uint32_t CManagerDialog::CreateFromPaths(int target)
{
    uint32_t rc = m_doc.New();
    UpdateState();
    if (rc != WIZARD_OK)
        return rc;
    m_nTarget = target;
    CTextBufArray sources;
    for (int i = 0; i < m_doc.m_startPaths.GetCount(); ++i)
        sources.Add(ToInternalPath(*m_doc.m_startPaths.ElementAt(i)));
    rc = ShellFileOperation(FO_COPY, sources, m_doc.m_workFolder, GetHandle(), FOF_NOCONFIRMMKDIR);
    m_list.Fill();
    if (rc != 0) {
        m_doc.Discard();
        UpdateState();
        return rc;
    }
    // A folder's closing slash must go first, or its name would come out empty. "c:/a/docs/"
    // proposes "c:/a/docs", and "c:/a/report.doc" proposes "c:/a/report".
    const CTextBuf first = StripTrailingSlash(ToInternalPath(*m_doc.m_startPaths.ElementAt(0)));
    const CTextBuf proposed = GetFolderPart(first) + NameWithoutExtension(first);
    // SAVE_MAIL is used for its silence: it asks no question about saving and shows no message
    // afterwards.
    rc = SaveOrClose(SAVE_MAIL, proposed);
    if (rc != WIZARD_OK)
        m_doc.Discard();
    UpdateState();
    return rc;
}

// ---- commands -----------------------------------------------------------------------------

void CManagerDialog::RunCommand(int id)
{
    // These commands do not change the container, so they are handled before the busy test and
    // work even while another command runs.
    switch (id) {
    case ID_WIZARD_HELP: Help(); return;
    case ID_WIZARD_ABOUT: m_doc.m_pSupport->ShowAbout(); return;
    case ID_WIZARD_VIEW_SMALL:
    case ID_WIZARD_VIEW_DETAILS:
    case ID_WIZARD_VIEW_LARGE:
    case ID_WIZARD_VIEW_LIST: m_list.SetView(id); return;
    default: break;
    }
    // One command at a time: the progress window lets the window's own
    // messages through while the container is read or written.
    if (m_bBusy || m_bEnding) {
        ::MessageBeep(MB_OK);
        return;
    }
    m_bBusy = true;
    uint32_t rc = WIZARD_OK;
    switch (id) {
    case ID_WIZARD_NEW: NewContainer(); break;
    case ID_WIZARD_OPEN: OpenContainer(CTextBuf("")); break;
    case ID_WIZARD_ADDFILES: AddFiles(); break;
    case ID_WIZARD_ADDFOLDER: AddFolder(); break;
    case ID_WIZARD_DELETE:
        // The Delete key reaches this point without passing a greyed button or menu item, so the
        // state is tested here as well.
        if (m_doc.m_nState != WIZARDSTATE_NONE)
            m_list.DeleteSelected(GetHandle());
        break;
    case ID_WIZARD_TAKEOUT: TakeOut(); break;
    case ID_WIZARD_UP: m_list.GoUp(); break;
    case ID_WIZARD_MAIL: Mail(); break;
    case ID_WIZARD_PASSWORD: ChangePassword(); break;
    case ID_WIZARD_SAVE: SaveOrClose(SAVE_PLAIN); break;
    case ID_WIZARD_CLOSE: SaveOrClose(SAVE_CLOSE); break;
    case ID_WIZARD_SAVEANDEXIT:
    // IDCANCEL is what a dialog sends for Esc and for its close box, so both take the same way as
    // the menu's save and exit.
    case IDCANCEL:
        rc = SaveOrClose(SAVE_EXIT);
        // The window ends only when the container is dealt with; a cancel or an error keeps it
        // open. m_bEnding also refuses further commands from here on.
        if (rc == WIZARD_OK)
            m_bEnding = true;
        break;
    default: break;
    }
    m_bBusy = false;
    UpdateState();
    if (m_bEnding)
        EndDialog(IDOK);
}

void CManagerDialog::NewContainer()
{
    // This is where the user may save, discard or cancel. After WIZARD_OK nothing is open any
    // more, so the closing inside New() has nothing left to do.
    if (SaveOrClose(SAVE_CLOSE) != WIZARD_OK)
        return;
    if (m_doc.New() == WIZARD_OK)
        m_nTarget = WIZARDTARGET_NONE;
}

CTextBuf CManagerDialog::StartFolder(const char* value) const
{
    // Tries the remembered folder first, then the user's documents folder. If neither exists, ""
    // leaves the choice to the dialog; a remembered folder may have been deleted or its drive
    // removed.
    CTextBuf folder = m_doc.m_pConfig ? m_doc.m_pConfig->GetString(kWizardSection, value)
                                      : CTextBuf("");
    folder = EnsureTrailingSlash(ToInternalPath(folder));
    if (folder.IsEmpty() || !FolderExists(folder))
        folder = GetSpecialFolderPath(CSIDL_PERSONAL);
    return FolderExists(folder) ? folder : CTextBuf("");
}

void CManagerDialog::StoreFolder(const char* value, const CTextBuf& path)
{
    // Only the folder part is stored, and an empty path leaves the remembered folder as it is.
    if (m_doc.m_pConfig && !path.IsEmpty())
        m_doc.m_pConfig->SetString(kWizardSection, value, GetFolderPart(path).GetText());
}

int CManagerDialog::FileDialog(WizardFileDialog::Kind kind, UINT title, const std::string& filter,
                               const char* folderValue, const CTextBuf& proposed,
                               CTextBufArray& chosen)
{
    WizardFileDialog request;
    request.kind = kind;
    request.owner = GetHandle();
    request.title = m_doc.Text(title).GetText();
    request.filter = filter;
    const CTextBuf folder = StartFolder(folderValue);
    // The native path is a temporary that ends with the statement, so the request keeps its own
    // copy as std::string and not the pointer.
    request.folder = folder.IsEmpty() ? "" : ToNativePath(folder).GetText();
    request.proposed = proposed.IsEmpty() ? "" : ToNativePath(proposed).GetText();
    // Only a save completes a typed name: "secret" becomes "secret.vxp".
    request.extension = kind == WizardFileDialog::SAVE ? "vxp" : "";
    WizardFileDialogFunction run = g_pfnFileDialog ? g_pfnFileDialog : &SystemFileDialog;
    if (!run(request, chosen) || chosen.GetCount() == 0)
        return 0;
    // The first path is enough, since the files chosen in one dialog lie in the same folder. A
    // cancelled dialog changes nothing.
    StoreFolder(folderValue, *chosen.ElementAt(0));
    return 1;
}

uint32_t CManagerDialog::OpenPath(const CTextBuf& path)
{
    // The user is asked about the held container first; a cancel there keeps it and leaves the new
    // path unopened.
    if (m_doc.m_nState != WIZARDSTATE_NONE) {
        const uint32_t closed = SaveOrClose(SAVE_CLOSE);
        if (closed != WIZARD_OK)
            return closed;
    }
    const uint32_t rc = m_doc.Open(path);
    // The kind follows from the extension, in any case of letters: "A.VXP" is a container file,
    // "a.bmp" a carrier. The path is already known, so for a later save this only selects the
    // closing message.
    if (rc == WIZARD_OK)
        m_nTarget = GetFileExtension(path).CompareNoCase("vxp") == 0 ? WIZARDTARGET_FILE
                                                                     : WIZARDTARGET_CARRIER;
    UpdateState();
    return rc;
}

void CManagerDialog::OpenContainer(const CTextBuf& given)
{
    CTextBuf path = given;
    if (path.IsEmpty()) {
        CTextBufArray chosen;
        const std::string filter =
            Filter({{m_doc.Text(IDS_WIZARD_FILTER_BOTH), "*.vxp;*.bmp;*.wav"},
                    {m_doc.Text(IDS_WIZARD_FILTER_ALL), "*.*"}});
        if (!FileDialog(WizardFileDialog::OPEN, IDS_WIZARD_OPENTITLE, filter, kLastOpen,
                        CTextBuf(""), chosen))
            return;
        path = *chosen.ElementAt(0);
    }
    OpenPath(path);
}

void CManagerDialog::AddFiles()
{
    if (m_doc.m_nState == WIZARDSTATE_NONE)
        return;
    CTextBufArray chosen;
    const std::string filter = Filter({{m_doc.Text(IDS_WIZARD_FILTER_ALL), "*.*"}});
    if (!FileDialog(WizardFileDialog::ADD, IDS_WIZARD_ADDTITLE, filter, kLastAdd, CTextBuf(""),
                    chosen))
        return;
    // The files go into the folder the list shows. FILELIST_ABORTED means that the user stopped
    // the copy, which needs no message.
    const uint32_t rc = m_list.CopyIntoFolder(chosen, GetHandle());
    if (rc != 0 && rc != FILELIST_ABORTED)
        m_doc.m_pSupport->ShowMessage(m_doc.Text(IDS_WIZARD_COPYFAILED).GetText(),
                                      static_cast<int32_t>(rc));
}

void CManagerDialog::AddFolder()
{
    if (m_doc.m_nState == WIZARDSTATE_NONE)
        return;
    CTextBuf folder("");
    WizardFolderFunction ask = g_pfnFolder ? g_pfnFolder : &FacekitFolder;
    if (ask(m_doc.m_dialogs, m_doc.Text(IDS_WIZARD_ADDFOLDER).GetText(), folder) != 0 ||
        folder.IsEmpty())
        return;
    CTextBufArray paths;
    // The closing slash puts the path in the internal form for folders.
    paths.Add(EnsureTrailingSlash(ToInternalPath(folder)));
    const uint32_t rc = m_list.CopyIntoFolder(paths, GetHandle());
    if (rc != 0 && rc != FILELIST_ABORTED)
        m_doc.m_pSupport->ShowMessage(m_doc.Text(IDS_WIZARD_COPYFAILED).GetText(),
                                      static_cast<int32_t>(rc));
}

void CManagerDialog::TakeOut()
{
    if (m_doc.m_nState != WIZARDSTATE_OPENED)
        return;
    int32_t check = 0;
    const uint32_t answer = m_doc.m_dialogs.AskThreeButtons(
        m_doc.Text(IDS_WIZARD_TAKEOUT).GetText(), 0, m_doc.Text(IDS_WIZARD_TAKEOUT_ALL).GetText(),
        m_doc.Text(IDS_WIZARD_TAKEOUT_SELECTED).GetText(), m_doc.Text(IDS_WIZARD_CANCEL).GetText(),
        1, &check, 0);
    // Answer 1 takes the shown entries, 2 the selected ones. Any other answer leaves the array
    // empty, so a cancel and an empty selection end at the same test.
    CTextBufArray items;
    if (answer == 1)
        m_list.AllPaths(items);
    else if (answer == 2)
        m_list.SelectedPaths(items);
    if (items.GetCount() == 0)
        return;
    CTextBuf folder("");
    WizardFolderFunction ask = g_pfnFolder ? g_pfnFolder : &FacekitFolder;
    if (ask(m_doc.m_dialogs, m_doc.Text(IDS_WIZARD_TAKEOUTFOLDER).GetText(), folder) != 0 ||
        folder.IsEmpty())
        return;
    // The entries get a folder of their own, named after the container: "d:/out" and "secret.vxp"
    // give "d:/out/secret/". If that name is taken, nothing is copied, so existing files are
    // neither mixed in nor replaced.
    const CTextBuf target =
        EnsureTrailingSlash(ToInternalPath(folder)) + NameWithoutExtension(m_doc.m_containerPath) + "/";
    if (FolderExists(target) || FileExists(StripTrailingSlash(target))) {
        m_doc.m_pSupport->MessageBox(
            m_doc.Text(IDS_WIZARD_TAKEOUTEXISTS, ToNativePath(StripTrailingSlash(target)).GetText())
                .GetText(),
            "");
        return;
    }
    // Entry by entry: only plain names of the shown folder, each landing
    // directly inside the target.
    CTextBufArray checked;
    for (int i = 0; i < items.GetCount(); ++i) {
        // The slash of a folder entry has to go first, or GetFileName() would find no name behind
        // it.
        const CTextBuf item = StripTrailingSlash(*items.ElementAt(i));
        const CTextBuf name = GetFileName(item);
        // An entry must have a plain name, lie directly in the shown folder and belong to the work
        // folder. One that fails is left out and the others are still copied.
        if (IsPlainEntryName(name) && GetFolderPart(item).CompareNoCase(m_list.Folder().GetText()) == 0 &&
            IsInsideFolder(GetFolderPart(item), m_doc.m_workFolder))
            checked.Add(item);
    }
    // When no entry passes, the code becomes 1 without CreatePath() being called: the failure is
    // shown and no empty folder is left behind.
    uint32_t rc = checked.GetCount() > 0 ? static_cast<uint32_t>(CreatePath(target)) : 1u;
    if (rc == 0)
        rc = ShellFileOperation(FO_COPY, checked, target, GetHandle(), FOF_NOCONFIRMMKDIR);
    if (rc != 0 && rc != FILELIST_ABORTED)
        m_doc.m_pSupport->ShowMessage(m_doc.Text(IDS_WIZARD_TAKEOUTFAILED).GetText(),
                                      static_cast<int32_t>(rc));
}

// Leads from the question to the written container. Close() is what writes, so even SAVE_PLAIN
// ends with no container open when it succeeds. Callers may go on only after WIZARD_OK; after
// WIZARD_CANCELLED the container is still there.
uint32_t CManagerDialog::SaveOrClose(SaveHow how, const CTextBuf& proposed)
{
    // Nothing open counts as success, so that callers such as NewContainer() can go on without
    // testing the state.
    if (m_doc.m_nState == WIZARDSTATE_NONE)
        return WIZARD_OK;
    bool save = true;
    // 1. The question (not for a plain save or the mail's save).
    if (how == SAVE_CLOSE || how == SAVE_EXIT) {
        // Answer 1 saves and 3 discards. Anything else, including a value the box does not define,
        // is taken as Cancel.
        if (m_doc.IsModified()) {
            const CTextBuf name = m_doc.Name().IsEmpty() ? m_doc.Text(IDS_WIZARD_STATUS_NEW)
                                                         : m_doc.Name();
            // Closing the box (or Esc) is its second button: Cancel, so
            // that nothing is thrown away by it.
            const uint32_t answer = m_doc.m_pSupport->ChoiceBox(
                m_doc.Text(IDS_WIZARD_SAVEASK, name.GetText()).GetText(), 1,
                m_doc.Text(IDS_WIZARD_SAVEASK_SAVE).GetText(), m_doc.Text(IDS_WIZARD_CANCEL).GetText(),
                m_doc.Text(IDS_WIZARD_SAVEASK_DISCARD).GetText(), "");
            if (answer == 3)
                save = false;
            else if (answer != 1)
                return WIZARD_CANCELLED;
        } else {
            // An unmodified container is closed through Discard(), which spares the user the
            // questions about target and path.
            save = false; // nothing to write
        }
    }
    if (!save) {
        const uint32_t rc = m_doc.Discard();
        UpdateState();
        return rc;
    }
    // 2. The kind of target.
    if (m_nTarget == WIZARDTARGET_NONE) {
        // Asked only while the kind is unknown. OpenPath(), CreateFromPaths() and the start with
        // an empty file set it beforehand.
        int32_t check = 0;
        const uint32_t answer = m_doc.m_dialogs.AskThreeButtons(
            m_doc.Text(IDS_WIZARD_KIND).GetText(), 0, m_doc.Text(IDS_WIZARD_KIND_FILE).GetText(),
            m_doc.Text(IDS_WIZARD_KIND_CARRIER).GetText(), m_doc.Text(IDS_WIZARD_CANCEL).GetText(), 1,
            &check, 0);
        if (answer == 1)
            m_nTarget = WIZARDTARGET_FILE;
        else if (answer == 2)
            m_nTarget = WIZARDTARGET_CARRIER;
        else
            return WIZARD_CANCELLED;
    }
    // 3, 4. The path.
    if (m_doc.m_containerPath.IsEmpty()) {
        CTextBuf path("");
        if (m_nTarget == WIZARDTARGET_FILE) {
            CTextBufArray chosen;
            const std::string filter = Filter({{m_doc.Text(IDS_WIZARD_FILTER_VXP), "*.vxp"},
                                               {m_doc.Text(IDS_WIZARD_FILTER_ALL), "*.*"}});
            if (FileDialog(WizardFileDialog::SAVE, IDS_WIZARD_SAVETITLE, filter, kLastSave, proposed,
                           chosen))
                path = *chosen.ElementAt(0);
        } else {
            // A carrier is chosen by the covermill client. It gets a start folder and the least
            // capacity the carrier must have: a work folder of 300,000 bytes asks for 300,000 / 2
            // + 1000 = 151,000.
            CParamList list;
            list.SetString(COVERMILLKEY_FOLDER,
                           proposed.IsEmpty() ? StartFolder(kLastSave).GetText()
                                              : GetFolderPart(proposed).GetText());
            list.SetInt(COVERMILLKEY_MINCAPACITY,
                        static_cast<int32_t>(CarrierCapacityFor(GetFolderSize(m_doc.m_workFolder))));
            const uint32_t rc = m_doc.m_covermill.Call(COVERMILLCMD_RUN, m_doc.m_covermill.BlockParam(),
                                                       &list);
            // Both the result and the call itself must be good; otherwise path stays empty and the
            // save counts as cancelled.
            if (rc == COVERMILLRESULT_OK && !m_doc.m_covermill.LastCallFailed())
                path = ToInternalPath(list.GetString(COVERMILLKEY_PATH));
        }
        if (path.IsEmpty())
            return WIZARD_CANCELLED;
        // The container object must know the path before Close() writes. The document keeps it
        // too, so a second try after a failed save does not ask again.
        m_doc.m_kapsel.SetPath(path.GetText());
        m_doc.m_containerPath = path;
    }
    // 5. Write and close.
    const CTextBuf path = m_doc.m_containerPath;
    const int target = m_nTarget;
    // Close() empties m_containerPath through Forget(), which is why the path was copied before;
    // the message and m_lastSaved still need it.
    const uint32_t rc = m_doc.Close();
    if (rc == WIZARD_OK)
        m_lastSaved = path;
    if (rc == WIZARD_OK && how != SAVE_MAIL)
        m_doc.m_pSupport->MessageBox(
            m_doc.Text(target == WIZARDTARGET_CARRIER ? IDS_WIZARD_SAVEDCARRIER : IDS_WIZARD_SAVEDFILE,
                       ToNativePath(path).GetText())
                .GetText(),
            "");
    // Tests the state and not rc, because Close() may report an error from the end of the session
    // when the container is already forgotten.
    if (m_doc.m_nState == WIZARDSTATE_NONE)
        m_nTarget = WIZARDTARGET_NONE;
    UpdateState();
    return rc;
}

void CManagerDialog::Mail()
{
    if (m_doc.m_nState == WIZARDSTATE_NONE)
        return;
    const CTextBuf name = m_doc.Name().IsEmpty() ? m_doc.Text(IDS_WIZARD_STATUS_NEW) : m_doc.Name();
    if (m_doc.m_pSupport->Question(m_doc.Text(IDS_WIZARD_MAILASK, name.GetText()).GetText(), 1, "") != 1)
        return;
    m_doc.m_pSupport->MessageBox(m_doc.Text(IDS_WIZARD_MAILNOTE).GetText(), kMailName);
    // Cleared so that the path sent below can only come from the save that follows, not from an
    // earlier one.
    m_lastSaved = "";
    uint32_t rc = SaveOrClose(SAVE_MAIL);
    if (rc == WIZARD_CANCELLED)
        return;
    // The mail goes out after the container has been written and closed, so the file attached is
    // the finished one.
    if (rc == WIZARD_OK)
        rc = SendFileByMail(m_lastSaved);
    if (rc != WIZARD_OK && rc != MAIL_CANCELLED)
        m_doc.m_pSupport->ShowMessage(m_doc.Text(IDS_WIZARD_MAILFAILED).GetText(),
                                      static_cast<int32_t>(rc));
}

void CManagerDialog::ChangePassword()
{
    if (m_doc.m_nState != WIZARDSTATE_OPENED)
        return;
    CTextBuf current("");
    // The password in force comes from the container object. If there is none, the question for
    // the old one is skipped.
    m_doc.m_kapsel.GetPassword(current);
    if (!current.IsEmpty()) {
        CTextBuf given("");
        m_doc.m_pPhrasebox->AskPassword(m_doc.Text(IDS_WIZARD_OLDPASSWORD).GetText(), 0, given);
        if (given.IsEmpty()) {
            WipeText(current);
            return;
        }
        // The result is kept in a flag so that both texts can be wiped before the branch,
        // whichever way it goes.
        const bool same = SameText(given, current);
        WipeText(given);
        WipeText(current);
        if (!same) {
            m_doc.m_pSupport->MessageBox(m_doc.Text(IDS_WIZARD_WRONGPASSWORD).GetText(), "");
            return;
        }
    }
    CTextBuf fresh("");
    m_doc.m_pPhrasebox->AskNewPassword(m_doc.Text(IDS_WIZARD_CHANGEDPROMPT).GetText(), 0, fresh);
    if (fresh.IsEmpty())
        return;
    // The container object and the document's copy must change together; an empty answer above has
    // already left both as they were.
    m_doc.m_kapsel.SetPassword(fresh.GetText());
    AssignSecret(m_doc.m_password, fresh);
    WipeText(fresh);
    m_doc.m_pSupport->MessageBox(m_doc.Text(IDS_WIZARD_PASSWORDCHANGED).GetText(), "");
}

void CManagerDialog::Help()
{
    m_doc.m_pSupport->ShowHelp(kHelpTopic, "Wizard");
}

void CManagerDialog::Drop(HDROP drop)
{
    CTextBufArray paths;
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH * 2] = {0};
        if (::DragQueryFileA(drop, i, name, sizeof name - 1) > 0)
            paths.Add(ToInternalPath(CTextBuf(name)));
    }
    ::DragFinish(drop);
    // Tested only after DragFinish(), so the system's drop data is freed even when the drop is
    // refused. A drop does not pass through RunCommand() and needs its own busy test.
    if (m_bBusy || m_bEnding || m_doc.m_nState == WIZARDSTATE_NONE || paths.GetCount() == 0)
        return;
    m_bBusy = true;
    m_list.CopyIntoFolder(paths, GetHandle());
    m_bBusy = false;
    UpdateState();
}

void CManagerDialog::Navigate(int index)
{
    // A negative index means that no item was hit or has the focus. The busy flag is set here
    // because double click and Enter do not come through RunCommand().
    if (m_bBusy || index < 0)
        return;
    m_bBusy = true;
    m_list.Navigate(index, *m_doc.m_pSupport);
    m_bBusy = false;
    UpdateState();
}

BOOL CManagerDialog::OnCommand(int id, int notifyCode, HWND control)
{
    (void)notifyCode;
    (void)control;
    // A dialog sends IDOK for the Enter key. It is used up here in any case, so that Enter never
    // closes the window.
    if (id == IDOK) {
        // Enter in the list opens the selected item.
        if (::GetFocus() == m_list.GetHandle())
            Navigate(m_list.GetFocusItem());
        return TRUE;
    }
    RunCommand(id);
    return TRUE;
}

BOOL CManagerDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
    switch (message) {
    case WM_WIZARD_START:
        // The system shows a dialog once its queue is empty; the start mode
        // runs in front of the user, so the window shows first.
        if (!::IsWindowVisible(GetHandle()))
            ::ShowWindow(GetHandle(), SW_SHOW);
        // May already have ended the dialog; the window itself still exists at this point, so the
        // refresh after it can run.
        RunStartMode();
        UpdateState();
        *result = 0;
        return TRUE;
    case WM_SIZE:
        Layout();
        // FALSE leaves the message to the dialog's own handling as well.
        return FALSE;
    case WM_DROPFILES:
        Drop(reinterpret_cast<HDROP>(wParam));
        *result = 0;
        return TRUE;
    case WM_HELP:
        Help();
        *result = TRUE;
        return TRUE;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == m_list.GetHandle() && !m_bBusy) {
            // The coordinates are signed: on a monitor left of the main one the low word 0xFFF6
            // means -10, not 65526.
            POINT screen = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            LVHITTESTINFO hit;
            ZeroMemory(&hit, sizeof hit);
            hit.pt = screen;
            ::ScreenToClient(m_list.GetHandle(), &hit.pt);
            const int item = static_cast<int>(
                ::SendMessageA(m_list.GetHandle(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
            // The hit test gives -1 beside the items, and no menu appears there.
            if (item >= 0) {
                m_bBusy = true;
                m_list.ShowContextMenu(GetHandle(), screen);
                m_bBusy = false;
                UpdateState();
            }
            *result = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Comes before the test for the list, because this request is sent by the toolbar's
        // tooltip window. There idFrom is the command id of the button under the mouse.
        if (header->code == TTN_GETDISPINFOA) {
            NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            for (const ToolButton& b : kButtons)
                if (b.id && static_cast<UINT_PTR>(b.id) == header->idFrom) {
                    const CTextBuf tip = m_doc.Text(b.tip);
                    // The tip is copied into the structure's own buffer, since the local text ends
                    // with the loop body. lstrcpynA cuts a longer tip and terminates it.
                    lstrcpynA(info->szText, tip.GetText() ? tip.GetText() : "", sizeof info->szText);
                    info->lpszText = info->szText;
                }
            *result = 0;
            return TRUE;
        }
        if (header->idFrom != IDC_WIZARD_LIST)
            return FALSE;
        if (header->code == NM_DBLCLK) {
            Navigate(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
            *result = 0;
            return TRUE;
        }
        if (header->code == LVN_KEYDOWN) {
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
            // The keys go through RunCommand(), so they meet the same busy test as menu and
            // toolbar.
            if (key == VK_BACK)
                RunCommand(ID_WIZARD_UP);
            else if (key == VK_INSERT)
                RunCommand(ID_WIZARD_ADDFILES);
            else if (key == VK_DELETE)
                RunCommand(ID_WIZARD_DELETE);
            *result = 0;
            return TRUE;
        }
        return FALSE;
    }
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The least size of the whole window in pixels, frame and menu included.
        info->ptMinTrackSize.x = 320;
        info->ptMinTrackSize.y = 200;
        *result = 0;
        return TRUE;
    }
    default:
        return FALSE;
    }
}
