// The order form's edit control and the outputs of the finish page: the
// form shown in a bold fixed-pitch font, printed with page starts and
// margins, saved as a text file, copied to the clipboard. Win32 only.
#pragma once

#include <vector>

#include "platform/text.h"
#include "platform/win32.h"

class COrderDefinition;

// The finish page's multi-line, read-only edit (bound to the dialog's
// control; the dialog owns the window).
class CPrintEdit {
public:
    // Page margins in printer pixels.
    enum { kMarginLeft = 150, kMarginTop = 200, kMarginRight = 50, kMarginBottom = 50 };

    CPrintEdit();
    ~CPrintEdit();

    BOOL SubclassDlgItem(int id, HWND dialog);
    HWND GetHandle() const { return m_hWnd; }

    // Gives the edit its font once: 10 pixels high, bold, "Courier New".
    void SetFixedFont();

    // The standard print dialog, then the job (print to file asks for the
    // output file). Nothing printed when a dialog is cancelled. mainWindow
    // (may be NULL) is disabled while the job runs.
    void PrintText(HWND mainWindow);

    // The job on a printer device context: pages first to last (1-based;
    // the text may end before), output to the file when given. The number
    // of pages printed, -1 when the job could not start or a page failed
    // (the job is then aborted).
    int PrintOnDC(HDC printer, const char* output, int firstPage, int lastPage, HWND mainWindow);

    // Cuts the edit's text into pages of the rectangle of dc: lines at each
    // CR (a following LF belongs to it), tabs expanded, a line wider than
    // the rectangle wrapped at its last blank that fits (a longer word is
    // broken). The number of pages; their first characters' offsets are in
    // m_aPageStarts.
    int LayoutPages(HDC dc, const RECT& page);

    // Offsets into the text where each page begins.
    std::vector<unsigned> m_aPageStarts;

private:
    struct Line {
        unsigned offset; // into the text
        unsigned length;
    };
    // The text's lines as the page width wraps them.
    void WrapLines(HDC dc, int width, std::vector<Line>& lines) const;
    // The printer's form of the edit's font; false when the edit uses the
    // system font.
    bool MakePrinterFont(HDC printer);

    HWND m_hWnd;
    CString m_strText;      // the text being printed
    int m_nTabWidth;        // in the current device's units
    HFONT m_hPrinterFont;
    bool m_bPrinterFont;    // the printer font was made
    HFONT m_hScreenFont;
    bool m_bScreenFont;     // the screen font was made
};

// The standard save dialog: title string 103, all files, proposed name in a
// 260-character buffer, asks before overwriting. "" when cancelled.
CString AskSaveFileName(HWND owner, const char* proposedName);

// Results of SaveOrderIfComplete.
enum SaveOrderResult {
    SAVEORDER_SAVED,
    SAVEORDER_NONAME,       // no name (the dialog was cancelled)
    SAVEORDER_CARDDATA,     // the card data are missing or implausible
    SAVEORDER_INCOMPLETE,   // the customer's address is incomplete
    SAVEORDER_CANNOTWRITE,  // the file could not be created or written
};

// Writes the order text to name when the order is complete (card data, then
// the customer's address).
SaveOrderResult SaveOrderIfComplete(const COrderDefinition& def, const char* name);
// Creates or truncates the file and writes text byte for byte; false when it
// cannot be created or not every byte was written.
bool SaveOrderText(const char* name, const CString& text);

// Puts text (with its terminating zero) on the clipboard as CF_TEXT; false
// when the clipboard could not be opened or the copy not be made.
bool CopyTextToClipboard(HWND owner, const CString& text);
