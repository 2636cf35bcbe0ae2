#include "passwords/vaultbook/dragstatic.h"

#include <cstring>

#include "common/memtools.h"

namespace {

const char kStaticProperty[] = "VxDragStatic";

FORMATETC TextFormat()
{
    FORMATETC f;
    f.cfFormat = CF_TEXT;
    f.ptd = nullptr;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = -1;
    f.tymed = TYMED_HGLOBAL;
    return f;
}

// Copy while Ctrl is held, else move; narrowed to what the source allows.
DWORD DropEffect(DWORD keyState, DWORD allowed)
{
    DWORD wanted = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    if (wanted & allowed)
        return wanted;
    if (allowed & DROPEFFECT_COPY)
        return DROPEFFECT_COPY;
    return (allowed & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

// The CF_TEXT of data up to its first NUL and never beyond its block; a
// block handed over to be freed is wiped first.
bool ReadText(IDataObject* data, CTextBuf& out)
{
    if (!data)
        return false;
    FORMATETC format = TextFormat();
    STGMEDIUM medium;
    std::memset(&medium, 0, sizeof medium);
    if (FAILED(data->GetData(&format, &medium)))
        return false;
    bool ok = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        const SIZE_T size = ::GlobalSize(medium.hGlobal);
        if (char* p = static_cast<char*>(::GlobalLock(medium.hGlobal))) {
            SIZE_T n = 0;
            while (n < size && p[n])
                ++n;
            char* buffer = out.GetBuffer(static_cast<int>(n) + 1);
            if (buffer) {
                std::memcpy(buffer, p, n);
                buffer[n] = 0;
                out.ReleaseBuffer();
                ok = true;
            }
            if (!medium.pUnkForRelease)
                WipeMemory(p, static_cast<uint32_t>(size));
            ::GlobalUnlock(medium.hGlobal);
        }
    }
    ::ReleaseStgMedium(&medium);
    return ok;
}

void Wipe(CTextBuf& text)
{
    if (text.GetText() && text.GetLength() > 0)
        WipeMemory(text.GetText(), static_cast<uint32_t>(text.GetLength()));
}

} // namespace

// ---- the drop target ---------------------------------------------------------

CDragStatic::CDropTarget::CDropTarget(CDragStatic* owner)
    : m_pOwner(owner), m_nRefs(0), m_hRegistered(nullptr), m_bAccepting(0)
{
}

STDMETHODIMP CDragStatic::CDropTarget::QueryInterface(REFIID riid, void** ppv)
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

STDMETHODIMP_(ULONG) CDragStatic::CDropTarget::AddRef()
{
    return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs));
}

STDMETHODIMP_(ULONG) CDragStatic::CDropTarget::Release()
{
    const LONG n = ::InterlockedDecrement(&m_nRefs);
    return static_cast<ULONG>(n > 0 ? n : 0);
}

STDMETHODIMP CDragStatic::CDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL,
                                                 DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    FORMATETC format = TextFormat();
    m_bAccepting = data && data->QueryGetData(&format) == S_OK;
    *effect = m_bAccepting ? DropEffect(keyState, *effect) : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP CDragStatic::CDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    *effect = m_bAccepting ? DropEffect(keyState, *effect) : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP CDragStatic::CDropTarget::DragLeave()
{
    m_bAccepting = 0;
    return S_OK;
}

STDMETHODIMP CDragStatic::CDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL,
                                            DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    const DWORD chosen = m_bAccepting ? DropEffect(keyState, *effect) : DROPEFFECT_NONE;
    m_bAccepting = 0;
    CTextBuf text("");
    if (chosen == DROPEFFECT_NONE || !ReadText(data, text)) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    m_pOwner->SetText(text.GetText());
    Wipe(text);
    *effect = chosen;
    return S_OK;
}

int CDragStatic::CDropTarget::Register(HWND window)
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

void CDragStatic::CDropTarget::Revoke()
{
    if (m_hRegistered) {
        ::RevokeDragDrop(m_hRegistered);
        m_hRegistered = nullptr;
    }
    m_bAccepting = 0;
}

// ---- CDragStatic ---------------------------------------------------------------

CDragStatic::CDragStatic()
    : m_hWnd(nullptr), m_pfnOldProc(nullptr), m_bOleInitialised(false), m_text(""),
      m_dropTarget(this)
{
    m_bOleInitialised = SUCCEEDED(::OleInitialize(nullptr));
}

CDragStatic::~CDragStatic()
{
    UnsubclassWindow();
    m_dataSource.Empty();
    WipeText();
    if (m_bOleInitialised)
        ::OleUninitialize();
}

BOOL CDragStatic::SubclassWindow(HWND control)
{
    if (m_hWnd || !control || !::IsWindow(control) || ::GetPropA(control, kStaticProperty))
        return FALSE;
    if (!::SetPropA(control, kStaticProperty, this))
        return FALSE;
    m_hWnd = control;
    m_pfnOldProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
        control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDragStatic::WindowProc)));
    m_dropTarget.Register(control);
    return TRUE;
}

BOOL CDragStatic::SubclassDlgItem(int id, HWND dialog)
{
    return dialog ? SubclassWindow(::GetDlgItem(dialog, id)) : FALSE;
}

void CDragStatic::UnsubclassWindow()
{
    if (!m_hWnd)
        return;
    m_dropTarget.Revoke();
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) ==
        &CDragStatic::WindowProc)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldProc));
    ::RemovePropA(m_hWnd, kStaticProperty);
    m_hWnd = nullptr;
}

void CDragStatic::WipeText() { Wipe(m_text); }

void CDragStatic::SetText(const char* text)
{
    WipeText();
    m_text = text ? text : "";
}

BOOL CDragStatic::OnLButtonDown(POINT point)
{
    if (m_text.IsEmpty() || !m_dataSource.SetText(m_text.GetText(), m_text.GetLength()))
        return FALSE;
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    const RECT start = {screen.x - 5, screen.y - 5, screen.x + 5, screen.y + 5};
    m_dataSource.DoDragDrop(m_hWnd, DROPEFFECT_COPY | DROPEFFECT_MOVE, start);
    m_dataSource.Empty();
    return TRUE;
}

LRESULT CALLBACK CDragStatic::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDragStatic* self = static_cast<CDragStatic*>(::GetPropA(window, kStaticProperty));
    if (!self || self->m_hWnd != window)
        return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN: {
        const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (self->OnLButtonDown(p))
            return 0;
        break;
    }
    case WM_DESTROY:
        self->m_dropTarget.Revoke();
        break;
    case WM_NCDESTROY: {
        const WNDPROC old = self->m_pfnOldProc;
        self->UnsubclassWindow();
        return ::CallWindowProcA(old, window, message, wParam, lParam);
    }
    default:
        break;
    }
    return ::CallWindowProcA(self->m_pfnOldProc, window, message, wParam, lParam);
}
