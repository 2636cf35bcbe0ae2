// The order form's edit and its outputs in this process: how the text is cut
// into printed lines and pages, what saving writes (and refuses to write),
// and the clipboard copy.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orders/cartwise/orderdef.h"
#include "orders/cartwise/printedit_win32.h"
#include "testing/tempfolder.h"

namespace {

// A hidden window with the form's edit (id 1027) and a memory device
// context with a fixed-pitch font.
class CEditFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = ::CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        HWND edit = ::CreateWindowExA(0, "Edit", "", WS_CHILD | ES_MULTILINE, 0, 0, 300, 200, m_parent,
                                      reinterpret_cast<HMENU>(1027), nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(m_edit.SubclassDlgItem(1027, m_parent));
        m_dc = ::CreateCompatibleDC(nullptr);
        m_font = ::CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
        ::SelectObject(m_dc, m_font);
        SIZE ten;
        ::GetTextExtentPoint32A(m_dc, "0123456789", 10, &ten);
        m_tenChars = ten.cx;
        TEXTMETRICA tm;
        ::GetTextMetricsA(m_dc, &tm);
        m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
    }
    void TearDown() override
    {
        if (m_dc)
            ::DeleteDC(m_dc);
        if (m_font)
            ::DeleteObject(m_font);
        if (m_parent)
            ::DestroyWindow(m_parent);
    }

    // Page starts of text on pages of the given number of lines, ten
    // characters wide.
    std::vector<unsigned> Pages(const char* text, int lines)
    {
        ::SetWindowTextA(m_edit.GetHandle(), text);
        RECT page = {50, 100, 50 + m_tenChars + m_tenChars / 20, 100 + lines * m_lineHeight};
        m_edit.LayoutPages(m_dc, page);
        return m_edit.m_aPageStarts;
    }

    HWND m_parent = nullptr;
    CPrintEdit m_edit;
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    int m_tenChars = 0;
    int m_lineHeight = 0;
};

} // namespace

// With one line on a page, the page starts are the printed lines' starts.
TEST_F(CEditFixture, LinesBreakAtCarriageReturnsAndWrapAtTheLastBlankThatFits)
{
    struct Case {
        const char* text;
        std::vector<unsigned> lines;
    } const cases[] = {
        {"abc def ghij klm", {0, 8}},    // wrapped at the blank; the blank goes
        {"abcdefghijklmnop", {0, 10}},   // a word wider than the page is broken
        {"0123456789", {0}},             // exactly the width: one line
        {"0123456789 x", {0, 11}},       // a blank right at the edge
        {"a\r\nb\rc", {0, 3, 5}},        // CR LF is one break, a lone CR too
        {"a\r\n\r\nb\r\n", {0, 3, 5}},   // an empty line is a line; none after the last break
        {"a\tb", {0}},                   // a tab stays inside the line
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pages(c.text, 1), c.lines) << c.text;
}

TEST_F(CEditFixture, PagesFillFromTheTopUntilTheNextLineWouldCrossTheBottom)
{
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "x\r\n";
    EXPECT_EQ(Pages(text.c_str(), 10), (std::vector<unsigned>{0, 30, 60}));
    // A wrapped line that does not fit any more starts the next page.
    EXPECT_EQ(Pages("a\r\nb\r\nabcdefghijklmnop", 3), (std::vector<unsigned>{0, 16}));
}

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Win(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

} // namespace

// Saving writes the form byte for byte only when the order is complete, and
// tells every reason it did not.
TEST(CartwiseSave, WritesOnlyCompleteOrdersAndTellsWhyNot)
{
    CTempFolder folder("cwsave");
    ASSERT_TRUE(folder.Ok());
    std::unique_ptr<COrderDefinition> def(new COrderDefinition);
    CPaymentMethod card;
    card.m_strName = "Karte";
    card.m_dwCardRequired = 1;
    def->m_aPayment = {card};
    def->m_strOrderText = "Zeile 1\r\nZeile \xE4\r\n";
    const std::string name = Win(folder.Path() + "order.txt");

    EXPECT_EQ(SaveOrderIfComplete(*def, ""), SAVEORDER_NONAME);
    EXPECT_EQ(SaveOrderIfComplete(*def, name.c_str()), SAVEORDER_CARDDATA) << "no card data";
    def->m_strCardHolder = "Erika Mustermann";
    def->m_strCardNumber = "4111";
    def->m_strCardValidUntil = "1/5"; // too short
    EXPECT_EQ(SaveOrderIfComplete(*def, name.c_str()), SAVEORDER_CARDDATA);
    def->m_strCardValidUntil = "12/05";
    EXPECT_EQ(SaveOrderIfComplete(*def, name.c_str()), SAVEORDER_INCOMPLETE) << "no address";
    EXPECT_EQ(::GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing written so far";

    CContactRecord& c = def->m_customer;
    c.m_strName = "Mustermann";
    c.m_strFirstName = "Erika";
    c.m_strStreet = "Hauptstr. 1";
    c.m_strPostalCode = "12345";
    c.m_strCity = "Musterstadt";
    EXPECT_EQ(SaveOrderIfComplete(*def, name.c_str()), SAVEORDER_SAVED);
    EXPECT_EQ(ReadAll(name), std::string(def->m_strOrderText.GetString()));
    // Saved again over a longer file: truncated to the form.
    def->m_strOrderText = "kurz\r\n";
    EXPECT_EQ(SaveOrderIfComplete(*def, name.c_str()), SAVEORDER_SAVED);
    EXPECT_EQ(ReadAll(name), "kurz\r\n");

    EXPECT_EQ(SaveOrderIfComplete(*def, Win(folder.Path() + "missing/order.txt").c_str()),
              SAVEORDER_CANNOTWRITE);
    HANDLE held = ::CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SaveOrderIfComplete(*def, name.c_str()), SAVEORDER_CANNOTWRITE) << "held open";
    ::CloseHandle(held);
}

TEST(CartwiseClipboard, HoldsTheFormAsText)
{
    const CString form("BESTELLUNG\r\n  1 Widget\r\n");
    ASSERT_TRUE(CopyTextToClipboard(nullptr, form));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
    const std::string copied = text ? text : "<none>";
    if (text)
        ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(copied, form.GetString());
}
