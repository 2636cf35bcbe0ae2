#include "passwords/vaultbook/dragstatic.h"

#include <vector>

#include "common/droptext.h"
#include "platform/dialog.h"

namespace {

const char kStaticProperty[] = "VxDragStatic";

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
    FORMATETC format = TextFormatEtc();
    m_bAccepting = data && data->QueryGetData(&format) == S_OK;
    *effect = m_bAccepting ? NarrowDropEffect(KeyDropEffect(keyState), *effect) : DROPEFFECT_NONE;
    return S_OK;
}

STDMETHODIMP CDragStatic::CDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    *effect = m_bAccepting ? NarrowDropEffect(KeyDropEffect(keyState), *effect) : DROPEFFECT_NONE;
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
    const DWORD chosen =
        m_bAccepting ? NarrowDropEffect(KeyDropEffect(keyState), *effect) : DROPEFFECT_NONE;
    m_bAccepting = 0;
    std::vector<char> text;
    if (chosen == DROPEFFECT_NONE || !ReadDroppedText(data, text)) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    m_pOwner->SetText(text.data());
    WipeTextCopy(text);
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
    if (m_hWnd)
        return FALSE;
    WNDPROC own = SubclassControl(control, kStaticProperty, this, &CDragStatic::WindowProc);
    if (!own)
        return FALSE;
    m_hWnd = control;
    m_pfnOldProc = own;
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
    UnsubclassControl(m_hWnd, kStaticProperty, &CDragStatic::WindowProc, m_pfnOldProc);
    m_hWnd = nullptr;
}

void CDragStatic::WipeText() { WipeTextCopy(m_text); }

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
