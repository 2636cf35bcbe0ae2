// The support object under Wine and Xvfb: its boxes are Facekit's real
// dialogs, pressed by the dialog driver's thread as a user would.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "common/clients.h"
#include "services/groundwork/supportobject.h"
#include "testing/dialogdriver.h"

namespace {

const char kCaption[] = "support test";
const char kName[] = "GroundworkTest_Name";

// What a box showed before it was pressed: its message (control 201) and
// the state of its don't-show box (207, or the box the press sets; -1 when
// there is none).
struct Seen {
    std::string text;
    int check = -1;
};

CDialogDriver::Action Note(Seen& seen, int button, int checkBox = 0, int checkState = BST_UNCHECKED)
{
    return [&seen, button, checkBox, checkState](HWND box) {
        seen.text = dialogs::ItemText(box, 201);
        seen.check = dialogs::CheckState(box, checkBox ? checkBox : 207);
        CDialogDriver::Press(button, checkBox, checkState)(box);
    };
}

class SupportObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = kCaption;
        ASSERT_EQ(m_support.Create(&m_block), 1) << "are Groundwork and Facekit registered?";
        ASSERT_EQ(m_config.Create(&m_block), 1);
        m_config.DeleteValue("\\DontShowDialogs", kName);
    }
    void TearDown() override
    {
        m_config.DeleteValue("\\DontShowDialogs", kName);
        m_support.Release();
        m_config.Release();
        CoUninitialize();
    }

    ClientBlock m_block;
    CGroundworkClient m_support;
    CVerdanixConfigClient m_config;
};

TEST_F(SupportObject, MessageWithANameIsShownOnce)
{
    Seen seen;
    CDialogDriver watch(kCaption, Note(seen, IDOK));
    EXPECT_EQ(m_support.MessageBox("first time", kName), 0u);
    ASSERT_TRUE(watch.Wait()) << "the box was shown";
    EXPECT_EQ(seen.check, BST_CHECKED) << "a message starts with the box ticked";
    EXPECT_EQ(m_config.GetDontShow(kName), 1);

    CDialogDriver none(kCaption, CDialogDriver::Press(IDOK), 1500);
    EXPECT_EQ(m_support.MessageBox("second time", kName), 0u);
    EXPECT_FALSE(none.Wait()) << "suppressed: nothing shown";
}

TEST_F(SupportObject, StoredAnswersSuppressQuestionsOnlyWithOne)
{
    m_config.SetDontShow(kName, 1);
    EXPECT_EQ(m_support.Question("q", 1, kName), 1u);
    EXPECT_EQ(m_support.Question("q", 0, kName), 0u);

    m_config.SetDontShow(kName, 2);
    {
        CDialogDriver none(kCaption, CDialogDriver::Press(IDOK), 1500);
        EXPECT_EQ(m_support.MessageBox("m", kName), 0u);
        EXPECT_FALSE(none.Wait()) << "any non-zero value suppresses a message";
    }
    Seen seen;
    CDialogDriver shown(kCaption, Note(seen, IDCANCEL));
    EXPECT_EQ(m_support.Question("asked anyway", 1, kName), 0u);
    EXPECT_TRUE(shown.Wait()) << "2 does not suppress a question";
    EXPECT_EQ(seen.check, BST_UNCHECKED) << "a question starts unticked";
    EXPECT_EQ(m_config.GetDontShow(kName), 2) << "left unticked: nothing written";
}

TEST_F(SupportObject, TickingTheBoxStoresTheAnswerWhateverTheButton)
{
    CDialogDriver watch(kCaption, CDialogDriver::Press(IDCANCEL, 207, BST_CHECKED));
    EXPECT_EQ(m_support.Question("tick and cancel", 1, kName), 0u);
    ASSERT_TRUE(watch.Wait());
    EXPECT_EQ(m_config.GetDontShow(kName), 1);
    EXPECT_EQ(m_support.Question("now suppressed", 1, kName), 1u) << "the default answer";
}

TEST_F(SupportObject, ThreeButtonQuestions)
{
    CDialogDriver watch(kCaption, CDialogDriver::Press(217));
    EXPECT_EQ(m_support.ChoiceBox("pick", 1, "One", "Two", "Three", ""), 2u);
    EXPECT_TRUE(watch.Wait());
    CDialogDriver third(kCaption, CDialogDriver::Press(218));
    CParamList list;
    list.SetString(GROUNDWORKKEY_TEXT, "standard");
    list.SetInt(GROUNDWORKKEY_DEFAULTANSWER, 3);
    EXPECT_EQ(m_support.Call(GROUNDWORKCMD_QUESTION3, m_support.BlockParam(), &list), 3u);
    EXPECT_TRUE(third.Wait());
}

TEST_F(SupportObject, ErrorReports)
{
    {
        CDialogDriver none(kCaption, CDialogDriver::Press(IDOK), 1500);
        EXPECT_EQ(m_support.ReportError("x", 3, 711), 0u) << "class 3 has no entry";
        EXPECT_EQ(m_support.ReportError("x", 2, 9999), 0u);
        EXPECT_FALSE(none.Wait());
    }
    Seen seen;
    CDialogDriver watch(kCaption, Note(seen, IDOK));
    EXPECT_EQ(m_support.ReportError("Opening failed.", 2, 711), 1u);
    ASSERT_TRUE(watch.Wait());
    EXPECT_NE(seen.text.find("Opening failed.\n\nThe password is wrong"), std::string::npos)
        << seen.text;
}

TEST(SupportTables, ReportStrings)
{
    const struct {
        int errorClass, code, string;
    } cases[] = {{1, 1, 14},  {1, 780, 34}, {2, 208, 19}, {2, 311, 23}, {2, 312, -1},
                 {2, 602, 21}, {2, 701, 22}, {2, 711, 12}, {2, 781, 34}, {1, 711, 0},
                 {3, 1, 0},    {2, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ErrorReportString(c.errorClass, c.code), c.string) << c.errorClass << "/" << c.code;
}

TEST(SupportTables, HelpFileNames)
{
    EXPECT_TRUE(HelpFileName("Tracewipe", "EN").IsEqual("trayhosttracewipeEN.chm"));
    EXPECT_TRUE(HelpFileName("tracewipe", "EN").IsEqual("trayhostEN.chm")) << "exactly Tracewipe";
    EXPECT_TRUE(HelpFileName("", "DE").IsEqual("trayhostDE.chm"));
    EXPECT_TRUE(HelpFileName(nullptr, "IT").IsEqual("trayhostIT.chm"));
}

TEST_F(SupportObject, UpdateReminderDates)
{
    const uint32_t today = UtcMidnight(static_cast<uint32_t>(std::time(nullptr)));
    m_config.DeleteValue("\\Support", "UpdateDate");
    m_config.DeleteValue("\\DontShowDialogs", "OnlineUpdate");
    {
        CDialogDriver none(kCaption, CDialogDriver::Press(IDCANCEL), 1500);
        EXPECT_EQ(m_support.UpdateReminder(1), 0u);
        EXPECT_FALSE(none.Wait()) << "the first call only sets the date, even when forced";
    }
    EXPECT_EQ(static_cast<uint32_t>(m_config.GetInt("\\Support", "UpdateDate")), today + 10 * 86400);
    {
        CDialogDriver none(kCaption, CDialogDriver::Press(IDCANCEL), 1500);
        m_support.UpdateReminder(0);
        EXPECT_FALSE(none.Wait()) << "not due yet";
    }
    m_config.SetInt("\\Support", "UpdateDate", static_cast<int32_t>(today - 86400 + 3600));
    {
        Seen seen;
        CDialogDriver asked(kCaption, Note(seen, IDCANCEL));
        m_support.UpdateReminder(0);
        EXPECT_TRUE(asked.Wait()) << "due: the question is asked";
        EXPECT_EQ(seen.check, BST_UNCHECKED) << "with its don't-show box";
    }
    EXPECT_EQ(static_cast<uint32_t>(m_config.GetInt("\\Support", "UpdateDate")), today + 30 * 86400);
    {
        Seen seen;
        CDialogDriver forced(kCaption, Note(seen, IDCANCEL));
        m_support.UpdateReminder(1);
        EXPECT_TRUE(forced.Wait()) << "forced: asked on any day";
        EXPECT_EQ(seen.check, -1) << "without a check box";
    }
    m_config.DeleteValue("\\Support", "UpdateDate");
}

TEST_F(SupportObject, NamesFoldersAndPictures)
{
    CParamList name;
    name.SetString(GROUNDWORKKEY_PROGRAM, "SHREDDER");
    EXPECT_EQ(m_support.Call(GROUNDWORKCMD_GETMODULEDISPLAYNAME, 0, &name), 0u);
    EXPECT_TRUE(name.GetString(GROUNDWORKKEY_RESULT).IsEqual("Shredder"));
    CParamList unknown;
    unknown.SetString(GROUNDWORKKEY_PROGRAM, "nothing");
    m_support.Call(GROUNDWORKCMD_GETMODULEDISPLAYNAME, 0, &unknown);
    EXPECT_TRUE(unknown.GetString(GROUNDWORKKEY_RESULT).IsEqual(""));

    CTextBuf data, temp;
    EXPECT_EQ(m_support.GetDataFolder(data), 0u);
    EXPECT_EQ(m_support.GetTempFolder(temp), 0u);
    for (const CTextBuf* f : {&data, &temp}) {
        const std::string s = f->GetText();
        EXPECT_GT(s.size(), std::string("Trayhost/").size()) << s;
        EXPECT_EQ(s.rfind("/Trayhost/"), s.size() - 10) << s;
        EXPECT_EQ(s.find('\\'), std::string::npos) << s;
    }

    EXPECT_NE(m_support.GetIcon(), 0u);
    EXPECT_NE(m_support.GetWindowBitmap(), 0u);
    EXPECT_NE(m_support.GetSplashBitmap(), 0u);
    CParamList none;
    EXPECT_NE(m_support.Call(GROUNDWORKCMD_GETBITMAP3, 0, &none), 0u);
}

TEST_F(SupportObject, ModuleProgramNamesStayInTheProgramFolder)
{
    for (const char* bad : {"..\\Windows\\notepad", "../x", "C:evil", "sub/prog", ""})
        EXPECT_EQ(m_support.StartProgram(bad, ""), static_cast<uint32_t>(MODRESULT_BADPARAM)) << bad;
    EXPECT_EQ(m_support.StartProgram("NoSuchModuleProgram", "/suite"), 0u);
}

TEST_F(SupportObject, DebugCommandAnswersHallo)
{
    CDialogDriver watch(kCaption, CDialogDriver::Press(IDOK));
    CParamList list;
    EXPECT_EQ(m_support.Call(GROUNDWORKCMD_DEBUG, 0, &list), 0u);
    EXPECT_TRUE(list.GetString(GROUNDWORKKEY_RESULT).IsEqual("Hallo"));
    watch.Wait();
}

} // namespace
