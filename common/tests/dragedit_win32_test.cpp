// The drag edit control on a real edit window: its OLE drop target is called
// the way OLE calls it during a drag, with a data object of the test's own;
// the text it inserts, the effects it answers, its registration and the text
// it would drag out.
#include "common/dragedit.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// A data object with an optional CF_TEXT; each GetData hands out a fresh
// block for the receiver to free.
class TestData : public IDataObject {
public:
    explicit TestData(const char* text) : m_text(text ? text : ""), m_hasText(text != nullptr) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
    {
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *ppv = this;
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override
    {
        if (QueryGetData(f) != S_OK)
            return DV_E_FORMATETC;
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, m_text.size() + 1);
        std::memcpy(::GlobalLock(block), m_text.c_str(), m_text.size() + 1);
        ::GlobalUnlock(block);
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = block;
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override
    {
        return m_hasText && f->cfFormat == CF_TEXT && (f->tymed & TYMED_HGLOBAL) ? S_OK
                                                                                : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP DUnadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::string m_text;
    bool m_hasText;
};

const char kThreeLines[] = "first\r\nsecond\r\nhello world";
const int kWorldIndex = 21; // "w" of "world" on the third line

// A tall multi-line edit (so that points inside it lie outside the scroll
// band) in a visible window, bound to a drag edit.
class DragEditTest : public ::testing::Test {
protected:
    // One visible top-level window for the suite (destroying a top-level
    // window is slow under Xvfb), a fresh edit control in it for each test.
    static void SetUpTestSuite()
    {
        s_parent = ::CreateWindowExA(0, "STATIC", "drag edit test", WS_POPUP | WS_VISIBLE, 20, 20,
                                     400, 260, nullptr, nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite() { ::DestroyWindow(s_parent); }

    void SetUp() override
    {
        ASSERT_TRUE(s_parent);
        m_parent = s_parent;
        m_window = ::CreateWindowExA(0, "EDIT", kThreeLines,
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE |
                                         ES_AUTOVSCROLL | WS_VSCROLL,
                                     10, 10, 340, 180, m_parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(m_edit.SubclassWindow(m_window));
    }
    void TearDown() override { ::DestroyWindow(m_window); }

    std::string Text() const
    {
        char text[512] = {0};
        ::GetWindowTextA(m_window, text, sizeof text);
        return text;
    }
    std::pair<DWORD, DWORD> Selection() const
    {
        DWORD s = 0, e = 0;
        ::SendMessageA(m_window, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {s, e};
    }
    // A screen point inside the character at index of window.
    static POINTL ScreenPointAt(HWND window, int index)
    {
        LRESULT r = ::SendMessageA(window, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        POINT p = {static_cast<short>(LOWORD(r)) + 1, static_cast<short>(HIWORD(r)) + 4};
        ::ClientToScreen(window, &p);
        return POINTL{p.x, p.y};
    }

    // DragEnter, DragOver and Drop at index with keyState; the effects each
    // answered, given the allowed ones.
    struct Effects {
        DWORD enter, over, drop;
    };
    Effects DragTo(IDataObject* data, int index, DWORD keyState, DWORD allowed)
    {
        IDropTarget* target = &m_edit.m_dropTarget;
        POINTL pt = ScreenPointAt(m_window, index);
        Effects e;
        e.enter = allowed;
        target->DragEnter(data, keyState, pt, &e.enter);
        e.over = allowed;
        target->DragOver(keyState, pt, &e.over);
        e.drop = allowed;
        target->Drop(data, keyState, pt, &e.drop);
        return e;
    }

    static HWND s_parent;
    HWND m_parent = nullptr;
    HWND m_window = nullptr;
    CDragEdit m_edit;
};
HWND DragEditTest::s_parent = nullptr;

struct DropCase {
    DWORD keyState;
    DWORD allowed;
    DWORD expected;
};

TEST_F(DragEditTest, DroppedTextIsInsertedUnderTheMouseAndSelected)
{
    const DropCase cases[] = {
        {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
        {MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
        // A source that only lets its text be copied gets a copy.
        {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
    };
    ASSERT_EQ(m_edit.Register(DRAGEDIT_TARGET), 1);
    for (const DropCase& c : cases) {
        ::SetWindowTextA(m_window, kThreeLines);
        TestData data("XYZ");
        Effects e = DragTo(&data, kWorldIndex, c.keyState, c.allowed);
        EXPECT_EQ(e.enter, c.expected) << "key state " << c.keyState;
        EXPECT_EQ(e.over, c.expected);
        EXPECT_EQ(e.drop, c.expected);
        EXPECT_EQ(Text(), "first\r\nsecond\r\nhello XYZworld");
        EXPECT_EQ(Selection(), std::make_pair(DWORD(kWorldIndex), DWORD(kWorldIndex + 3)));
        EXPECT_EQ(::GetFocus(), m_window);
    }
}

TEST_F(DragEditTest, RefusesWithoutTheDropOptionOrWithoutText)
{
    struct Case {
        int options;
        const char* text; // NULL: the data offers no CF_TEXT
    };
    const Case cases[] = {{DRAGEDIT_SOURCE, "XYZ"}, {0, "XYZ"}, {DRAGEDIT_TARGET, nullptr}};
    for (const Case& c : cases) {
        CDragEdit edit;
        HWND window = ::CreateWindowExA(0, "EDIT", kThreeLines,
                                        WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 340, 180,
                                        m_parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(edit.SubclassWindow(window));
        ASSERT_EQ(edit.Register(c.options), 1);
        TestData data(c.text);
        POINTL pt = ScreenPointAt(window, kWorldIndex);
        DWORD enter = DROPEFFECT_COPY | DROPEFFECT_MOVE, over = enter, drop = enter;
        edit.m_dropTarget.DragEnter(&data, 0, pt, &enter);
        edit.m_dropTarget.DragOver(0, pt, &over);
        edit.m_dropTarget.Drop(&data, 0, pt, &drop);
        EXPECT_EQ(enter, DWORD(DROPEFFECT_NONE)) << "options " << c.options;
        EXPECT_EQ(over, DWORD(DROPEFFECT_NONE));
        EXPECT_EQ(drop, DWORD(DROPEFFECT_NONE));
        char text[128] = {0};
        ::GetWindowTextA(window, text, sizeof text);
        EXPECT_STREQ(text, kThreeLines);
        ::DestroyWindow(window);
    }
}

TEST_F(DragEditTest, OwnMoveDragIsLeftToTheSourceSide)
{
    ASSERT_EQ(m_edit.Register(DRAGEDIT_TARGET | DRAGEDIT_SOURCE), 1);
    // "second" selected, as while this control drags it.
    ::SendMessageA(m_window, EM_SETSEL, 7, 13);
    m_edit.m_bDragging = 1;

    // Dropped back onto its own selection: refused, nothing recorded.
    TestData data("second");
    Effects onSelf = DragTo(&data, 9, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(onSelf.drop, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(m_edit.m_bDroppedOnSelf, 0);

    // A move elsewhere in the control: accepted, the place recorded, the
    // text not inserted here (the drag's source side moves it).
    Effects elsewhere = DragTo(&data, kWorldIndex, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(elsewhere.drop, DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(m_edit.m_bDroppedOnSelf, 1);
    EXPECT_EQ(m_edit.m_nDropLine, 2);
    EXPECT_EQ(m_edit.m_nDropColumn, 6);
    EXPECT_EQ(Text(), kThreeLines);
    m_edit.m_bDragging = 0;
}

TEST_F(DragEditTest, RegisterOnceWithOle)
{
    EXPECT_EQ(m_edit.Register(DRAGEDIT_TARGET), 1);
    EXPECT_EQ(m_edit.Register(DRAGEDIT_SOURCE), 0);
    EXPECT_EQ(m_edit.m_nOptions, DRAGEDIT_TARGET);
    // OLE knows the window as a drop target already.
    EXPECT_EQ(::RegisterDragDrop(m_window, &m_edit.m_dropTarget), DRAGDROP_E_ALREADYREGISTERED);
}

TEST_F(DragEditTest, SelectedTextJoinsLinesWithCrLf)
{
    ::SetWindowTextA(m_window, "one\r\ntwo lines\r\nthree");
    struct Case {
        int start, end;
        const char* expected;
    };
    const Case cases[] = {
        {1, 19, "ne\r\ntwo lines\r\nthr"}, // across three lines
        {5, 8, "two"},                     // inside one line
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        ::SendMessageA(m_window, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        CTextBuf text = m_edit.GetSelectedText();
        EXPECT_STREQ(text.GetText(), c.expected) << c.start << ".." << c.end;
    }
}

TEST_F(DragEditTest, DraggingNearTheBottomScrollsOneLine)
{
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    ::SetWindowTextA(m_window, lines.c_str());
    ASSERT_EQ(m_edit.Register(DRAGEDIT_TARGET), 1);
    RECT client;
    ::GetClientRect(m_window, &client);
    POINT bottom = {client.right / 2, client.bottom - 3};
    ::ClientToScreen(m_window, &bottom);
    POINTL pt = {bottom.x, bottom.y};
    TestData data("x");
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    m_edit.m_dropTarget.DragEnter(&data, 0, pt, &effect);
    LRESULT before = ::SendMessageA(m_window, EM_GETFIRSTVISIBLELINE, 0, 0);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    m_edit.m_dropTarget.DragOver(MK_CONTROL, pt, &effect);
    EXPECT_EQ(::SendMessageA(m_window, EM_GETFIRSTVISIBLELINE, 0, 0), before + 1);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_SCROLL | DROPEFFECT_COPY));
    m_edit.m_dropTarget.DragLeave();
    EXPECT_EQ(m_edit.m_dropTarget.m_bAccepting, 0);
}

} // namespace
