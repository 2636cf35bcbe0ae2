/*
 * Binds to a dialog's edit control, gives it a screen font, lays its text out for a printer and
 * prints it; free functions ask for a file name, write text to a file and fill the clipboard.
 * Printing runs from PrintText through PrintOnDC, which selects the scaled font, then calls
 * LayoutPages and WrapLines. LayoutPages leaves the text, the tab width and the page starts in
 * members that PrintOnDC then reads, so it must run first, on the same device context with the
 * same font selected. SaveOrderIfComplete puts the order checks in front of SaveOrderText.
 */
#include "orders/cartwise/printedit_win32.h"

#include <commdlg.h>
#include <cstring>

#include "orders/cartwise/cartwiseapp_win32.h"
#include "orders/cartwise/cartwiseres.h"
#include "orders/cartwise/orderdef.h"

namespace {

const int kScreenFontHeight = 10;
const char kScreenFontFace[] = "Courier New";

// The edit's default tab stops: every 32 dialog units, 8 average characters.
const int kTabChars = 8;

} // namespace

CPrintEdit::CPrintEdit()
    : m_hWnd(nullptr), m_nTabWidth(0), m_hPrinterFont(nullptr), m_bPrinterFont(false),
      m_hScreenFont(nullptr), m_bScreenFont(false)
{
}

CPrintEdit::~CPrintEdit()
{
    // The object owns both fonts but not the window. The edit is taken off the screen font before
    // that is deleted, and the window may already be gone by then, hence the IsWindow test.
    if (m_hPrinterFont)
        ::DeleteObject(m_hPrinterFont);
    if (m_hScreenFont) {
        if (m_hWnd && ::IsWindow(m_hWnd))
            ::SendMessageA(m_hWnd, WM_SETFONT, 0, FALSE);
        ::DeleteObject(m_hScreenFont);
    }
}

BOOL CPrintEdit::SubclassDlgItem(int id, HWND dialog)
{
    // Only the handle is stored; no window procedure is replaced. A missing control leaves it
    // null, which SetFixedFont and LayoutPages check for.
    m_hWnd = ::GetDlgItem(dialog, id);
    return m_hWnd != nullptr;
}

void CPrintEdit::SetFixedFont()
{
    if (m_bScreenFont || !m_hWnd)
        return;
    LOGFONTA font;
    std::memset(&font, 0, sizeof font);
    // A positive height asks for the cell height, including internal leading; a negative one would
    // mean the character height.
    font.lfHeight = kScreenFontHeight;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    // The form's columns need a fixed pitch: where the face is missing the
    // system is to choose another fixed-pitch face, not a proportional one.
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(font.lfFaceName, kScreenFontFace);
    m_hScreenFont = ::CreateFontIndirectA(&font);
    // Set only on success, so a failed creation is tried again at the next call.
    m_bScreenFont = m_hScreenFont != nullptr;
    if (m_hScreenFont)
        ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hScreenFont), TRUE);
}

bool CPrintEdit::MakePrinterFont(HDC printer)
{
    if (m_bPrinterFont)
        return m_hPrinterFont != nullptr;
    // Set before the attempt, so a failure is remembered too: later calls then return false
    // without trying again.
    m_bPrinterFont = true;
    HFONT own = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    if (!own)
        return false; // the system font: printed with the printer's own
    LOGFONTA font;
    if (!::GetObjectA(own, sizeof font, &font))
        return false;
    HDC screen = ::GetDC(nullptr);
    const int screenX = ::GetDeviceCaps(screen, LOGPIXELSX);
    const int screenY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    // Scales by the ratio of resolutions to keep the physical size: height 10 on a 96 dpi screen
    // becomes 31 at 300 dpi. A width of 0 stays 0, which leaves the choice to the font mapper.
    font.lfHeight = ::MulDiv(font.lfHeight, ::GetDeviceCaps(printer, LOGPIXELSY), screenY);
    font.lfWidth = ::MulDiv(font.lfWidth, ::GetDeviceCaps(printer, LOGPIXELSX), screenX);
    m_hPrinterFont = ::CreateFontIndirectA(&font);
    return m_hPrinterFont != nullptr;
}

// Lines are offsets and lengths into m_strText, not copies, so they hold only while that text is
// unchanged. Offsets strictly increase, which lets PrintOnDC find a page's lines by offset alone.
void CPrintEdit::WrapLines(HDC dc, int width, std::vector<Line>& lines) const
{
    lines.clear();
    const char* text = m_strText.GetString();
    const unsigned length = static_cast<unsigned>(m_strText.GetLength());
    const int tabs = m_nTabWidth > 0 ? m_nTabWidth : 1;
    auto extent = [&](unsigned from, unsigned n) {
        DWORD size = ::GetTabbedTextExtentA(dc, text + from, static_cast<int>(n), 1, &tabs);
        return static_cast<int>(LOWORD(size));
    };
    unsigned start = 0;
    while (start < length) {
        unsigned end = start;
        while (end < length && text[end] != '\r')
            ++end;
        // One source line [start, end), wrapped to the width.
        unsigned from = start;
        // The body runs at least once so that an empty source line still yields a line of length 0
        // and keeps its height on paper.
        do {
            unsigned n = end - from;
            if (n > 0 && extent(from, n) > width) {
                unsigned fit = 1; // at least one character per line
                while (fit < n && extent(from, fit + 1) <= width)
                    ++fit;
                // The search starts at the character just after those that fit, so a word that
                // exactly fills the width stays whole. With room for 5 characters, "aaa bbb ccc"
                // gives fit 5, cut 3, the line "aaa", and goes on at offset 4.
                unsigned cut = fit;
                while (cut > 0 && text[from + cut] != ' ')
                    --cut;
                if (cut > 0 && text[from + cut] == ' ') {
                    lines.push_back({from, cut});
                    from += cut + 1; // the blank at the break goes
                    continue;
                }
                // No usable blank: the word is broken at the width. As fit is at least 1, the loop
                // advances even when one character is too wide.
                lines.push_back({from, fit});
                from += fit;
                continue;
            }
            lines.push_back({from, n});
            from = end;
        } while (from < end);
        start = end;
        if (start < length && text[start] == '\r')
            ++start;
        if (start < length && text[start] == '\n')
            ++start;
    }
}

int CPrintEdit::LayoutPages(HDC dc, const RECT& page)
{
    m_aPageStarts.clear();
    // The text is read afresh for each layout; without a window the text already held is used.
    if (m_hWnd) {
        int n = ::GetWindowTextLengthA(m_hWnd);
        std::vector<char> buffer(static_cast<size_t>(n) + 1);
        ::GetWindowTextA(m_hWnd, buffer.data(), n + 1);
        m_strText = CString(buffer.data());
    }
    TEXTMETRICA metrics;
    ::GetTextMetricsA(dc, &metrics);
    // Must precede WrapLines, which measures with this tab width.
    m_nTabWidth = metrics.tmAveCharWidth * kTabChars;
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    std::vector<Line> lines;
    WrapLines(dc, page.right - page.left, lines);
    int y = page.top;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A page starts when the next line would cross the bottom. With top 0, bottom 100 and line
        // height 40, lines go at 0 and 40; the third would end at 120 and opens a page. Empty text
        // gives no pages.
        if (m_aPageStarts.empty() || (y + lineHeight > page.bottom && y > page.top)) {
            m_aPageStarts.push_back(lines[i].offset);
            y = page.top;
        }
        y += lineHeight;
    }
    return static_cast<int>(m_aPageStarts.size());
}

int CPrintEdit::PrintOnDC(HDC printer, const char* output, int firstPage, int lastPage, HWND mainWindow)
{
    DOCINFOA doc;
    std::memset(&doc, 0, sizeof doc);
    doc.cbSize = sizeof doc;
    doc.lpszDocName = "";
    doc.lpszOutput = output && *output ? output : nullptr;
    if (::StartDocA(printer, &doc) <= 0)
        return -1;
    // Remembers whether the window was enabled, so one that was already disabled stays so
    // afterwards.
    const bool disabled = mainWindow && ::IsWindowEnabled(mainWindow);
    if (disabled)
        ::EnableWindow(mainWindow, FALSE);

    HGDIOBJ oldFont = nullptr;
    // Selected before any measuring, so that wrapping and page breaks match the font that is
    // printed.
    if (MakePrinterFont(printer))
        oldFont = ::SelectObject(printer, m_hPrinterFont);
    // The margins are device pixels inside the printable area; DPtoLP turns the corners into the
    // logical units used for measuring and drawing.
    POINT corners[2] = {{kMarginLeft, kMarginTop},
                        {::GetDeviceCaps(printer, HORZRES) - kMarginRight,
                         ::GetDeviceCaps(printer, VERTRES) - kMarginBottom}};
    ::DPtoLP(printer, corners, 2);
    RECT page = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    const int pages = LayoutPages(printer, page);
    std::vector<Line> lines;
    WrapLines(printer, page.right - page.left, lines);
    TEXTMETRICA metrics;
    ::GetTextMetricsA(printer, &metrics);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;

    int printed = 0;
    bool failed = false;
    size_t next = 0;
    for (int p = 0; p < pages && p + 1 <= lastPage; ++p) {
        const unsigned begin = m_aPageStarts[static_cast<size_t>(p)];
        // A page ends where the next begins; the last has no upper limit. With starts 0 and 1200,
        // page one takes offsets 0 to 1199.
        const unsigned end = p + 1 < pages ? m_aPageStarts[static_cast<size_t>(p) + 1] : ~0u;
        while (next < lines.size() && lines[next].offset < begin)
            ++next;
        if (p + 1 < firstPage)
            continue;
        if (::StartPage(printer) <= 0) {
            failed = true;
            break;
        }
        // The device may reset its objects at every page.
        if (m_hPrinterFont)
            ::SelectObject(printer, m_hPrinterFont);
        ::SetBkMode(printer, TRANSPARENT);
        int y = page.top;
        for (size_t i = next; i < lines.size() && lines[i].offset < end; ++i) {
            ::TabbedTextOutA(printer, page.left, y, m_strText.GetString() + lines[i].offset,
                             static_cast<int>(lines[i].length), 1, &m_nTabWidth, page.left);
            y += lineHeight;
        }
        if (::EndPage(printer) <= 0) {
            failed = true;
            break;
        }
        ++printed;
    }
    // A font cannot be deleted properly while selected in a device context, so the old one goes
    // back in.
    if (oldFont)
        ::SelectObject(printer, oldFont);
    if (failed)
        ::AbortDoc(printer);
    else
        ::EndDoc(printer);
    if (disabled)
        ::EnableWindow(mainWindow, TRUE);
    return failed ? -1 : printed;
}

void CPrintEdit::PrintText(HWND mainWindow)
{
    PRINTDLGA dialog;
    std::memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = ::GetParent(m_hWnd);
    // Leaves copies and collation to the driver, as PrintOnDC prints the pages just once.
    dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    dialog.nFromPage = 1;
    dialog.nToPage = 0xFFFF;
    dialog.nMinPage = 1;
    dialog.nMaxPage = 0xFFFF;
    dialog.nCopies = 1;
    // The dialog may hand over both memory blocks, which are the caller's to free on this path as
    // well as after a job.
    if (!::PrintDlgA(&dialog) || !dialog.hDC) {
        if (dialog.hDevMode)
            ::GlobalFree(dialog.hDevMode);
        if (dialog.hDevNames)
            ::GlobalFree(dialog.hDevNames);
        return;
    }
    CString output;
    bool go = true;
    if (dialog.Flags & PD_PRINTTOFILE) {
        output = AskSaveFileName(dialog.hwndOwner, "");
        // An empty name means the save dialog gave none: the job is skipped, but the device
        // context and blocks are still released.
        go = !output.IsEmpty();
    }
    if (go) {
        int first = 1, last = 0xFFFF;
        if (dialog.Flags & PD_PAGENUMS) {
            first = dialog.nFromPage;
            last = dialog.nToPage;
        }
        PrintOnDC(dialog.hDC, output, first, last, mainWindow);
    }
    ::DeleteDC(dialog.hDC);
    if (dialog.hDevMode)
        ::GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        ::GlobalFree(dialog.hDevNames);
}

CString AskSaveFileName(HWND owner, const char* proposedName)
{
    char name[MAX_PATH] = {0};
    // The buffer starts zeroed and its last byte is never written, so a longer proposal is cut but
    // stays terminated.
    if (proposedName)
        std::strncpy(name, proposedName, sizeof name - 1);
    CString title = LoadProgramString(IDS_CARTWISE_APPNAME);
    // The filter is pairs of zero-terminated strings closed by an extra zero. It must stay a plain
    // pointer, since a string class built from it would stop at the first zero.
    const char* filter = GetStringTableLanguage() == "GER" ? "Alle Dateien (*.*)\0*.*\0\0"
                                                            : "All Files (*.*)\0*.*\0\0";
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = name;
    ofn.nMaxFile = sizeof name;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_EXPLORER | OFN_LONGNAMES | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!::GetSaveFileNameA(&ofn))
        return CString();
    return CString(name);
}

bool SaveOrderText(const char* name, const CString& text)
{
    if (!name || !*name)
        return false;
    // Share mode 0 makes this fail while another handle has the file open for writing. Existing
    // contents are lost as soon as the file opens, even if the write then fails.
    HANDLE file = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(text.GetLength());
    BOOL ok = length == 0 || ::WriteFile(file, text.GetString(), length, &written, nullptr);
    // CloseHandle stands first so that it runs even after a failed write; swapped, the short
    // circuit would leak the handle.
    ok = ::CloseHandle(file) && ok;
    return ok && written == length;
}

// The checks run before the file is touched, so a refused order leaves an existing file as it was.
// Only the first obstacle is reported.
SaveOrderResult SaveOrderIfComplete(const COrderDefinition& def, const char* name)
{
    if (!name || !*name)
        return SAVEORDER_NONAME;
    if (!def.IsCardDataValid())
        return SAVEORDER_CARDDATA;
    if (!def.IsCustomerComplete())
        return SAVEORDER_INCOMPLETE;
    return SaveOrderText(name, def.m_strOrderText) ? SAVEORDER_SAVED : SAVEORDER_CANNOTWRITE;
}

bool CopyTextToClipboard(HWND owner, const CString& text)
{
    if (!::OpenClipboard(owner))
        return false;
    ::EmptyClipboard();
    bool done = false;
    const size_t size = static_cast<size_t>(text.GetLength()) + 1;
    // Clipboard data must be in movable global memory.
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (copy) {
        void* p = ::GlobalLock(copy);
        if (p) {
            std::memcpy(p, text.GetString(), size);
            ::GlobalUnlock(copy);
            done = ::SetClipboardData(CF_TEXT, copy) != nullptr;
        }
        // After a successful SetClipboardData the system owns the block; it is freed here only
        // when the handover did not happen.
        if (!done)
            ::GlobalFree(copy);
    }
    ::CloseClipboard();
    return done;
}
