#include "common/dragedit.h"

#include <cstring>
#include <vector>

#include "common/droptext.h"
#include "common/memtools.h"
#include "platform/dialog.h"

namespace {

const char kEditProperty[] = "VxDragEdit";
const int kLineBuffer = 2048; // EM_GETLINE buffer per line

bool IsTextFormat(const FORMATETC* f)
{
    return f && f->cfFormat == CF_TEXT && (f->tymed & TYMED_HGLOBAL) &&
           f->dwAspect == DVASPECT_CONTENT;
}

POINT ClientPoint(HWND window, POINTL screen)
{
    POINT p = {screen.x, screen.y};
    if (window)
        ::ScreenToClient(window, &p);
    return p;
}

} // namespace

// ---- CDragEditDropTarget ----------------------------------------------------

CDragEditDropTarget::CDragEditDropTarget(CDragEdit* edit)
    : m_bAccepting(0), m_pEdit(edit), m_nRefs(0), m_hRegistered(nullptr), m_pData(nullptr)
{
}

CDragEditDropTarget::~CDragEditDropTarget() { Revoke(); }

STDMETHODIMP CDragEditDropTarget::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
        *ppv = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CDragEditDropTarget::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs));
}

STDMETHODIMP_(ULONG) CDragEditDropTarget::Release()
{
    LONG n = ::InterlockedDecrement(&m_nRefs);
    return static_cast<ULONG>(n > 0 ? n : 0);
}

STDMETHODIMP CDragEditDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt,
                                            DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    if (m_pData)
        m_pData->Release();
    m_pData = data;
    if (m_pData)
        m_pData->AddRef();
    DWORD wanted = OnDragEnter(data, keyState, ClientPoint(m_pEdit->GetHandle(), pt));
    *effect = NarrowDropEffect(wanted, *effect);
    return S_OK;
}

STDMETHODIMP CDragEditDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    POINT p = ClientPoint(m_pEdit->GetHandle(), pt);
    DWORD wanted = OnDragScroll(keyState, p);
    if (!(wanted & DROPEFFECT_SCROLL))
        wanted = OnDragOver(m_pData, keyState, p);
    *effect = NarrowDropEffect(wanted, *effect);
    return S_OK;
}

STDMETHODIMP CDragEditDropTarget::DragLeave()
{
    OnDragLeave();
    if (m_pData) {
        m_pData->Release();
        m_pData = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CDragEditDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt,
                                       DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    DWORD chosen =
        m_bAccepting ? NarrowDropEffect(KeyDropEffect(keyState), *effect) : DROPEFFECT_NONE;
    BOOL taken = OnDrop(data, chosen, ClientPoint(m_pEdit->GetHandle(), pt));
    *effect = taken ? chosen : DROPEFFECT_NONE;
    m_bAccepting = 0;
    if (m_pData) {
        m_pData->Release();
        m_pData = nullptr;
    }
    return S_OK;
}

DWORD CDragEditDropTarget::OnDragEnter(IDataObject* data, DWORD keyState, POINT)
{
    FORMATETC format = TextFormatEtc();
    if (!(m_pEdit->m_nOptions & DRAGEDIT_TARGET) || !data || data->QueryGetData(&format) != S_OK) {
        m_bAccepting = 0;
        return DROPEFFECT_NONE;
    }
    m_bAccepting = 1;
    if (HWND window = m_pEdit->GetHandle())
        ::SetFocus(window);
    return KeyDropEffect(keyState);
}

DWORD CDragEditDropTarget::OnDragOver(IDataObject*, DWORD keyState, POINT point)
{
    if (!m_bAccepting)
        return DROPEFFECT_NONE;
    m_pEdit->MoveCaretToPoint(point);
    return KeyDropEffect(keyState);
}

void CDragEditDropTarget::OnDragLeave() { m_bAccepting = 0; }

BOOL CDragEditDropTarget::OnDrop(IDataObject* data, DWORD effect, POINT point)
{
    if (!m_bAccepting)
        return FALSE;
    CDragEdit& edit = *m_pEdit;
    // A drag of this control's own selection dropped back onto it.
    if (edit.m_bDragging && edit.IsPointOnSelection(point))
        return FALSE;
    std::vector<char> text;
    if (!ReadDroppedText(data, text))
        return FALSE;
    int line = 0, column = 0;
    edit.CharFromPoint(point, &line, &column);
    if (edit.m_bDragging && (effect & DROPEFFECT_MOVE)) {
        // The source side moves the text once the drag loop has ended.
        edit.m_nDropLine = line;
        edit.m_nDropColumn = column;
        edit.m_bDroppedOnSelf = 1;
    } else {
        edit.InsertAt(line, column, text.data());
    }
    WipeTextCopy(text);
    return TRUE;
}

DWORD CDragEditDropTarget::OnDragScroll(DWORD keyState, POINT point)
{
    HWND window = m_pEdit->GetHandle();
    if (!m_bAccepting || !window)
        return DROPEFFECT_NONE;
    RECT client;
    ::GetClientRect(window, &client);
    RECT inner = client;
    ::InflateRect(&inner, -DD_DEFSCROLLINSET, -DD_DEFSCROLLINSET);
    if (!::PtInRect(&client, point) || ::PtInRect(&inner, point))
        return DROPEFFECT_NONE;
    if (point.y < inner.top)
        ::SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0);
    else if (point.y >= inner.bottom)
        ::SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
    else if (point.x < inner.left)
        ::SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0);
    else
        ::SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0);
    m_pEdit->MoveCaretToPoint(point);
    return DROPEFFECT_SCROLL | KeyDropEffect(keyState);
}

int CDragEditDropTarget::Register(HWND window)
{
    if (!window)
        return 0;
    if (m_hRegistered == window)
        return 1;
    Revoke();
    if (::RegisterDragDrop(window, this) != S_OK)
        return 0;
    m_hRegistered = window;
    return 1;
}

void CDragEditDropTarget::Revoke()
{
    if (m_hRegistered) {
        ::RevokeDragDrop(m_hRegistered);
        m_hRegistered = nullptr;
    }
    m_bAccepting = 0;
    if (m_pData) {
        m_pData->Release();
        m_pData = nullptr;
    }
}

// ---- CDragEditDataSource ----------------------------------------------------

CDragEditDataSource::CDragEditDataSource() : m_nRefs(0), m_hText(nullptr) {}

CDragEditDataSource::~CDragEditDataSource() { Empty(); }

int CDragEditDataSource::SetText(const char* text, int length)
{
    Empty();
    if (length < 0)
        length = 0;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE,
                                  static_cast<SIZE_T>(length) + 1);
    if (!block)
        return 0;
    char* p = static_cast<char*>(::GlobalLock(block));
    if (!p) {
        ::GlobalFree(block);
        return 0;
    }
    if (text && length > 0)
        std::memcpy(p, text, static_cast<size_t>(length));
    ::GlobalUnlock(block);
    m_hText = block;
    return 1;
}

void CDragEditDataSource::Empty()
{
    if (!m_hText)
        return;
    if (void* p = ::GlobalLock(m_hText)) {
        WipeMemory(p, static_cast<uint32_t>(::GlobalSize(m_hText)));
        ::GlobalUnlock(m_hText);
    }
    ::GlobalFree(m_hText);
    m_hText = nullptr;
}

DWORD CDragEditDataSource::DoDragDrop(HWND window, DWORD allowed, const RECT& start)
{
    // The drag begins only once the mouse leaves the start rectangle with the
    // button held; a release before that is a plain click.
    bool begin = false;
    ::SetCapture(window);
    for (bool done = false; !done;) {
        if (::GetCapture() != window)
            break;
        MSG msg;
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        switch (msg.message) {
        case WM_QUIT:
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            done = true;
            break;
        case WM_MOUSEMOVE:
            if (!(msg.wParam & MK_LBUTTON)) {
                done = true;
            } else {
                POINT p;
                ::GetCursorPos(&p);
                if (!::PtInRect(&start, p)) {
                    begin = true;
                    done = true;
                }
            }
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            done = true;
            break;
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                done = true;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            break;
        default:
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                break; // the capture's own mouse traffic
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            break;
        }
    }
    if (::GetCapture() == window)
        ::ReleaseCapture();
    if (!begin)
        return DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(static_cast<IDataObject*>(this), static_cast<IDropSource*>(this),
                              allowed, &effect);
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

STDMETHODIMP CDragEditDataSource::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject))
        *ppv = static_cast<IDataObject*>(this);
    else if (IsEqualIID(riid, IID_IDropSource))
        *ppv = static_cast<IDropSource*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CDragEditDataSource::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs));
}

STDMETHODIMP_(ULONG) CDragEditDataSource::Release()
{
    LONG n = ::InterlockedDecrement(&m_nRefs);
    return static_cast<ULONG>(n > 0 ? n : 0);
}

STDMETHODIMP CDragEditDataSource::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    std::memset(medium, 0, sizeof *medium);
    if (!IsTextFormat(format) || !m_hText)
        return DV_E_FORMATETC;
    // The receiver gets a copy of its own to free.
    SIZE_T size = ::GlobalSize(m_hText);
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size);
    if (!copy)
        return E_OUTOFMEMORY;
    void* to = ::GlobalLock(copy);
    void* from = ::GlobalLock(m_hText);
    if (to && from)
        std::memcpy(to, from, size);
    if (from)
        ::GlobalUnlock(m_hText);
    if (to)
        ::GlobalUnlock(copy);
    if (!to || !from) {
        ::GlobalFree(copy);
        return E_OUTOFMEMORY;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP CDragEditDataSource::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

STDMETHODIMP CDragEditDataSource::QueryGetData(FORMATETC* format)
{
    return IsTextFormat(format) && m_hText ? S_OK : DV_E_FORMATETC;
}

STDMETHODIMP CDragEditDataSource::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out)
{
    if (!in || !out)
        return E_INVALIDARG;
    *out = *in;
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP CDragEditDataSource::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

STDMETHODIMP CDragEditDataSource::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats)
{
    if (!formats)
        return E_INVALIDARG;
    *formats = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    FORMATETC format = TextFormatEtc();
    return ::SHCreateStdEnumFmtEtc(1, &format, formats);
}

STDMETHODIMP CDragEditDataSource::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP CDragEditDataSource::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

STDMETHODIMP CDragEditDataSource::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

STDMETHODIMP CDragEditDataSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON))
        return DRAGDROP_S_DROP;
    return S_OK;
}

STDMETHODIMP CDragEditDataSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// ---- CDragEdit --------------------------------------------------------------

CDragEdit::CDragEdit()
    : m_bRegistered(0), m_nOptions(0), m_bDragging(0), m_bDroppedOnSelf(0), m_nDropLine(0),
      m_nDropColumn(0), m_dropTarget(this), m_hWnd(nullptr), m_pfnOldProc(nullptr),
      m_bOleInitialised(false)
{
    // S_FALSE (already initialised on this thread) also needs its matching
    // uninitialisation; a thread of the wrong apartment gets no drag and drop.
    m_bOleInitialised = SUCCEEDED(::OleInitialize(nullptr));
}

CDragEdit::~CDragEdit()
{
    // The registration goes before OLE does.
    UnsubclassWindow();
    m_dropTarget.Revoke();
    m_dataSource.Empty();
    if (m_bOleInitialised)
        ::OleUninitialize();
}

BOOL CDragEdit::SubclassWindow(HWND edit)
{
    if (m_hWnd)
        return FALSE;
    WNDPROC own = SubclassControl(edit, kEditProperty, this, &CDragEdit::WindowProc);
    if (!own)
        return FALSE;
    m_hWnd = edit;
    m_pfnOldProc = own;
    if (m_bRegistered)
        m_dropTarget.Register(m_hWnd);
    return TRUE;
}

BOOL CDragEdit::SubclassDlgItem(int id, HWND dialog)
{
    return dialog ? SubclassWindow(::GetDlgItem(dialog, id)) : FALSE;
}

void CDragEdit::UnsubclassWindow()
{
    if (!m_hWnd)
        return;
    m_dropTarget.Revoke();
    UnsubclassControl(m_hWnd, kEditProperty, &CDragEdit::WindowProc, m_pfnOldProc);
    m_hWnd = nullptr;
}

int CDragEdit::Register(int options)
{
    if (m_bRegistered)
        return 0;
    m_nOptions = options;
    if (m_hWnd && !m_dropTarget.Register(m_hWnd))
        return 0;
    m_bRegistered = 1;
    return 1;
}

LRESULT CDragEdit::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcA(m_pfnOldProc, m_hWnd, message, wParam, lParam);
}

LRESULT CALLBACK CDragEdit::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDragEdit* self = static_cast<CDragEdit*>(::GetPropA(window, kEditProperty));
    if (!self || self->m_hWnd != window)
        return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (self->OnLButtonDown(static_cast<UINT>(wParam), p))
            return 0;
        break;
    }
    case WM_SETCURSOR:
        if (self->OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam)))
            return TRUE;
        break;
    case WM_DESTROY:
        self->m_dropTarget.Revoke();
        break;
    case WM_NCDESTROY: {
        WNDPROC old = self->m_pfnOldProc;
        self->UnsubclassWindow();
        return ::CallWindowProcA(old, window, message, wParam, lParam);
    }
    default:
        break;
    }
    return self->Default(message, wParam, lParam);
}

void CDragEdit::LineColumnOf(int index, int* line, int* column) const
{
    if (index < 0)
        index = 0;
    int l = static_cast<int>(::SendMessageA(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
    int start = static_cast<int>(::SendMessageA(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(l), 0));
    int c = index - start;
    *line = l;
    *column = c < 0 ? 0 : c;
}

int CDragEdit::IndexOf(int line, int column) const
{
    int start = static_cast<int>(::SendMessageA(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
    return (start < 0 ? 0 : start) + column;
}

POINT CDragEdit::PosFromChar(int index) const
{
    POINT p = {0, 0};
    if (index == 0 || !m_hWnd)
        return p;
    LRESULT r = ::SendMessageA(m_hWnd, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
    if (r != -1) {
        p.x = static_cast<short>(LOWORD(r));
        p.y = static_cast<short>(HIWORD(r));
        return p;
    }
    // The end of the text: after the character before it.
    LRESULT before = ::SendMessageA(m_hWnd, EM_POSFROMCHAR, static_cast<WPARAM>(index - 1), 0);
    POINT prev = {static_cast<short>(LOWORD(before)), static_cast<short>(HIWORD(before))};
    int line = 0, column = 0;
    LineColumnOf(index, &line, &column);
    HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return prev;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
    SIZE size = {0, 0};
    if (column != 0) {
        // The character as drawn: a password field shows its mask character.
        char shown = static_cast<char>(::SendMessageA(m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
        if (!shown) {
            int prevLine = 0, prevColumn = 0;
            LineColumnOf(index - 1, &prevLine, &prevColumn);
            std::vector<char> buffer(kLineBuffer, '\0');
            *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(kLineBuffer);
            int n = static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINE, static_cast<WPARAM>(prevLine),
                                                    reinterpret_cast<LPARAM>(buffer.data())));
            shown = prevColumn < n ? buffer[static_cast<size_t>(prevColumn)] : 'A';
            WipeTextCopy(buffer);
        }
        ::GetTextExtentPoint32A(dc, &shown, 1, &size);
        p.x = prev.x + size.cx;
        p.y = prev.y;
    } else {
        ::GetTextExtentPoint32A(dc, "A", 1, &size);
        p.x = 0;
        p.y = prev.y + size.cy;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return p;
}

int CDragEdit::CharFromPoint(POINT point, int* line, int* column) const
{
    int l = 0, c = 0;
    int overText = 0;
    if (m_hWnd) {
        LRESULT r = ::SendMessageA(m_hWnd, EM_CHARFROMPOS, 0,
                                   MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        int index = (r & 0x8000) ? 0 : static_cast<int>(LOWORD(r));
        LineColumnOf(index, &l, &c);
        int start = IndexOf(l, 0);
        int length = static_cast<int>(::SendMessageA(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
        POINT end = PosFromChar(start + length);
        overText = point.x >= 0 && point.x <= end.x ? 1 : 0;
    }
    if (line)
        *line = l;
    if (column)
        *column = c;
    return overText;
}

int CDragEdit::CharFromCursor(int* line, int* column) const
{
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    if (m_hWnd)
        ::ScreenToClient(m_hWnd, &p);
    return CharFromPoint(p, line, column);
}

void CDragEdit::SetCaretAt(int line, int column)
{
    int index = IndexOf(line, column);
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(index), static_cast<LPARAM>(index));
}

void CDragEdit::SetCaretToPoint(POINT point)
{
    int line = 0, column = 0;
    CharFromPoint(point, &line, &column);
    SetCaretAt(line, column);
}

void CDragEdit::SetCaretToCursor()
{
    int line = 0, column = 0;
    CharFromCursor(&line, &column);
    SetCaretAt(line, column);
}

void CDragEdit::MoveCaretToPoint(POINT point)
{
    int line = 0, column = 0;
    CharFromPoint(point, &line, &column);
    POINT at = PosFromChar(IndexOf(line, column));
    ::SetCaretPos(at.x, at.y);
}

void CDragEdit::MoveCaretToCursor()
{
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    if (m_hWnd)
        ::ScreenToClient(m_hWnd, &p);
    MoveCaretToPoint(p);
}

void CDragEdit::GetSelection(int* startLine, int* startColumn, int* endLine, int* endColumn) const
{
    DWORD start = 0, end = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    LineColumnOf(static_cast<int>(start), startLine, startColumn);
    LineColumnOf(static_cast<int>(end), endLine, endColumn);
}

int CDragEdit::CompareWithSelection(int line, int column) const
{
    int sl, sc, el, ec;
    GetSelection(&sl, &sc, &el, &ec);
    if (line < sl || (line == sl && column < sc))
        return 1;
    if (line > el || (line == el && column > ec))
        return 2;
    return 0;
}

int CDragEdit::IsPointOnSelection(POINT point) const
{
    if (!m_hWnd)
        return 0;
    DWORD start = 0, end = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start == end)
        return 0;
    int line = 0, column = 0;
    if (!CharFromPoint(point, &line, &column))
        return 0;
    return CompareWithSelection(line, column) == 0 ? 1 : 0;
}

int CDragEdit::IsCursorOnSelection() const
{
    POINT p = {0, 0};
    ::GetCursorPos(&p);
    if (m_hWnd)
        ::ScreenToClient(m_hWnd, &p);
    return IsPointOnSelection(p);
}

CTextBuf CDragEdit::GetSelectedText() const
{
    if (!m_hWnd)
        return CTextBuf("");
    DWORD start = 0, end = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    int sl, sc, el, ec;
    GetSelection(&sl, &sc, &el, &ec);

    // Reserved once, so that no copy of the text is left behind by growing.
    std::vector<char> out;
    out.reserve(static_cast<size_t>(end > start ? end - start : 0) +
                2 * static_cast<size_t>(el > sl ? el - sl : 0) + 1);
    std::vector<char> buffer(kLineBuffer, '\0');
    auto readLine = [&](int line) {
        *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(kLineBuffer);
        int n = static_cast<int>(::SendMessageA(m_hWnd, EM_GETLINE, static_cast<WPARAM>(line),
                                                reinterpret_cast<LPARAM>(buffer.data())));
        return n < 0 ? 0 : (n > kLineBuffer ? kLineBuffer : n);
    };
    auto append = [&](int n, int from, int to) {
        if (from < 0)
            from = 0;
        if (to > n)
            to = n;
        for (int i = from; i < to; ++i)
            out.push_back(buffer[static_cast<size_t>(i)]);
    };
    if (sl == el) {
        append(readLine(sl), sc, ec);
    } else {
        append(readLine(sl), sc, kLineBuffer);
        for (int line = sl + 1; line < el; ++line) {
            out.push_back('\r');
            out.push_back('\n');
            append(readLine(line), 0, kLineBuffer);
        }
        out.push_back('\r');
        out.push_back('\n');
        append(readLine(el), 0, ec);
    }
    out.push_back('\0');
    CTextBuf text(out.data());
    WipeTextCopy(out);
    WipeTextCopy(buffer);
    return text;
}

void CDragEdit::ReplaceSelection(const char* text)
{
    ::SendMessageA(m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text ? text : ""));
}

void CDragEdit::InsertAt(int line, int column, const char* text)
{
    SetCaretAt(line, column);
    int start = IndexOf(line, column);
    ReplaceSelection(text);
    DWORD selStart = 0, selEnd = 0;
    ::SendMessageA(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    ::SendMessageA(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(selEnd));
    ::SendMessageA(m_hWnd, EM_SCROLLCARET, 0, 0);
}

BOOL CDragEdit::OnSetCursor(HWND, UINT, UINT)
{
    if ((m_nOptions & DRAGEDIT_SOURCE) && IsCursorOnSelection()) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
        return TRUE;
    }
    return FALSE;
}

BOOL CDragEdit::OnLButtonDown(UINT, POINT point)
{
    if (!(m_nOptions & DRAGEDIT_SOURCE) || !IsPointOnSelection(point))
        return FALSE;
    CTextBuf text = GetSelectedText();
    if (!m_dataSource.SetText(text.GetText(), text.GetLength())) {
        WipeTextCopy(text);
        return FALSE;
    }
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    RECT start = {screen.x - 5, screen.y - 5, screen.x + 5, screen.y + 5};
    HWND window = m_hWnd;
    m_bDroppedOnSelf = 0;
    m_bDragging = 1;
    DWORD effect = m_dataSource.DoDragDrop(window, DROPEFFECT_COPY | DROPEFFECT_MOVE, start);
    m_bDragging = 0;
    m_dataSource.Empty();

    if (m_hWnd != window) {
        // The control went away during the drag.
        WipeTextCopy(text);
        return TRUE;
    }
    if (effect == DROPEFFECT_NONE) {
        SetCaretToCursor();
    } else if (effect & DROPEFFECT_MOVE) {
        if (m_bDroppedOnSelf) {
            int where = CompareWithSelection(m_nDropLine, m_nDropColumn);
            if (where != 0) {
                int line = m_nDropLine, column = m_nDropColumn;
                if (where == 2) {
                    // Deleting the selection shifts the drop position.
                    int index = IndexOf(line, column) - text.GetLength();
                    ReplaceSelection("");
                    LineColumnOf(index, &line, &column);
                } else {
                    ReplaceSelection("");
                }
                InsertAt(line, column, text.GetText());
            }
        } else {
            ReplaceSelection("");
        }
    }
    WipeTextCopy(text);
    return TRUE;
}
