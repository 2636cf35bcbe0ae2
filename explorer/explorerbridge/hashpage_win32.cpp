// The hash page (see hashpage.h).
#include "explorer/explorerbridge/hashpage.h"

#include <cstring>

#include <shellapi.h>
#include <unknwn.h>

#include "common/filetools.h"
#include "common/protocol/cipher.h"
#include "explorer/explorerbridge/explorerbridgeres.h"
#include "platform/dialog.h"

namespace {

// DisplayProc finds the page of a display through this window property, so subclassing, lookup and
// unsubclassing must all use the same name.
const char kDisplayProperty[] = "VxHashDisplay";
const int kDigestBytes = 20;
const int kLineBytes = 10;

// The page's form of a path: an existing file as it is, an existing folder
// with its trailing '/', anything else "".
CTextBuf NormalisedItem(const CTextBuf& path)
{
    if (path.IsEmpty())
        return CTextBuf("");
    // The slash comes off first, so a path is tried as a file in its bare form however it was
    // written: "C:/a/" is tested as the file "C:/a", then as the folder "C:/a/".
    const CTextBuf bare = StripTrailingSlash(path);
    if (FileExists(bare))
        return bare;
    const CTextBuf folder = EnsureTrailingSlash(bare);
    if (FolderExists(folder))
        return folder;
    return CTextBuf("");
}

// The buffer starts zeroed, so a missing library or string gives an empty text instead of a
// failure. LoadStringA cuts a text at 2047 characters.
CTextBuf StringOf(HMODULE resources, unsigned id)
{
    char text[2048] = {0};
    if (resources)
        ::LoadStringA(resources, id, text, sizeof text);
    return CTextBuf(text);
}

} // namespace

// ---- CShellPropertyPage -------------------------------------------------------------

CShellPropertyPage::CShellPropertyPage(HMODULE resources, UINT templateId)
    : CPropertyPage(resources, templateId), m_pHeld(nullptr), m_bOut(false)
{
    // The page has no help of its own to offer in another program's sheet.
    m_psp.dwFlags &= ~static_cast<DWORD>(PSP_HASHELP);
}

CShellPropertyPage::~CShellPropertyPage()
{
    // A page destroyed with its system page still out (its owner going
    // first) lets go of its reference here.
    IUnknown* held = m_pHeld;
    // Cleared before the call, so that nothing run by Release finds the reference still here and
    // gives it back a second time.
    m_pHeld = nullptr;
    if (held)
        held->Release();
}

HPROPSHEETPAGE CShellPropertyPage::CreateShellPage()
{
    // Only a handle that exists can bring the release notification that clears the flag. Setting
    // it after a failed creation would leave the page counted as out for good.
    HPROPSHEETPAGE page = MakeHandle(&ShellPageCallback);
    if (page)
        m_bOut = true;
    return page;
}

void CShellPropertyPage::HoldObject(IUnknown* object)
{
    // The new object gains its reference before the old one loses its own. Handing in the object
    // already held therefore never takes its count to zero in between.
    if (object)
        object->AddRef();
    IUnknown* old = m_pHeld;
    m_pHeld = object;
    if (old)
        old->Release();
}

void CShellPropertyPage::OnShellRelease() {}

UINT CALLBACK CShellPropertyPage::ShellPageCallback(HWND, UINT message, PROPSHEETPAGEA* record)
{
    // The class library keeps no page callback of its own: creation is
    // always allowed.
    if (message != PSPCB_RELEASE || !record)
        return 1;
    // The system page's lParam carries the page object, read here as a CShellPropertyPage pointer.
    CShellPropertyPage* self = reinterpret_cast<CShellPropertyPage*>(record->lParam);
    if (!self)
        return 0;
    // The hook runs while the held object is still referenced, so an override can rely on its
    // owner. The flag and the pointer are then cleared before the release, because the page may
    // not exist afterwards.
    self->OnShellRelease();
    self->m_bOut = false;
    IUnknown* held = self->m_pHeld;
    self->m_pHeld = nullptr;
    // The last reference may take the page's owner, and the page, with it:
    // nothing of the page is touched after this.
    if (held)
        held->Release();
    return 0;
}

// ---- CVerdanixFilePropertyPage -------------------------------------------------------

CVerdanixFilePropertyPage::CVerdanixFilePropertyPage()
    : CShellPropertyPage(nullptr, IDD_HASH_PAGE), m_pSupport(nullptr), m_pHash(nullptr),
      m_block(), m_hDisplay(nullptr), m_pfnDisplayProc(nullptr), m_itemPath(""),
      m_bItemIsFolder(false), m_bFolderPending(false), m_bDigestShown(false)
{
}

// OnDestroy releases the sink too; doing it here covers a page that goes without an OnDestroy.
CVerdanixFilePropertyPage::~CVerdanixFilePropertyPage() { m_progress.Release(); }

void CVerdanixFilePropertyPage::Setup(HMODULE resources, CGroundworkClient* support,
                                      CHashClient* hash, const ClientBlock& block,
                                      const CTextBufArray& paths)
{
    // The constructor had no language library to give, so the page is constructed again with the
    // real one; this has to happen before CreateShellPage. The two clients are only borrowed and
    // must outlive the page's use of them, while the paths are copied.
    Construct(resources, IDD_HASH_PAGE);
    m_pSupport = support;
    m_pHash = hash;
    m_block = block;
    m_paths.Copy(paths);
}

// Digest, Say and the question use the client pointers unchecked. OnInitDialog, OnDoubleClick and
// DisplayProc ask here first.
bool CVerdanixFilePropertyPage::HasClients() const
{
    return m_pSupport && m_pSupport->IsConnected() && m_pHash && m_pHash->IsConnected();
}

CTextBuf CVerdanixFilePropertyPage::FormatDigest(const CParamValue& digest)
{
    // Too short a value gives an empty text; bytes past the twentieth are ignored.
    const uint8_t* bytes = digest.GetData();
    if (!bytes || digest.GetLength() < static_cast<uint32_t>(kDigestBytes))
        return CTextBuf("");
    CTextBuf text("");
    for (int i = 0; i < kDigestBytes; ++i) {
        // The line break replaces the blank before byte 10, so neither line ends in a blank.
        if (i == kLineBytes)
            text += "\r\n";
        else if (i > 0)
            text += ' ';
        CTextBuf hex;
        hex.Format("%02X", bytes[i]);
        text += hex;
    }
    return text;
}

CTextBuf CVerdanixFilePropertyPage::ErrorLine(uint32_t code)
{
    CTextBuf line = StringOf(GetResources(), IDS_HASH_MISSING);
    line += " Error ";
    line = line + code;
    return line;
}

BOOL CVerdanixFilePropertyPage::OnInitDialog()
{
    m_caption = StringOf(GetResources(), IDS_BRIDGE_CAPTION);
    m_hDisplay = GetItem(IDC_HASH_DIGEST);
    // The control's former procedure is kept: DisplayProc passes on to it what it does not handle,
    // and OnDestroy puts it back.
    m_pfnDisplayProc =
        m_hDisplay ? SubclassControl(m_hDisplay, kDisplayProperty, this, &DisplayProc) : nullptr;
    // Without this the shell sends the display no WM_DROPFILES.
    if (m_hDisplay)
        ::DragAcceptFiles(m_hDisplay, TRUE);

    // Without the progress window the digest is computed without one.
    m_progress.Setup(&m_block, 0, StringOf(GetResources(), IDS_HASH_PROGRESS).GetText());

    // State of an earlier showing is cleared, so that no drop is compared with an old digest.
    m_itemPath = "";
    m_bItemIsFolder = false;
    m_bFolderPending = false;
    m_bDigestShown = false;
    m_digest.FreeData();
    if (HasClients()) {
        // With several items m_itemPath stays empty and no digest counts as shown, so dropping one
        // existing item ends in OnDrop's "not yet" message.
        if (m_paths.GetCount() > 1) {
            SetItemText(IDC_HASH_DIGEST, StringOf(GetResources(), IDS_HASH_SEVERAL).GetText());
        } else if (m_paths.GetCount() == 1) {
            const CTextBuf item = NormalisedItem(*m_paths.ElementAt(0));
            if (item.IsEmpty()) {
                SetItemText(IDC_HASH_DIGEST, StringOf(GetResources(), IDS_HASH_MISSING).GetText());
            } else if (IsFolderPath(item)) {
                m_itemPath = item;
                m_bItemIsFolder = true;
                // A folder is not hashed while the page opens, since that may take long; the flag
                // lets a double-click start it.
                m_bFolderPending = true;
                SetItemText(IDC_HASH_DIGEST, StringOf(GetResources(), IDS_HASH_FOLDER).GetText());
            } else {
                m_itemPath = item;
                ComputeAndShow();
            }
        }
    }
    return CPropertyPage::OnInitDialog();
}

// Once m_hDisplay is cleared, DisplayProc no longer accepts the page for that window.
void CVerdanixFilePropertyPage::OnDestroy()
{
    if (m_hDisplay && m_pfnDisplayProc)
        UnsubclassControl(m_hDisplay, kDisplayProperty, &DisplayProc, m_pfnDisplayProc);
    m_hDisplay = nullptr;
    m_pfnDisplayProc = nullptr;
    m_progress.Release();
}

uint32_t CVerdanixFilePropertyPage::Digest(const CTextBuf& path, CParamValue& out)
{
    return m_pHash->HashPath(path.GetText(), 0, out, m_progress.Record());
}

void CVerdanixFilePropertyPage::ComputeAndShow()
{
    // The result goes into a local value first. On failure the members stay as they were, so a
    // pending folder can be tried again with another double-click.
    CParamValue digest;
    const uint32_t rc = Digest(m_itemPath, digest);
    if (rc != 0 || digest.GetLength() != static_cast<uint32_t>(kDigestBytes)) {
        // A result code of 0 with a digest of the wrong length is shown as CLIENT_CALLFAILED, so
        // the error line never reports code 0.
        SetItemText(IDC_HASH_DIGEST, ErrorLine(rc != 0 ? rc : CLIENT_CALLFAILED).GetText());
        return;
    }
    m_digest.Copy(digest);
    m_bFolderPending = false;
    m_bDigestShown = true;
    SetItemText(IDC_HASH_DIGEST, FormatDigest(m_digest).GetText());
}

void CVerdanixFilePropertyPage::Say(const CTextBuf& text) { m_pSupport->MessageBox(text.GetText(), nullptr); }

void CVerdanixFilePropertyPage::SayString(unsigned id) { Say(StringOf(GetResources(), id)); }

void CVerdanixFilePropertyPage::OnDoubleClick()
{
    if (!HasClients() || !m_bFolderPending)
        return;
    // Only the answer 1 computes; with any other the folder stays pending.
    if (m_pSupport->Question(StringOf(GetResources(), IDS_HASH_ASKFOLDER).GetText(), 1, nullptr) != 1)
        return;
    ComputeAndShow();
}

void CVerdanixFilePropertyPage::OnDrop(HDROP drop)
{
    // The index 0xFFFFFFFF asks for the number of names. The name is copied out before DragFinish,
    // which frees the drop's memory.
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    CTextBuf name("");
    if (count == 1) {
        char buffer[MAX_PATH + 1] = {0};
        ::DragQueryFileA(drop, 0, buffer, sizeof buffer);
        name = buffer;
    }
    ::DragFinish(drop);
    if (count != 1) {
        SayString(IDS_HASH_DROPSEVERAL);
        return;
    }
    // The shell's name is brought into the form of m_itemPath, with '/' between parts and at the
    // end of a folder, so that the two can be compared as texts.
    const CTextBuf dropped = NormalisedItem(ToInternalPath(name));
    // An item that is neither file nor folder cannot be compared: it is
    // reported, never taken for a digest.
    if (dropped.IsEmpty()) {
        SayString(IDS_HASH_MISSING);
        return;
    }
    const bool droppedFolder = IsFolderPath(dropped) != 0;
    // This test comes before those for kind and digest, so a folder dropped on its own page is
    // named as the same item even before its digest exists.
    if (!m_itemPath.IsEmpty() && dropped.CompareNoCase(m_itemPath.GetText()) == 0) {
        SayString(IDS_HASH_SAMEITEM);
        return;
    }
    if (!m_itemPath.IsEmpty() && !m_bItemIsFolder && droppedFolder) {
        SayString(IDS_HASH_FOLDERONFILE);
        return;
    }
    if (!m_itemPath.IsEmpty() && m_bItemIsFolder && !droppedFolder) {
        SayString(IDS_HASH_FILEONFOLDER);
        return;
    }
    if (!m_bDigestShown) {
        SayString(IDS_HASH_NOTYET);
        return;
    }
    CParamValue other;
    const uint32_t rc = Digest(dropped, other);
    if (rc != 0 || other.GetLength() != static_cast<uint32_t>(kDigestBytes)) {
        Say(ErrorLine(rc != 0 ? rc : CLIENT_CALLFAILED));
        return;
    }
    // Both values hold 20 bytes here: the other was checked just above, and m_bDigestShown is set
    // only after ComputeAndShow made the same check.
    const bool equal = std::memcmp(other.GetData(), m_digest.GetData(), kDigestBytes) == 0;
    CTextBuf text;
    text.Format(StringOf(GetResources(), equal ? IDS_HASH_EQUAL : IDS_HASH_DIFFERENT).GetText(),
                ToNativePath(m_itemPath).GetText(), ToNativePath(dropped).GetText());
    Say(text);
}

LRESULT CALLBACK CVerdanixFilePropertyPage::DisplayProc(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam)
{
    // Without the page the control's former procedure is not known, so the message goes to the
    // system's default handling.
    auto* self = static_cast<CVerdanixFilePropertyPage*>(::GetPropA(window, kDisplayProperty));
    if (!self || self->m_hDisplay != window)
        return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DROPFILES:
        if (!self->HasClients())
            break; // the control's own handling
        self->OnDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        // Once the digest is shown, a double-click goes to the control's own handling again.
        if (self->HasClients() && self->m_bFolderPending) {
            self->OnDoubleClick();
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Focus from the dialog manager leaves the digest unselected: the
        // page opens with the display focused, and a selected digest reads
        // as something the user did.
        return ::CallWindowProcA(self->m_pfnDisplayProc, window, message, wParam, lParam) &
               ~static_cast<LRESULT>(DLGC_HASSETSEL);
    default:
        break;
    }
    return ::CallWindowProcA(self->m_pfnDisplayProc, window, message, wParam, lParam);
}
