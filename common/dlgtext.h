// A dialog control's text read straight into a text buffer, with no other
// copy left behind (for fields that may hold passwords). Win32 only.
#pragma once

#include "common/textbuf.h"
#include "platform/win32.h"

// "" when the control is missing or empty.
CTextBuf DlgItemTextBuf(HWND dialog, int id);
