// The report list control on a real list view in a visible window: focus
// and selection operations on the items, the column reset, the extended
// style switch, and the focus-change report that runs after a paint.
#include "common/reportlist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Records every focus change the control reports.
class RecordingList : public CReportListCtrl {
public:
    std::vector<int> m_reported;

protected:
    void OnFocusChanged(int item) override { m_reported.push_back(item); }
};

class ReportListTest : public ::testing::Test {
protected:
    // One visible top-level window for the suite, a fresh list view in it
    // for each test.
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        s_parent = ::CreateWindowExA(0, "STATIC", "report list test", WS_POPUP | WS_VISIBLE, 20, 20,
                                     400, 300, nullptr, nullptr, nullptr, nullptr);
    }
    static void TearDownTestSuite() { ::DestroyWindow(s_parent); }

    void SetUp() override
    {
        ASSERT_TRUE(s_parent);
        m_window = ::CreateWindowExA(0, WC_LISTVIEWA, "",
                                     WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                     10, 10, 360, 260, s_parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(m_list.SubclassWindow(m_window));
        ASSERT_EQ(0, m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200));
    }

    void AddItems(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(i, m_list.InsertItem(i, ("item " + std::to_string(i)).c_str(), 0, 100u + i));
    }
    bool Focused(int i) const { return (m_list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) != 0; }
    bool Selected(int i) const
    {
        return (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    }
    // Paints whatever is pending now.
    void Paint() { ::UpdateWindow(m_window); }
    void Repaint()
    {
        ::InvalidateRect(m_window, nullptr, TRUE);
        ::UpdateWindow(m_window);
    }

    static HWND s_parent;
    HWND m_window = nullptr;
    RecordingList m_list; // destroys the list view after each test
};

HWND ReportListTest::s_parent = nullptr;

TEST_F(ReportListTest, EmptyListHasNoFocusAndRefusesToFocus)
{
    EXPECT_EQ(-1, m_list.GetFocusItem());
    EXPECT_EQ(0, m_list.SetFocusItem(0, 1));
    EXPECT_EQ(0, m_list.IsItemSelected(0));
    EXPECT_EQ(0, m_list.SelectItem(0, 1));
    EXPECT_EQ(1, m_list.SelectAll(1)); // nothing to fail on
}

TEST_F(ReportListTest, FocusBeyondTheCountGoesToTheLastItemAndSelectsIt)
{
    AddItems(5);
    EXPECT_EQ(-1, m_list.GetFocusItem());
    EXPECT_EQ(1, m_list.SetFocusItem(99, 1));
    EXPECT_EQ(4, m_list.GetFocusItem());
    EXPECT_TRUE(Selected(4));
    EXPECT_EQ(1, m_list.IsItemSelected(4));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Focused(i)) << i;
}

TEST_F(ReportListTest, FocusMovesWithoutTouchingOtherSelections)
{
    AddItems(5);
    ASSERT_EQ(1, m_list.SetFocusItem(1, 1));
    ASSERT_EQ(1, m_list.SelectItem(3, 1));

    // Without select the new focus stays unselected; items 1 and 3 keep
    // their selection, item 1 loses the focus.
    EXPECT_EQ(1, m_list.SetFocusItem(2, 0));
    EXPECT_EQ(2, m_list.GetFocusItem());
    EXPECT_FALSE(Focused(1));
    EXPECT_FALSE(Selected(2));
    EXPECT_TRUE(Selected(1));
    EXPECT_TRUE(Selected(3));
    EXPECT_EQ(2, m_list.GetSelectedCount());

    EXPECT_EQ(0, m_list.SetFocusItem(-1, 1));
    EXPECT_EQ(2, m_list.GetFocusItem());
}

TEST_F(ReportListTest, SelectItemAndSelectAll)
{
    AddItems(4);
    struct Case {
        int index;
        int expected;
    } cases[] = {{-1, 0}, {0, 1}, {3, 1}, {4, 0}, {99, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, m_list.SelectItem(c.index, 1)) << c.index;
        EXPECT_EQ(c.expected, m_list.IsItemSelected(c.index)) << c.index;
    }
    EXPECT_EQ(1, m_list.SelectItem(0, 0));
    EXPECT_EQ(0, m_list.IsItemSelected(0));

    EXPECT_EQ(1, m_list.SelectAll(1));
    EXPECT_EQ(4, m_list.GetSelectedCount());
    EXPECT_EQ(1, m_list.SelectAll(0));
    EXPECT_EQ(0, m_list.GetSelectedCount());
}

TEST_F(ReportListTest, DeleteAllColumnsRemovesUpToTwentyColumnsAndKeepsTheItems)
{
    for (int i = 1; i < CReportListCtrl::kMaxColumns; ++i)
        ASSERT_EQ(i, m_list.InsertColumn(i, "c", LVCFMT_LEFT, 20));
    AddItems(2);
    ASSERT_EQ(20, m_list.GetColumnCount());
    m_list.DeleteAllColumns();
    EXPECT_EQ(0, m_list.GetColumnCount());
    EXPECT_EQ(2, m_list.GetItemCount());
    m_list.DeleteAllColumns(); // harmless on a list without columns
    EXPECT_EQ(0, m_list.GetColumnCount());
}

TEST_F(ReportListTest, KeyboardFocusChangeIsReportedOnceAtTheNextPaint)
{
    AddItems(5);
    m_list.SetFocusItem(0, 1);
    ::SetFocus(m_window);
    Paint();
    ASSERT_EQ(std::vector<int>{0}, m_list.m_reported);
    m_list.m_reported.clear();

    // The list view may paint while it handles the key: by the next paint
    // the new focus is reported, and only once.
    ::SendMessageA(m_window, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageA(m_window, WM_KEYUP, VK_DOWN, 0);
    ASSERT_EQ(1, m_list.GetFocusItem());
    Paint();
    EXPECT_EQ(std::vector<int>{1}, m_list.m_reported);
    Repaint(); // an unchanged focus is not reported again
    EXPECT_EQ(std::vector<int>{1}, m_list.m_reported);

    // The report waits for the paint.
    m_list.SetFocusItem(3, 0);
    EXPECT_EQ(std::vector<int>{1}, m_list.m_reported);
    Paint();
    EXPECT_EQ((std::vector<int>{1, 3}), m_list.m_reported);

    m_list.DeleteAllItems();
    Repaint();
    EXPECT_EQ((std::vector<int>{1, 3, -1}), m_list.m_reported);
}

TEST_F(ReportListTest, ItemDataAndItemText)
{
    AddItems(3);
    EXPECT_EQ(102u, m_list.GetItemData(2));
    EXPECT_TRUE(m_list.SetItemData(2, 0xFFFFFFFEu));
    EXPECT_EQ(0xFFFFFFFEu, m_list.GetItemData(2));
    EXPECT_EQ(0u, m_list.GetItemData(3));
    EXPECT_FALSE(m_list.SetItemData(-1, 1));
    EXPECT_STREQ("item 1", m_list.GetItemText(1, 0).GetText());
    EXPECT_STREQ("", m_list.GetItemText(5, 0).GetText());
}

TEST_F(ReportListTest, FullRowSelectReplacesTheExtendedStyles)
{
    auto extended = [this] {
        return static_cast<DWORD>(::SendMessageA(m_window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    };
    ::SendMessageA(m_window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
    m_list.SetFullRowSelect(1);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT), extended());
    ::SendMessageA(m_window, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.SetFullRowSelect(2); // only 1 means on
    EXPECT_EQ(0u, extended());
}

TEST_F(ReportListTest, MouseMovesAreRemembered)
{
    EXPECT_EQ(0, m_list.GetLastMousePos().x);
    EXPECT_EQ(0, m_list.GetLastMousePos().y);
    ::SendMessageA(m_window, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
    EXPECT_EQ(30, m_list.GetLastMousePos().x);
    EXPECT_EQ(40, m_list.GetLastMousePos().y);
}

TEST_F(ReportListTest, DestructionDestroysTheWindowAndAWindowDestroyedFirstUnbinds)
{
    HWND window = nullptr;
    {
        CReportListCtrl list;
        window = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 50, 50,
                                   s_parent, nullptr, nullptr, nullptr);
        ASSERT_TRUE(list.SubclassWindow(window));
        EXPECT_FALSE(list.SubclassWindow(window)); // bound already
    }
    EXPECT_FALSE(::IsWindow(window));

    CReportListCtrl list;
    window = ::CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 50, 50, s_parent,
                               nullptr, nullptr, nullptr);
    ASSERT_TRUE(list.SubclassWindow(window));
    ::DestroyWindow(window);
    EXPECT_EQ(nullptr, list.GetHandle());
    EXPECT_EQ(0, list.GetItemCount());
}

} // namespace
