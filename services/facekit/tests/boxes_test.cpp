// FacekitObject over real COM: every box is found on screen by a helper
// thread, checked and answered by messages; the answers and the check box
// state come back as a caller sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/clients.h"
#include "common/modulebase.h"
#include "services/facekit/tests/facekit_test_support.h"

using namespace facekit_test;
using namespace dialogs;

namespace {

// Differs from the call block's caption, so finding a box by its caption also proves which of the
// two blocks supplied it.
const char kModuleCaption[] = "Facekit module caption";

// The button that has the focus is the box's default button; the focus
// itself is only known while the box's thread is in the foreground (tests
// running side by side take it from each other).
void ExpectFocus(int focus, int defaultButton, int expected)
{
    EXPECT_EQ(defaultButton, expected);
    // A focus of 0 is taken as unknown; then the default button alone decides.
    if (focus != 0) {
        EXPECT_EQ(focus, expected);
    }
}
const char kCallCaption[] = "Facekit call caption";

// Connects a client whose module block has a caption and an icon. The call block has another
// caption and no icon, so both features show which block a box used.
class FacekitBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A shared system icon, which needs no destroying after the test.
        m_icon = ::LoadIconA(nullptr, IDI_INFORMATION);
        m_block = MakeBlock(kModuleCaption, nullptr, m_icon);
        // A fatal failure in SetUp keeps the test body from running, so no test waits for a box
        // that cannot come.
        ASSERT_EQ(m_client.Create(&m_block), 1) << "is Facekit registered?";
        m_callBlock = MakeBlock(kCallCaption, nullptr, nullptr);
    }

    // Sends command with list (and the call block when asked); the list then
    // holds the results.
    uint32_t Call(uint32_t command, CParamList& list, bool withCallBlock = false)
    {
        uint32_t result = m_client.Call(command, 0, &list, withCallBlock ? &m_callBlock : nullptr);
        // 0 is also a regular answer of several commands, so a failed call has to be told apart by
        // the client's failure flag.
        EXPECT_EQ(m_client.LastCallFailed(), 0);
        return result;
    }

    HICON m_icon = nullptr;
    ClientBlock m_block;
    ClientBlock m_callBlock;
    Client m_client{CLSID_FacekitObject, IID_IFacekitObject};
};

// ---- message box ------------------------------------------------------------

struct MessageCase {
    // Sent as FACEKITKEY_SHOWCHECK: 1 shows the check box, 0 hides it.
    int32_t showCheck;
    int32_t startState;
    bool clickCheck;       // the helper ticks or unticks the box before OK
    bool expectVisible;
    bool expectStartTicked;
    // The state reported after closing, under the same key that carried startState in.
    int32_t expectResult;  // key 102
};

class FacekitMessage : public FacekitBoxes, public ::testing::WithParamInterface<MessageCase> {};

// The helper thread reads the controls first and clicks OK last, because the box is gone after
// that. The comparisons follow on the test's own thread, from the captured variables.
TEST_P(FacekitMessage, CheckBoxStartAndEndState)
{
    const MessageCase c = GetParam();
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Something happened.");
    list.SetInt(FACEKITKEY_SHOWCHECK, c.showCheck);
    list.SetInt(FACEKITKEY_CHECKSTATE, c.startState);

    bool visible = false, ticked = false, iconShown = false;
    std::string text, ok, check;
    // Has to exist before the call: the call does not return until somebody answers the box.
    CDialogDriver driver(kModuleCaption, [&](HWND box) {
        visible = ItemVisible(box, IDC_FACEKIT_CHECK);
        ticked = ItemChecked(box, IDC_FACEKIT_CHECK);
        iconShown = ItemVisible(box, IDC_FACEKIT_ICON);
        text = ItemText(box, IDC_FACEKIT_TEXT);
        ok = ItemText(box, IDOK);
        check = ItemText(box, IDC_FACEKIT_CHECK);
        if (c.clickCheck)
            Click(box, IDC_FACEKIT_CHECK);
        Click(box, IDOK);
    });
    // The call block's caption is not the message box's: the module's is.
    uint32_t result = Call(FACEKITCMD_MESSAGE, list, true);
    // The captured variables may be read only once the helper has finished writing them.
    driver.Wait();
    // Without a box the variables still hold their starting values, and comparing them would only
    // add misleading failures.
    ASSERT_TRUE(driver.Found()) << "no box captioned with the module block's caption";

    EXPECT_EQ(result, 0u);
    EXPECT_EQ(visible, c.expectVisible);
    EXPECT_EQ(ticked, c.expectStartTicked);
    EXPECT_TRUE(iconShown) << "the module block's icon";
    EXPECT_EQ(text, "Something happened.");
    EXPECT_EQ(ok, Label(IDS_FACEKIT_OK));
    EXPECT_FALSE(ok.empty());
    // Nothing is required of the label while the check box is hidden.
    if (c.expectVisible) {
        EXPECT_EQ(check, Label(IDS_FACEKIT_DONTSHOW));
    }
    ASSERT_TRUE(list.HasKey(FACEKITKEY_CHECKSTATE));
    // The default of -1 matches no expected state, so a missing number cannot pass for "unticked".
    EXPECT_EQ(list.GetInt(FACEKITKEY_CHECKSTATE, -1), c.expectResult);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FacekitMessage,
    ::testing::Values(
        // shown and ticked at the start, closed without touching it
        MessageCase{1, 1, false, true, true, 1},
        // hidden: never given the start state, reports the template's (unticked)
        MessageCase{0, 1, false, false, false, 0},
        // shown unticked, the user ticks it
        MessageCase{1, 0, true, true, false, 1},
        // shown ticked, the user unticks it
        MessageCase{1, 1, true, true, true, 0}));

TEST_F(FacekitBoxes, MessageWithoutIconHidesTheIconControl)
{
    // Needs its own client, since the fixture's module block carries an icon.
    Client plain{CLSID_FacekitObject, IID_IFacekitObject};
    ClientBlock block = MakeBlock("Facekit no icon");
    ASSERT_EQ(plain.Create(&block), 1);
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "No icon.");
    // Starts at the opposite of the expected value, so the check below can pass only if the helper
    // really looked.
    bool iconShown = true;
    CDialogDriver driver("Facekit no icon", [&](HWND box) {
        iconShown = ItemVisible(box, IDC_FACEKIT_ICON);
        // Leaves the box by the Esc path, which has to give the same result 0 as the OK button.
        Command(box, IDCANCEL); // Esc
    });
    EXPECT_EQ(plain.Call(FACEKITCMD_MESSAGE, 0, &list), 0u);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_FALSE(iconShown);
    // The state is reported even though the caller sent neither check box key.
    EXPECT_EQ(list.GetInt(FACEKITKEY_CHECKSTATE, -1), 0);
}

// ---- OK/Cancel question -----------------------------------------------------

struct QuestionCase {
    // 1 puts the focus on the first button. The cases with 0 and 7 expect the second one.
    int32_t focusKey;
    int expectFocus;
    int press;     // control id the helper presses, or 0 for the close box
    uint32_t expectAnswer;
};

class FacekitQuestion : public FacekitBoxes, public ::testing::WithParamInterface<QuestionCase> {};

// Presses one button per case, or closes the box, after ticking the check box. Focus and answer
// are judged separately, because the button pressed need not be the one with the focus.
TEST_P(FacekitQuestion, FocusAndAnswer)
{
    const QuestionCase c = GetParam();
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Go on?");
    list.SetInt(FACEKITKEY_SHOWCHECK, 1);
    list.SetInt(FACEKITKEY_CHECKSTATE, 0);
    list.SetInt(FACEKITKEY_FOCUS, c.focusKey);

    // The box runs on the calling thread, and focus belongs to a thread's input queue, so the
    // helper must ask for this thread's focus and not its own.
    DWORD self = ::GetCurrentThreadId();
    int focus = -1, defaultButton = -1;
    std::string yes, no;
    bool iconShown = true;
    CDialogDriver driver(kCallCaption, [&](HWND box) {
        focus = FocusId(self);
        defaultButton = DefaultButton(box);
        yes = ItemText(box, IDOK);
        no = ItemText(box, IDCANCEL);
        iconShown = ItemVisible(box, IDC_FACEKIT_ICON);
        // Ticked in every case, so the check at the end shows that the state comes back for Cancel
        // and the close box as well as for OK.
        Click(box, IDC_FACEKIT_CHECK);
        // SC_CLOSE is what a click on the close box sends. It is posted, so the helper does not
        // wait for the box to handle it.
        if (c.press)
            Click(box, c.press);
        else
            ::PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    uint32_t answer = Call(FACEKITCMD_QUESTION, list, true);
    driver.Wait();
    ASSERT_TRUE(driver.Found()) << "the question takes the call block's caption";
    EXPECT_EQ(answer, c.expectAnswer);
    ExpectFocus(focus, defaultButton, c.expectFocus);
    EXPECT_EQ(yes, Label(IDS_FACEKIT_BUTTON1));
    EXPECT_EQ(no, Label(IDS_FACEKIT_BUTTON2));
    // The module block does have an icon, so a visible one here would mean that the two blocks had
    // been mixed.
    EXPECT_FALSE(iconShown) << "the call block has no icon";
    EXPECT_EQ(list.GetInt(FACEKITKEY_CHECKSTATE, -1), 1);
}

// The third case separates focus from answer: 7 puts the focus on Cancel, yet pressing OK still
// answers 1. The fourth closes the box with the focus on OK and expects 0, the same as Cancel.
INSTANTIATE_TEST_SUITE_P(Cases, FacekitQuestion,
                         ::testing::Values(QuestionCase{1, IDOK, IDOK, 1},
                                           QuestionCase{0, IDCANCEL, IDCANCEL, 0},
                                           QuestionCase{7, IDCANCEL, IDOK, 1},
                                           QuestionCase{1, IDOK, 0, 0}));

TEST_F(FacekitBoxes, QuestionWithoutCallBlockUsesTheModuleBlock)
{
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Module block?");
    // Found by the module caption, which shows where the caption comes from when the call brings
    // no block.
    CDialogDriver driver(kModuleCaption, [&](HWND box) { Click(box, IDOK); });
    EXPECT_EQ(Call(FACEKITCMD_QUESTION, list), 1u);
    driver.Wait();
    EXPECT_TRUE(driver.Found());
}

// ---- three-button question --------------------------------------------------

struct Question3Case {
    // 1 takes the three captions from the language library; the cases with 0 use the captions
    // below.
    uint8_t standard;
    const char* captions[3];
    // In the cases 0 and 2 lead to the first button and 3 to the third.
    int32_t focusKey;
    int expectFocus;
    int press; // 0: the close box
    uint32_t expectAnswer;
};

class FacekitQuestion3 : public FacekitBoxes,
                         public ::testing::WithParamInterface<Question3Case> {};

// The answer is the number of the button, counted from 1. The captions are sent in every case, so
// the standard case also shows that they are then ignored.
TEST_P(FacekitQuestion3, CaptionsFocusAndAnswer)
{
    const Question3Case c = GetParam();
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Which one?");
    list.SetByte(FACEKITKEY_STANDARDCAPTIONS, c.standard);
    list.SetString(FACEKITKEY_CAPTION1, c.captions[0]);
    list.SetString(FACEKITKEY_CAPTION2, c.captions[1]);
    list.SetString(FACEKITKEY_CAPTION3, c.captions[2]);
    list.SetInt(FACEKITKEY_FOCUS, c.focusKey);

    DWORD self = ::GetCurrentThreadId();
    int focus = -1, defaultButton = -1;
    std::string shown[3];
    bool checkVisible = true;
    CDialogDriver driver(kCallCaption, [&](HWND box) {
        focus = FocusId(self);
        defaultButton = DefaultButton(box);
        // Relies on the three button numbers being consecutive, 216 to 218.
        for (int i = 0; i < 3; ++i)
            shown[i] = ItemText(box, IDC_FACEKIT_BUTTON1 + i);
        checkVisible = ItemVisible(box, IDC_FACEKIT_CHECK);
        if (c.press)
            Click(box, c.press);
        else
            ::PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    uint32_t answer = Call(FACEKITCMD_QUESTION3, list, true);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(answer, c.expectAnswer);
    ExpectFocus(focus, defaultButton, c.expectFocus);
    // The caller sent "x", "y" and "z" here, so a match with the library's labels proves that the
    // flag wins.
    if (c.standard == 1) {
        EXPECT_EQ(shown[0], Label(IDS_FACEKIT_BUTTON1));
        EXPECT_EQ(shown[1], Label(IDS_FACEKIT_BUTTON2));
        EXPECT_EQ(shown[2], Label(IDS_FACEKIT_BUTTON3));
    } else {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown[i], c.captions[i]) << i;
    }
    EXPECT_FALSE(checkVisible);
    // This box shows no check box, but the key still comes back, as 0.
    EXPECT_EQ(list.GetInt(FACEKITKEY_CHECKSTATE, -1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FacekitQuestion3,
    ::testing::Values(
        Question3Case{1, {"x", "y", "z"}, 0, IDC_FACEKIT_BUTTON1, IDC_FACEKIT_BUTTON1, 1},
        // an empty middle caption gives an empty middle button
        Question3Case{0, {"Keep", "", "Replace"}, 3, IDC_FACEKIT_BUTTON3, IDC_FACEKIT_BUTTON2, 2},
        Question3Case{0, {"A", "B", "C"}, 3, IDC_FACEKIT_BUTTON3, IDC_FACEKIT_BUTTON3, 3},
        // closing the box counts as the second button
        Question3Case{0, {"A", "B", "C"}, 2, IDC_FACEKIT_BUTTON1, 0, 2}));

// ---- error box --------------------------------------------------------------

TEST_F(FacekitBoxes, ErrorBoxShowsTextDetailAndSignedCode)
{
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "The file cannot be read.");
    list.SetString(FACEKITKEY_DETAIL, "C:\\data\\file.vxp");
    list.SetInt(FACEKITKEY_ERRORCODE, -5);

    std::string text, code, ok;
    bool systemIcon = false, moduleIcon = false;
    LOGFONTA font;
    // If the font cannot be read, the structure stays zeroed and the font checks below fail
    // instead of comparing stray memory.
    std::memset(&font, 0, sizeof font);
    CDialogDriver driver(kModuleCaption, [&](HWND box) {
        text = ItemText(box, IDC_FACEKIT_TEXT);
        code = ItemText(box, IDC_FACEKIT_CODELABEL);
        ok = ItemText(box, IDOK);
        // Asked of the control itself: STM_GETICON gives the icon it holds, or 0 when it has none.
        systemIcon = ::SendMessageA(::GetDlgItem(box, IDC_FACEKIT_SYSICON), STM_GETICON, 0, 0) != 0;
        moduleIcon = ItemVisible(box, IDC_FACEKIT_ICON);
        // Read while the box is open, since the control and perhaps its font are gone once it
        // closes.
        HFONT f = reinterpret_cast<HFONT>(
            ::SendMessageA(::GetDlgItem(box, IDC_FACEKIT_CODELABEL), WM_GETFONT, 0, 0));
        if (f)
            ::GetObjectA(f, sizeof font, &font);
        Click(box, IDOK);
    });
    // Passes the call block although the box is expected under the module's caption, so the test
    // fails if the error box prefers the call's.
    EXPECT_EQ(Call(FACEKITCMD_ERROR, list, true), 0u);
    driver.Wait();
    ASSERT_TRUE(driver.Found()) << "the error box takes the module block's caption";
    // The detail follows the text after one empty line.
    EXPECT_EQ(text, "The file cannot be read.\n\nC:\\data\\file.vxp");
    // The code is printed as a signed number: -5 must not turn into 4294967291.
    EXPECT_EQ(code, Label(IDS_FACEKIT_ERRORCODE) + ": -5");
    EXPECT_EQ(ok, Label(IDS_FACEKIT_OK));
    EXPECT_TRUE(systemIcon);
    EXPECT_TRUE(moduleIcon);
    // A negative height asks for a character height of 10, not a cell height.
    EXPECT_EQ(font.lfHeight, -10);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_STREQ(font.lfFaceName, "Arial");
}

TEST_F(FacekitBoxes, ErrorBoxWithoutDetailKeepsTheTextAlone)
{
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Plain.");
    list.SetInt(FACEKITKEY_ERRORCODE, 711);
    std::string text, code;
    CDialogDriver driver(kModuleCaption, [&](HWND box) {
        text = ItemText(box, IDC_FACEKIT_TEXT);
        code = ItemText(box, IDC_FACEKIT_CODELABEL);
        // Ends the box by a command message instead of a click on the button; the result must be 0
        // either way.
        Command(box, IDOK);
    });
    EXPECT_EQ(Call(FACEKITCMD_ERROR, list), 0u);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    // With no detail there must be no line breaks left behind the text either.
    EXPECT_EQ(text, "Plain.");
    EXPECT_EQ(code, Label(IDS_FACEKIT_ERRORCODE) + ": 711");
}

// ---- information box with a link --------------------------------------------

TEST_F(FacekitBoxes, InfoLinkShowsTheLinkOnlyWhenGiven)
{
    // Runs the box twice on one client, first with a link and then with an empty one, so a link
    // kept from the first call would show in the second.
    for (const char* link : {"http://support.example.invalid/", ""}) {
        CParamList list;
        list.SetString(FACEKITKEY_TEXT, "See the support pages.");
        list.SetString(FACEKITKEY_LINK, link);
        bool linkVisible = false;
        std::string linkText, text;
        CDialogDriver driver(kCallCaption, [&](HWND box) {
            linkVisible = ItemVisible(box, IDC_FACEKIT_LINK);
            linkText = ItemText(box, IDC_FACEKIT_LINK);
            text = ItemText(box, IDC_FACEKIT_TEXT);
            Click(box, IDOK);
        });
        EXPECT_EQ(Call(FACEKITCMD_INFOLINK, list, true), 0u);
        driver.Wait();
        ASSERT_TRUE(driver.Found()) << link;
        EXPECT_EQ(text, "See the support pages.");
        // The control is expected to be visible exactly when the link is not empty.
        EXPECT_EQ(linkVisible, *link != 0) << link;
        if (*link) {
            EXPECT_EQ(linkText, link);
        }
    }
}

// ---- pickers ----------------------------------------------------------------

class FacekitPickers : public ::testing::Test {
protected:
    // Puts the test window into the module block as owner. The pickers are called without a call
    // block, so owner and title have to come from there.
    void Connect()
    {
        m_block = MakeBlock("Facekit picker caption", m_owner.Get());
        ASSERT_EQ(m_client.Create(&m_block), 1);
    }

    // Declared before the client and therefore destroyed after it, so the owner window outlives
    // the connection that was given its handle.
    TestWindow m_owner;
    ClientBlock m_block;
    Client m_client{CLSID_FacekitObject, IID_IFacekitObject};
};

TEST_F(FacekitPickers, CancelledFolderPickerAnswersOneWithEmptyFolder)
{
    Connect();
    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Choose a folder");
    // Sampled while the picker is open. The pair of checks at the end needs both moments: disabled
    // during the picker, enabled after it.
    bool ownerEnabledMeanwhile = true;
    CDialogDriver driver(nullptr, [&](HWND picker) {
        ownerEnabledMeanwhile = ::IsWindowEnabled(m_owner.Get()) != 0;
        Command(picker, IDCANCEL);
    });
    uint32_t answer = m_client.Call(FACEKITCMD_BROWSEFOLDER, 0, &list);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(answer, 1u);
    // A cancelled folder picker returns the key with an empty text, whereas the cancelled file
    // picker returns no key at all.
    ASSERT_TRUE(list.HasKey(FACEKITKEY_RESULT));
    EXPECT_STREQ(list.GetString(FACEKITKEY_RESULT).GetText(), "");
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.Get())) << "enabled again afterwards";
}

TEST_F(FacekitPickers, ChosenFolderComesBackInSlashFormWithTrailingSlash)
{
    Connect();
    char windows[MAX_PATH] = {0};
    // The Windows directory exists on every machine, so the test needs no folder of its own.
    ASSERT_GT(::GetWindowsDirectoryA(windows, MAX_PATH), 0u);
    std::string expected(windows);
    for (char& ch : expected)
        if (ch == '\\')
            ch = '/';
    // For example, C:\Windows is expected back as C:/Windows/.
    expected += '/';

    CParamList list;
    list.SetString(FACEKITKEY_TEXT, "Choose a folder");
    // TRUE tells the folder picker that the selection is given as a path. The message is sent, not
    // posted, so the selection is made before OK arrives.
    CDialogDriver driver(nullptr, [&](HWND picker) {
        ::SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(windows));
        Command(picker, IDOK);
    });
    uint32_t answer = m_client.Call(FACEKITCMD_BROWSEFOLDER, 0, &list);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(answer, 0u);
    // Compared without regard to case, because the shell may spell the folder differently from
    // GetWindowsDirectory.
    EXPECT_STRCASEEQ(list.GetString(FACEKITKEY_RESULT).GetText(), expected.c_str());
}

TEST_F(FacekitPickers, PickerLeavesAnAlreadyDisabledOwnerDisabled)
{
    Connect();
    ::EnableWindow(m_owner.Get(), FALSE);
    // Both pickers have to remember whether they disabled the owner themselves. Enabling it
    // blindly at the end would pass the cancel tests but fail here.
    for (uint32_t command : {FACEKITCMD_BROWSEFOLDER, FACEKITCMD_OPENFILE}) {
        CParamList list;
        list.SetString(FACEKITKEY_TEXT, "Choose");
        CDialogDriver driver(nullptr, [&](HWND picker) { Command(picker, IDCANCEL); });
        EXPECT_EQ(m_client.Call(command, 0, &list), 1u) << command;
        driver.Wait();
        ASSERT_TRUE(driver.Found()) << command;
        EXPECT_FALSE(::IsWindowEnabled(m_owner.Get())) << command;
    }
}

TEST_F(FacekitPickers, CancelledFilePickerAnswersOneWithoutFile)
{
    Connect();
    CParamList list;
    bool ownerEnabledMeanwhile = true;
    // The picker's title is the call block's caption.
    CDialogDriver driver("Facekit picker caption", [&](HWND picker) {
        ownerEnabledMeanwhile = ::IsWindowEnabled(m_owner.Get()) != 0;
        Command(picker, IDCANCEL);
    });
    uint32_t answer = m_client.Call(FACEKITCMD_OPENFILE, 0, &list);
    driver.Wait();
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(answer, 1u);
    // The caller must go by the answer 1, since there is no empty file name to read.
    EXPECT_FALSE(list.HasKey(FACEKITKEY_RESULT));
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(::IsWindowEnabled(m_owner.Get()));
}

TEST_F(FacekitPickers, ChosenFileComesBackInSlashForm)
{
    Connect();
    char folder[MAX_PATH] = {0}, file[MAX_PATH] = {0};
    ASSERT_GT(::GetTempPathA(MAX_PATH, folder), 0u);
    // With 0 as the number the function also creates the file, so the name typed into the picker
    // belongs to a file that exists.
    ASSERT_NE(::GetTempFileNameA(folder, "fk", 0, file), 0u);
    std::string expected(file);
    for (char& ch : expected)
        if (ch == '\\')
            ch = '/';

    CParamList list;
    CDialogDriver driver("Facekit picker caption", [&](HWND picker) {
        // The file name box: a combo box (cmb13) or an edit control (edt1).
        Type(picker, ::GetDlgItem(picker, 0x47c) ? 0x47c : 0x480, file);
        Command(picker, IDOK);
    });
    uint32_t answer = m_client.Call(FACEKITCMD_OPENFILE, 0, &list);
    driver.Wait();
    ::DeleteFileA(file);
    // Asserted only after the file is deleted, because a fatal failure leaves the test at once and
    // would leave the file on disk.
    ASSERT_TRUE(driver.Found());
    EXPECT_EQ(answer, 0u);
    // A file comes back without a trailing slash, unlike a folder.
    EXPECT_STRCASEEQ(list.GetString(FACEKITKEY_RESULT).GetText(), expected.c_str());
}

// ---- dialog service without labels ------------------------------------------

TEST_F(FacekitBoxes, UnknownCommandDoesNothing)
{
    CParamList list;
    EXPECT_EQ(Call(4242, list), 0u); // a number no command has
    // Not even a check box state is added, which tells an unknown command from a message box that
    // also answers 0.
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
