// The password generator wizard (see passwordgenerateuiobject.h).
#include "security/entropia/passwordgenerateuiobject.h"

#include <cstdio>
#include <cstring>

#include "common/langres.h"
#include "common/memtools.h"
#include "security/entropia/entropiares.h"

namespace {

const char kCaption[] = "<PasswordGenrateUI Wizard>";
const char kHelpTopic[] = "IDH_PASSWORDGENERATE";

// Overwrites a secret text before it is dropped.
void WipeText(CTextBuf& text)
{
    // The whole capacity is overwritten, not just the current text, so that leftovers behind the
    // terminating zero go too.
    if (text.GetText() && text.GetCapacity() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetCapacity()));
    text = "";
}

void WipeValue(CParamValue& value)
{
    // The bytes are overwritten in place before Init drops them; the cast is needed because
    // GetData gives read-only access.
    if (value.GetData() && value.GetLength() > 0)
        WipeMemory(const_cast<uint8_t*>(value.GetData()), value.GetLength());
    value.Init();
}

// A string of the page's language library.
CTextBuf PageString(HMODULE resources, UINT id)
{
    // The zeroed buffer makes a missing string come back as "" instead of stray stack bytes.
    char text[512] = {0};
    ::LoadStringA(resources, id, text, sizeof text);
    return CTextBuf(text);
}

// The code a wizard notification answers through DWLP_MSGRESULT.
BOOL Answer(HWND page, LONG_PTR code, INT_PTR* result)
{
    ::SetWindowLongPtrA(page, DWLP_MSGRESULT, code);
    *result = TRUE;
    return TRUE;
}

// The sheet's notification of code to page, or NULL.
const NMHDR* SheetNotification(HWND page, UINT message, LPARAM lParam, UINT code)
{
    if (message != WM_NOTIFY)
        return nullptr;
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Child controls send WM_NOTIFY to the page as well, so the sender must be the sheet, which is
    // the page's parent.
    return header && header->code == code && header->hwndFrom == ::GetParent(page) ? header
                                                                                     : nullptr;
}

} // namespace

// ---- CGeneratePasswordRulesPropertyPage -------------------------------------------

CGeneratePasswordRulesPropertyPage::CGeneratePasswordRulesPropertyPage(
    HMODULE resources, CGeneratePasswordPropertySheet* wizard)
    : CPropertyPage(resources, IDD_GENERATE_RULES),
      m_policy(RulesPolicy(GENERATE_LENGTH_START, true, true, true, true)), m_nStrength(0),
      m_pWizard(wizard), m_bUpdating(false)
{
}

BOOL CGeneratePasswordRulesPropertyPage::OnInitDialog()
{
    // Filling the length field raises EN_CHANGE. With the flag set OnCommand ignores it; otherwise
    // the rules would be rated while the check boxes are still unset.
    m_bUpdating = true;
    HWND spin = GetItem(IDC_GENERATE_LENGTHSPIN);
    ::SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetItem(IDC_GENERATE_LENGTH)), 0);
    ::SendMessageA(spin, UDM_SETRANGE32, 0, GENERATE_LENGTH_MAX);
    ::SendMessageA(GetItem(IDC_GENERATE_STRENGTHBAR), PBM_SETRANGE32, 0, GENERATE_STRENGTH_MAX);
    char length[16];
    std::snprintf(length, sizeof length, "%u", static_cast<unsigned>(GENERATE_LENGTH_START));
    SetItemText(IDC_GENERATE_LENGTH, length);
    ::SendMessageA(spin, UDM_SETPOS32, 0, GENERATE_LENGTH_START);
    for (int id : {IDC_GENERATE_LOWER, IDC_GENERATE_UPPER, IDC_GENERATE_DIGITS, IDC_GENERATE_SPECIALS})
        SetCheck(id, true);
    m_bUpdating = false;
    // The one rating for all the starting values, made once every control is filled.
    UpdateStrength();
    return TRUE;
}

// Runs at every change of a control and again when Next is pressed. It leaves m_policy and
// m_nStrength matching the controls, and MakePassword and OnSetActive rely on both.
void CGeneratePasswordRulesPropertyPage::UpdateStrength()
{
    const CString text = GetItemText(IDC_GENERATE_LENGTH);
    const uint32_t length = ParseRuleLength(text.GetString());
    // The field is rewritten only when its text differs from the number used: "150" becomes "100"
    // and "12abc" becomes "12". Ordinary typing is left alone, so the caret does not jump, and an
    // emptied field stays empty but counts as length 0.
    if (!RuleLengthIsShown(text.GetString(), length)) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%u", static_cast<unsigned>(length));
        // SetItemText raises EN_CHANGE again; the flag keeps that from re-entering this method.
        // The selection call then puts the caret behind the last digit.
        m_bUpdating = true;
        SetItemText(IDC_GENERATE_LENGTH, shown);
        ::SendMessageA(GetItem(IDC_GENERATE_LENGTH), EM_SETSEL, 0x7FFF, 0x7FFF);
        m_bUpdating = false;
    }
    m_policy = RulesPolicy(length, IsChecked(IDC_GENERATE_LOWER), IsChecked(IDC_GENERATE_UPPER),
                           IsChecked(IDC_GENERATE_DIGITS), IsChecked(IDC_GENERATE_SPECIALS));
    // Without a helper the strength is 0, which also turns Next off below.
    m_nStrength = m_pWizard->m_pHelper ? m_pWizard->m_pHelper->PolicyStrength(&m_policy) : 0;

    // Only the bar is capped: a strength of 200 fills it at 128, while the text still says 200.
    const uint32_t bar = m_nStrength > GENERATE_STRENGTH_MAX ? GENERATE_STRENGTH_MAX : m_nStrength;
    ::SendMessageA(GetItem(IDC_GENERATE_STRENGTHBAR), PBM_SETPOS, bar, 0);
    char bits[16];
    std::snprintf(bits, sizeof bits, "%u", static_cast<unsigned>(m_nStrength));
    // The language text is not a format: only its place holder is replaced.
    CTextBuf line = PageString(GetResources(), IDS_GENERATE_STRENGTH).ReplaceText("%u", bits);
    SetItemText(IDC_GENERATE_STRENGTHTEXT, line.GetText());
    m_pWizard->SetButtons(m_nStrength > 0 ? PSWIZB_NEXT : 0);
}

BOOL CGeneratePasswordRulesPropertyPage::OnCommand(int id, int notifyCode, HWND)
{
    switch (id) {
    case IDC_GENERATE_LENGTH:
        // Changes are skipped while the code itself writes the field and while the page has no
        // window handle yet.
        if (notifyCode == EN_CHANGE && !m_bUpdating && GetHandle())
            UpdateStrength();
        return TRUE;
    case IDC_GENERATE_LOWER:
    case IDC_GENERATE_UPPER:
    case IDC_GENERATE_DIGITS:
    case IDC_GENERATE_SPECIALS:
        if (notifyCode == BN_CLICKED)
            UpdateStrength();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CGeneratePasswordRulesPropertyPage::OnSetActive()
{
    // Coming back from the result page sets the buttons anew, because that page had replaced Next
    // with Finish. The stored strength is still valid, so nothing is rated again.
    m_pWizard->SetButtons(m_nStrength > 0 ? PSWIZB_NEXT : 0);
    return TRUE;
}

void CGeneratePasswordRulesPropertyPage::OnReset() { m_pWizard->ClearResult(); }

// The steps run in a fixed order: rate, reseed, draw, generate, and only then replace the result.
// A failure at any step therefore leaves an earlier password in place.
bool CGeneratePasswordRulesPropertyPage::MakePassword()
{
    // Reads the controls once more, so that the policy used is the one on screen at the moment of
    // the press.
    UpdateStrength();
    if (m_nStrength == 0 || !m_pWizard->m_pPool || !m_pWizard->m_pHelper)
        return false;
    // The mouse dialog has no owner: the wizard takes no clicks meanwhile,
    // so that it is neither closed nor asked again while the dialog runs.
    HWND sheet = ::GetParent(GetHandle());
    ::EnableWindow(sheet, FALSE);
    // Returns only when the mouse dialog has closed. The sheet is enabled again before the result
    // is looked at, so that a cancelled dialog does not leave the wizard locked.
    const uint32_t reseeded = m_pWizard->m_pPool->Reseed(ENTROPIA_MODE_MOUSE);
    ::EnableWindow(sheet, TRUE);
    ::SetActiveWindow(sheet);
    if (reseeded != 0)
        return false;

    CParamValue bytes;
    // One random byte per character; RulesPolicy keeps the length at 100 or less, so the cast
    // loses nothing.
    const int32_t count = static_cast<int32_t>(m_policy.length);
    // Too few bytes count as a failure even when the call reports success, since the helper needs
    // a byte for each character.
    if (m_pWizard->m_pPool->GetBytes(bytes, count) != 0 ||
        bytes.GetLength() < static_cast<uint32_t>(count)) {
        WipeValue(bytes);
        return false;
    }
    CTextBuf password;
    const uint32_t made = m_pWizard->m_pHelper->Generate(&m_policy, bytes, password);
    // Wiped before the outcome is checked, so that success and failure both leave no random bytes
    // behind.
    WipeValue(bytes);
    if (made != 0) {
        WipeText(password);
        return false;
    }
    m_pWizard->ClearResult();
    m_pWizard->m_strResult = password;
    WipeText(password);
    return true;
}

BOOL CGeneratePasswordRulesPropertyPage::OnMessage(UINT message, WPARAM, LPARAM lParam,
                                                   INT_PTR* result)
{
    // Next: every press makes a new password; a failure keeps this page.
    if (SheetNotification(GetHandle(), message, lParam, PSN_WIZNEXT))
        return Answer(GetHandle(), MakePassword() ? 0 : -1, result);
    return FALSE;
}

// ---- CGeneratePasswordShowPropertyPage --------------------------------------------

CGeneratePasswordShowPropertyPage::CGeneratePasswordShowPropertyPage(
    HMODULE resources, CGeneratePasswordPropertySheet* wizard)
    : CPropertyPage(resources, IDD_GENERATE_SHOW), m_pWizard(wizard)
{
}

// Character 0 makes the edit control show plain text. The control does not redraw by itself when
// the character changes, hence the forced repaint.
void CGeneratePasswordShowPropertyPage::SetHidden(bool hidden)
{
    HWND edit = GetItem(IDC_GENERATE_PASSWORD);
    ::SendMessageA(edit, EM_SETPASSWORDCHAR, hidden ? '*' : 0, 0);
    ::InvalidateRect(edit, nullptr, TRUE);
    ::UpdateWindow(edit);
}

BOOL CGeneratePasswordShowPropertyPage::OnInitDialog()
{
    SetHidden(true);
    return TRUE;
}

// Runs each time the page comes up, not just the first time, so a password made after Back and
// Next replaces the one shown before.
BOOL CGeneratePasswordShowPropertyPage::OnSetActive()
{
    m_pWizard->SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
    // Every new password starts hidden.
    SetHidden(true);
    // Filled in only after hiding, so that a new password is never painted in the clear.
    SetItemText(IDC_GENERATE_PASSWORD, m_pWizard->m_strResult.GetText());
    return TRUE;
}

BOOL CGeneratePasswordShowPropertyPage::OnCommand(int id, int notifyCode, HWND)
{
    if (id != IDC_GENERATE_SHOWHIDE || notifyCode != BN_CLICKED)
        return FALSE;
    // The edit control itself holds the state: a password character other than 0 means hidden. No
    // separate flag has to be kept in step.
    const bool hidden = ::SendMessageA(GetItem(IDC_GENERATE_PASSWORD), EM_GETPASSWORDCHAR, 0, 0) != 0;
    SetHidden(!hidden);
    return TRUE;
}

void CGeneratePasswordShowPropertyPage::OnReset() { m_pWizard->ClearResult(); }

// The edit control has its own copy of the password, which ClearResult does not reach, so it is
// emptied before the window goes.
void CGeneratePasswordShowPropertyPage::OnDestroy() { SetItemText(IDC_GENERATE_PASSWORD, ""); }

BOOL CGeneratePasswordShowPropertyPage::OnMessage(UINT message, WPARAM, LPARAM lParam,
                                                  INT_PTR* result)
{
    if (SheetNotification(GetHandle(), message, lParam, PSN_WIZFINISH)) {
        // Set before the sheet closes, because Run reads it once DoModal has returned. The answer
        // 0 lets the wizard end.
        m_pWizard->m_bFinished = true;
        return Answer(GetHandle(), 0, result);
    }
    return FALSE;
}

// ---- CGeneratePasswordPropertySheet ------------------------------------------------

CGeneratePasswordPropertySheet::CGeneratePasswordPropertySheet(HMODULE resources,
                                                               CPasswordHelperClient* helper,
                                                               CEntropiaClient* pool,
                                                               CGroundworkClient* support,
                                                               HWND owner)
    : m_strResult(""), m_bFinished(false), m_pHelper(helper), m_pPool(pool), m_pSupport(support),
      m_rules(resources, this), m_show(resources, this)
{
    Construct(kCaption, owner, 0);
    // A wizard's title bar shows the current page's title: both pages carry
    // the wizard's.
    m_rules.SetTitle(kCaption);
    m_show.SetTitle(kCaption);
    // The order of adding is the order of the pages: Next leads from the rules to the result.
    AddPage(ExtPageRecord{&m_rules, nullptr, nullptr, 0});
    AddPage(ExtPageRecord{&m_show, nullptr, nullptr, 0});
    m_psh.dwFlags |= PSH_WIZARD;
}

CGeneratePasswordPropertySheet::~CGeneratePasswordPropertySheet()
{
    ClearResult();
    // The pages are members and are destroyed before the base class, so they are taken out of the
    // sheet first; its list must not point to dead pages.
    RemovePage(&m_show);
    RemovePage(&m_rules);
}

void CGeneratePasswordPropertySheet::WinHelp(DWORD_PTR, UINT)
{
    if (!m_bNoHelp && m_pSupport)
        m_pSupport->ShowHelp(kHelpTopic, "");
}

void CGeneratePasswordPropertySheet::SetButtons(DWORD buttons)
{
    // Does nothing without a window. A call that comes too early is made good by OnSetActive,
    // which sets the buttons again.
    if (GetHandle())
        ::SendMessageA(GetHandle(), PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(buttons));
}

void CGeneratePasswordPropertySheet::ClearResult() { WipeText(m_strResult); }

// ---- CPasswordGenerateUIObject -----------------------------------------------------

uint32_t CPasswordGenerateUIObject::Init()
{
    // Comes first because both pages and the strength text are loaded from this library.
    m_hLanguageLibrary = LoadModuleResDll("Entropia", 0);
    if (!m_hLanguageLibrary)
        return MODRESULT_NORESDLL;
    HCURSOR before = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514))); // IDC_WAIT
    // Creation stops at the first client that fails. Exit then releases all three, including those
    // never created.
    const bool made = m_helper.Create(&m_storedBlock) && m_pool.Create(&m_storedBlock) &&
                      m_support.Create(&m_storedBlock);
    ::SetCursor(before);
    if (!made) {
        Exit();
        return MODRESULT_NOMODULE;
    }
    return MODRESULT_OK;
}

void CPasswordGenerateUIObject::Exit()
{
    m_helper.Release();
    m_pool.Release();
    m_support.Release();
}

uint32_t CPasswordGenerateUIObject::Run()
{
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(m_storedBlock.m_hOwner));
    // An owner window that has since been closed is dropped, and the wizard runs without one.
    if (owner && !::IsWindow(owner))
        owner = nullptr;
    // Declared outside the block so that it outlives the sheet, whose destructor wipes its own
    // copy at the closing brace.
    CTextBuf password("");
    {
        CGeneratePasswordPropertySheet sheet(m_hLanguageLibrary, &m_helper, &m_pool, &m_support,
                                             owner);
        sheet.DoModal();
        // Only Finish hands the password out; Cancel and the close box give "".
        if (sheet.m_bFinished)
            password = sheet.m_strResult;
    }
    // The key is set after a cancel too, with "", and the command still returns MODRESULT_OK;
    // callers tell a cancel by the empty text.
    m_results.SetString(PASSWORDGENERATEUIKEY_PASSWORD, password.GetText());
    WipeText(password);
    return MODRESULT_OK;
}

uint32_t CPasswordGenerateUIObject::OnCommand(uint32_t command, uint32_t, CParamList*)
{
    switch (command) {
    case APICMD_INIT:
        return Init();
    case APICMD_EXIT:
        Exit();
        return MODRESULT_OK;
    case PASSWORDGENERATEUICMD_RUN:
        return Run();
    default:
        // Unknown commands do nothing and count as success.
        return MODRESULT_OK;
    }
}
