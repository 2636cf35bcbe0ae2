#include "common/dlgtext.h"

CTextBuf DlgItemTextBuf(HWND dialog, int id)
{
    CTextBuf text("");
    HWND item = ::GetDlgItem(dialog, id);
    const int n = item ? ::GetWindowTextLengthA(item) : 0;
    if (n <= 0)
        return text;
    if (char* buffer = text.GetBuffer(n)) {
        ::GetWindowTextA(item, buffer, n + 1);
        text.ReleaseBuffer();
    }
    return text;
}
