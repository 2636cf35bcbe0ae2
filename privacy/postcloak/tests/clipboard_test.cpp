// The clipboard action on the real clipboard: the clipboard classes
// compiled in (so that the save-file dialog can be answered here), the
// registered Postcloak, Cipher, Phrasebox, Groundwork and Facekit modules
// behind them. A helper thread answers the dialogs of each call in order,
// as a user would; the remembered choices are set for each test and
// cleared afterwards.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/clients.h"
#include "common/extpropsheet.h"
#include "common/protocol/postcloak.h"
#include "common/systools.h"
#include "privacy/postcloak/clipboardconfigpage.h"
#include "privacy/postcloak/clipboardobject.h"
#include "privacy/postcloak/postcloakres.h"
#include "privacy/postcloak/sealedmessage.h"
#include "testing/dialogdriver.h"
#include "testing/dialogscript.h"
#include "testing/pagesheet.h"
#include "testing/scratchfolder.h"

namespace fs = std::filesystem;

namespace {

const char kCaption[] = "Clipboard test";
const char kPassword[] = "Seven silver keys";
const char kPlain[] = "Dear Tom,\r\nthe meeting moves to Thursday.";

// The client block travels in a parameter list as an integer, so its address is narrowed to 32
// bits here. The value holds a whole pointer only where pointers are 32 bits wide.
int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

std::string Clipboard() { return GetClipboardText(nullptr).GetText(); }
void PutOnClipboard(const std::string& text) { SetClipboardText(nullptr, text.c_str()); }

// Sizes the buffer one byte beyond the text for the terminating zero, then cuts it to the count
// really copied. For "abc" that is a buffer of 4, a copy of 3 and a result of length 3; an empty
// field gives a buffer of 1 and an empty string.
std::string FieldText(HWND dialog, int id)
{
    HWND field = ::GetDlgItem(dialog, id);
    std::string text(static_cast<size_t>(::GetWindowTextLengthA(field)) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(field, &text[0], static_cast<int>(text.size()))));
    return text;
}

// What a dialog of the sequence showed.
struct Shown {
    std::string caption;
    std::string message; // a box's text
    std::string field;   // the text field of the clipboard dialogs
    dialogs::Kind kind = dialogs::Kind::Unknown;
};

Shown Look(HWND dialog)
{
    Shown shown;
    shown.caption = dialogs::StoredText(dialog);
    shown.kind = dialogs::KindOf(dialog);
    shown.message = dialogs::StoredText(::GetDlgItem(dialog, IDC_FACEKIT_TEXT));
    // A clipboard dialog's text; nothing of a password field is read.
    HWND field = ::GetDlgItem(dialog, IDC_POSTCLOAK_TEXT);
    if (field && !(::GetWindowLongA(field, GWL_STYLE) & ES_PASSWORD))
        shown.field = FieldText(dialog, IDC_POSTCLOAK_TEXT);
    return shown;
}

// Presses button of dialog, then answers the box that comes with OK; what
// the box said.
std::string PressAndConfirm(HWND dialog, int button)
{
    // The thread is asked for before the press, while the dialog surely still exists: the button
    // may close it, and a window that is gone has no thread to look for the box on.
    DWORD thread = ::GetWindowThreadProcessId(dialog, nullptr);
    dialogs::Command(dialog, button);
    HWND box = dialogs::WaitForDialog(thread, nullptr, dialog);
    if (!box)
        return "(no box)";
    const std::string message = dialogs::StoredText(::GetDlgItem(box, IDC_FACEKIT_TEXT));
    dialogs::Command(box, IDOK);
    // Returns only once the box is gone, so that a second press in the same action cannot mistake
    // the old box for its own.
    dialogs::WaitUntilGone(box);
    return message;
}

// Answers the next dialogs of the creating thread in order, one action
// each, and records what each showed. A dialog that was answered is not
// taken again while it is still open (an action that opens boxes of its
// own answers them itself). A dialog beyond the actions is closed and
// recorded, so that a test fails instead of hanging.
class CSequence {
public:
    using Action = std::function<void(HWND)>;
    // The thread id is taken here, on the creating thread, because inside the lambda it would be
    // the helper's own. Create the sequence before the call that opens the dialogs: that call does
    // not return until they are answered.
    explicit CSequence(std::vector<Action> actions) : m_actions(std::move(actions))
    {
        const DWORD thread = ::GetCurrentThreadId();
        m_thread = std::thread([this, thread] { Run(thread); });
    }
    // The join has to happen even when an ASSERT leaves the test early, since destroying a
    // std::thread that is still joinable ends the process.
    ~CSequence() { Finish(); }
    // Call it after the call under test has returned, because from here on no further dialog is
    // answered. The flag is read only between dialogs, so an action under way runs to its end. A
    // second call finds nothing to join and returns the same records. The reference is valid as
    // long as the sequence lives.
    const std::vector<Shown>& Finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_shown;
    }
    // Ends the sequence first, then leaves out dialogs without a box text. A password dialog
    // followed by a message box therefore gives one entry, not two.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> messages;
        for (const Shown& s : Finish())
            if (!s.message.empty())
                messages.push_back(s.message);
        return messages;
    }

private:
    // Picks the first visible dialog of the thread that has not been answered yet, or null when
    // there is none.
    HWND Next(DWORD thread)
    {
        std::vector<HWND> open;
        for (HWND w : m_answered)
            if (::IsWindow(w) && ::IsWindowVisible(w))
                open.push_back(w);
        // Handles of closed or hidden dialogs are dropped on each pass. Windows can give an old
        // handle to a new window, and a stale entry here would make that new dialog look answered.
        m_answered = open;
        for (HWND dialog : dialogs::ThreadDialogs(thread))
            if (std::find(open.begin(), open.end(), dialog) == open.end())
                return dialog;
        return nullptr;
    }
    // Polls until told to stop and uses up one action per dialog. With two actions and three
    // dialogs the third is closed by WM_CLOSE, and m_shown holds three entries, which a size check
    // in the test then reports.
    void Run(DWORD thread)
    {
        size_t next = 0;
        while (!m_stop) {
            HWND dialog = Next(thread);
            if (!dialog) {
                ::Sleep(20);
                continue;
            }
            dialogs::Settle(dialog);
            // Recorded before the action runs, so the entry holds what the user was offered and
            // not what the action typed. Once the action has closed the dialog there would be
            // nothing left to read.
            m_shown.push_back(Look(dialog));
            m_answered.push_back(dialog);
            if (next < m_actions.size())
                m_actions[next++](dialog);
            else
                ::PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
    }

    std::vector<Action> m_actions;
    // Written by the helper thread without a lock; the tests read it through Finish(), whose join
    // makes that sound.
    std::vector<Shown> m_shown;
    std::vector<HWND> m_answered;
    // Set by the test's thread and read by the helper, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Captures the pointer and not the characters, so the password must outlive the sequence, as
// literals and kPassword do.
CSequence::Action Password(const char* password)
{
    return [password](HWND d) { dialogs::EnterPassword(d, password); };
}
CSequence::Action Press(int button, int checkBox = 0)
{
    return CDialogDriver::Press(button, checkBox, BST_CHECKED);
}
CSequence::Action Ok() { return Press(IDOK); }

// GetModuleHandleA finds a DLL only if it is already loaded and does not load it, so the resource
// DLL must be in the process by the time this is called. The buffer starts zeroed: a string that
// cannot be loaded comes back empty.
std::string Text(unsigned id)
{
    char text[1024] = {0};
    ::LoadStringA(::GetModuleHandleA("PostcloakResEN.DLL"), id, text, sizeof text);
    return text;
}

// The choices and boxes the tests switch, by name.
const char* const kRemembered[] = {kPostcloakSelection, kPostcloakEncryptText,
                                   kPostcloakDecryptFinishEx, kPostcloakEncryptFinish,
                                   kPostcloakDecryptFinish};

// Drives a CClipboardObject of its own through API(), while m_config reads and writes the same
// stored choices the object goes by. A test sets the choices, fills the clipboard, starts a
// CSequence and only then sends the action.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM has to be up before the first CreateInProc. TearDown runs even if one of these
        // assertions fails.
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        // By default: decide by the content, no text dialogs; the two
        // closing boxes show.
        Remember(1, 1, 1);
        m_config.SetDontShow(kPostcloakEncryptFinish, 0);
        m_config.SetDontShow(kPostcloakDecryptFinish, 0);
        // Zeroed as a whole, so that the fields not set here are zero and not leftovers.
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = kCaption;
        ASSERT_EQ(Send(APICMD_INIT, true), 0u) << "are the modules registered?";
    }
    void TearDown() override
    {
        // The object is told to exit and the config client is released while COM is still
        // initialised; CoUninitialize has to come last.
        Send(APICMD_EXIT);
        for (const char* name : kRemembered)
            m_config.SetDontShow(name, 0);
        m_config.Release();
        // The pointer is static and so shared by all tests in the process. Without this line an
        // answer function installed by one test would still be called in the next.
        CClipboardTextDialog::s_pfnGetSaveFileName = &::GetSaveFileNameA;
        ::CoUninitialize();
    }

    // A 1 means the dialog is not shown, a 0 that it is. Remember(1, 0, 1) lets the content decide
    // between sealing and opening, shows the text before sealing and skips the dialog with the
    // opened text.
    void Remember(int selection, int encryptText, int decryptFinish)
    {
        m_config.SetDontShow(kPostcloakSelection, selection);
        m_config.SetDontShow(kPostcloakEncryptText, encryptText);
        m_config.SetDontShow(kPostcloakDecryptFinishEx, decryptFinish);
    }

    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        CParamList list;
        if (withBlock)
            list.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        // Starts at a value no test expects, so a command that writes no result cannot pass for
        // one that answered 0.
        DWORD result = 0xDEAD;
        // Two outcomes are kept apart: API() itself must return S_OK, and what the command
        // answered comes back through result, refusals included.
        EXPECT_EQ(m_object.API(command, 0, &list, &result), S_OK) << command;
        return result;
    }
    uint32_t Action() { return Send(CLIPBOARDCMD_ACTION); }

    // A sealed form of plain, through the registered module.
    static std::string Seal(const std::string& plain)
    {
        CPostcloakClient postcloak;
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and so compile
        // only in functions returning void.
        EXPECT_EQ(postcloak.CreateInProc(), 1);
        CTextBuf sealed;
        EXPECT_EQ(postcloak.Encrypt(sealed, plain.c_str(), kPassword), 0u);
        postcloak.Release();
        return sealed.GetText();
    }

    CVerdanixConfigClient m_config;
    // Sent by address, so it is a member and stays in place for the whole test.
    ClientBlock m_block;
    CClipboardObject m_object;
};

// The main program's hot key and its clipboard command both send the
// action through a client of the registered class: plain text in, sealed
// text out, and back.
TEST_F(ClipboardTest, TheRegisteredClassSealsTheClipboardAndOpensItAgain)
{
    CClipboardClient client;
    ASSERT_EQ(client.Create(&m_block), 1);
    PutOnClipboard(kPlain);
    EXPECT_EQ(client.IsClipboardEncrypted(), 0u);
    EXPECT_EQ(client.IsSelectionRemembered(), 1u);
    {
        // The inner scope ends this helper thread before the next sequence starts. Two at once
        // would compete for the same dialogs.
        CSequence user({Password(kPassword), Ok()});
        EXPECT_EQ(client.RunHotKeyAction(), 0u);
        const std::vector<Shown>& shown = user.Finish();
        // ASSERT, because the lines below index the records and would read past the end if a
        // dialog were missing.
        ASSERT_EQ(shown.size(), 2u);
        // The kind of password dialog shows which way the action went: a new password is asked for
        // when sealing, an existing one when opening.
        EXPECT_EQ(shown[0].kind, dialogs::Kind::NewPassword);
        EXPECT_EQ(shown[0].caption, kCaption);
        EXPECT_EQ(shown[1].message, Text(IDS_POSTCLOAK_ENCRYPTED));
    }
    const std::string sealed = Clipboard();
    // Position 0 means that the sealed text starts with its begin line, with nothing of the old
    // clipboard before it.
    EXPECT_EQ(sealed.find(kSealedBeginLine), 0u);
    EXPECT_EQ(sealed.find("Thursday"), std::string::npos);
    EXPECT_EQ(client.IsClipboardEncrypted(), 1u);
    {
        CSequence user({Password(kPassword), Ok()});
        EXPECT_EQ(client.RunHotKeyAction(), 0u);
        const std::vector<Shown>& shown = user.Finish();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].kind, dialogs::Kind::Password);
        EXPECT_EQ(shown[1].message, Text(IDS_POSTCLOAK_DECRYPTED));
    }
    EXPECT_EQ(Clipboard(), kPlain);
    client.Release();
}

TEST_F(ClipboardTest, TwentyThousandCharactersAreTakenEitherWayOneMoreIsRefused)
{
    const std::string plain(CLIPBOARD_TEXT_LIMIT, 'p');
    // A sealed text padded after its END line, which the reader ignores.
    const std::string sealedCore = Seal(kPlain);
    // Guards the subtraction below: the sizes are unsigned, so a longer sealed text would wrap
    // round to a huge count of spaces.
    ASSERT_LT(sealedCore.size(), CLIPBOARD_TEXT_LIMIT);
    // Brings the sealed text to exactly the limit. One more space then makes it too long without
    // changing the message itself.
    const std::string sealed = sealedCore + std::string(CLIPBOARD_TEXT_LIMIT - sealedCore.size(), ' ');

    struct Case {
        std::string clipboard;
        bool taken;       // a password was asked for and the clipboard changed
        unsigned refusal; // the message of a refusal
    } cases[] = {
        {plain, true, 0},
        {plain + "p", false, IDS_POSTCLOAK_TOOLONG},
        {sealed, true, 0},
        {sealed + " ", false, IDS_POSTCLOAK_TOOLONGSEALED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clipboard.size()) + (c.clipboard[0] == 'p' ? " plain" : " sealed"));
        PutOnClipboard(c.clipboard);
        // In a refused case the message box is the first and only dialog, so it is the Password
        // action that answers it and Ok is left unused.
        CSequence user({Password(kPassword), Ok()});
        // A text refused for its length answers 0 just as a success does, so the cases are told
        // apart by the dialogs and the clipboard alone.
        EXPECT_EQ(Action(), 0u);
        const std::vector<Shown>& shown = user.Finish();
        if (c.taken) {
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_NE(Clipboard(), c.clipboard);
            if (c.clipboard == sealed) {
                EXPECT_EQ(Clipboard(), kPlain);
            } else {
                EXPECT_EQ(Clipboard().find(kSealedBeginLine), 0u);
            }
        } else {
            ASSERT_EQ(shown.size(), 1u) << "no password asked for";
            EXPECT_EQ(shown[0].message, Text(c.refusal));
            EXPECT_EQ(Clipboard(), c.clipboard);
        }
    }
}

TEST_F(ClipboardTest, AWrongPasswordLeavesTheClipboardAsItWas)
{
    const std::string sealed = Seal(kPlain);
    PutOnClipboard(sealed);
    // Differs from kPassword in the case of the first letter only: "seven" for "Seven" must
    // already be refused.
    CSequence user({Password("seven silver keys"), Ok()});
    EXPECT_EQ(Action(), POSTCLOAKRESULT_WRONGPASSWORD);
    // The password dialog has no box text and is left out, so the one entry is the refusal itself.
    EXPECT_EQ(user.Messages(), std::vector<std::string>{Text(IDS_POSTCLOAK_WRONGPASSWORD)});
    EXPECT_EQ(Clipboard(), sealed);
}

TEST_F(ClipboardTest, RefusalsSayWhyAndLeaveTheClipboard)
{
    // The actions are those before the closing box. A cancelled password answers 0, while the
    // damaged message answers with its own code.
    struct Case {
        std::string clipboard;
        std::vector<CSequence::Action> actions;
        unsigned message;
        uint32_t result;
    } cases[] = {
        // An empty clipboard with the mode set to seal.
        {"", {}, IDS_POSTCLOAK_EMPTY, 0},
        // The password dialog cancelled.
        {kPlain, {Press(IDCANCEL)}, IDS_POSTCLOAK_NOPASSWORD, 0},
        {Seal(kPlain), {Press(IDCANCEL)}, IDS_POSTCLOAK_NOOPENPASSWORD, 0},
        // A damaged message.
        {std::string(kSealedBeginLine) + "\r\nM01=QUFB\r\n" + kSealedEndLine, {Password(kPassword)},
         IDS_POSTCLOAK_BADFORMAT, POSTCLOAKRESULT_BADFORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PutOnClipboard(c.clipboard);
        std::vector<CSequence::Action> actions = c.actions;
        // Each case ends in a message box, so its answer is added here: {Press(IDCANCEL)} becomes
        // cancel, then OK.
        actions.push_back(Ok());
        CSequence user(actions);
        EXPECT_EQ(Action(), c.result);
        const std::vector<std::string> messages = user.Messages();
        // back() on an empty vector is undefined, so the test stops here if no box came.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), Text(c.message));
        EXPECT_EQ(Clipboard(), c.clipboard);
    }
}

TEST_F(ClipboardTest, TheChoiceDialogDecidesAndCanBeRemembered)
{
    // With the selection stored as 0 the action asks whether to seal or to open and does not go by
    // the content.
    Remember(0, 1, 1);
    const std::string sealed = Seal(kPlain);
    // The third case chooses to open a text that is not sealed: no password is asked for, one box
    // says so, and the result is still 0. Only closing the choice dialog answers
    // MODRESULT_CANCELLED.
    struct Case {
        std::string clipboard;
        CSequence::Action choice;
        std::vector<CSequence::Action> then;
        uint32_t result;
        std::string after;      // the clipboard afterwards ("" : sealed from the plain text)
        int remembered;         // "Postcloak_Selection" afterwards
        unsigned message;       // the last message
    } cases[] = {
        {kPlain, Press(IDC_POSTCLOAK_ENCRYPT), {Password(kPassword), Ok()}, 0, "", 0,
         IDS_POSTCLOAK_ENCRYPTED},
        {sealed, Press(IDC_POSTCLOAK_DECRYPT, IDC_POSTCLOAK_DONTASK), {Password(kPassword), Ok()}, 0,
         kPlain, 1, IDS_POSTCLOAK_DECRYPTED},
        {kPlain, Press(IDC_POSTCLOAK_DECRYPT), {Ok()}, 0, kPlain, 0, IDS_POSTCLOAK_NOTSEALED},
        // Closed: nothing happens.
        {kPlain, [](HWND d) { ::PostMessageA(d, WM_CLOSE, 0, 0); }, {}, MODRESULT_CANCELLED, kPlain, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after + " " + std::to_string(c.result));
        // Reset for each case, because the second one ticks the box and so stores 1. Left at that,
        // the third case would not show the choice dialog at all.
        m_config.SetDontShow(kPostcloakSelection, 0);
        PutOnClipboard(c.clipboard);
        std::vector<CSequence::Action> actions{c.choice};
        actions.insert(actions.end(), c.then.begin(), c.then.end());
        CSequence user(actions);
        EXPECT_EQ(Action(), c.result);
        const std::vector<Shown>& shown = user.Finish();
        // One dialog for each action: this fails on a missing dialog as well as on one that came
        // unasked.
        ASSERT_EQ(shown.size(), actions.size());
        EXPECT_EQ(shown[0].kind, dialogs::Kind::Unknown) << "the choice comes first";
        // A message of 0 marks the case in which no box is expected.
        if (c.message) {
            EXPECT_EQ(shown.back().message, Text(c.message));
        }
        if (c.after.empty()) {
            EXPECT_EQ(Clipboard().find(kSealedBeginLine), 0u);
        } else {
            EXPECT_EQ(Clipboard(), c.after);
        }
        EXPECT_EQ(m_config.GetDontShow(kPostcloakSelection), c.remembered);
    }
}

TEST_F(ClipboardTest, TheTextToSealCanBeEditedOrTheSealingCancelled)
{
    // Only the dialog with the text to seal is switched on; the content still decides, and the
    // clipboard holds plain text, so the action seals.
    Remember(1, 0, 1);
    PutOnClipboard(kPlain);
    {
        // Cancel: no password, the clipboard as it was, the box's state kept.
        CSequence user({Press(IDCANCEL)});
        EXPECT_EQ(Action(), 0u);
        const std::vector<Shown>& shown = user.Finish();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].field, kPlain);
        EXPECT_EQ(shown[0].caption, kCaption);
        EXPECT_EQ(Clipboard(), kPlain);
        EXPECT_EQ(m_config.GetDontShow(kPostcloakEncryptText), 0);
    }
    {
        CSequence user({[](HWND d) {
                            dialogs::Type(d, IDC_POSTCLOAK_TEXT, "Edited before sealing");
                            // Press() only builds an action; the (d) at the end runs it at once on
                            // this dialog, after the new text is in the field.
                            Press(IDOK, IDC_POSTCLOAK_DONTSHOW)(d);
                        },
                        Password(kPassword), Ok()});
        EXPECT_EQ(Action(), 0u);
        // The text dialog, the password dialog and the closing box.
        EXPECT_EQ(user.Finish().size(), 3u);
    }
    EXPECT_EQ(m_config.GetDontShow(kPostcloakEncryptText), 1) << "the box is remembered";
    CPostcloakClient postcloak;
    ASSERT_EQ(postcloak.CreateInProc(), 1);
    CTextBuf opened;
    // Opened through the module and not by a second action, which leaves the clipboard alone and
    // needs no dialogs to be answered.
    ASSERT_EQ(postcloak.Decrypt(opened, Clipboard().c_str(), kPassword), 0u);
    EXPECT_STREQ(opened.GetText(), "Edited before sealing");
    postcloak.Release();

    // An empty clipboard: the dialog first, then the refusal.
    PutOnClipboard("");
    // The ticked box above stored 1, so the text dialog has to be switched on again.
    m_config.SetDontShow(kPostcloakEncryptText, 0);
    // The first OK accepts the text dialog with its empty field, the second answers the refusal.
    // Only the refusal has a box text, hence the single message below.
    CSequence user({Ok(), Ok()});
    EXPECT_EQ(Action(), 0u);
    EXPECT_EQ(user.Messages(), std::vector<std::string>{Text(IDS_POSTCLOAK_EMPTY)});
}

// The save-file dialog as the tests answer it: the chosen file and what
// the dialog was asked.
std::string g_chosenFile;
// A copy of the structure, but its pointers still lead to the caller's memory; the filter is
// therefore copied separately into g_askedFilter.
OPENFILENAMEA g_asked;
std::string g_askedFilter;
// Stands in for GetSaveFileNameA through a function pointer, so the signature and calling
// convention must match it exactly.
BOOL WINAPI AnswerSave(OPENFILENAMEA* ofn)
{
    g_asked = *ofn;
    // A filter is a row of strings with a zero byte after each. Copying by range keeps those
    // zeros, where assigning from the bare pointer would stop at the first.
    g_askedFilter.assign(ofn->lpstrFilter, ofn->lpstrFilter + 30);
    // An empty choice acts as a cancelled dialog, for which the real function returns FALSE as
    // well.
    if (g_chosenFile.empty())
        return FALSE;
    // Copies at most nMaxFile - 1 characters and ends them with a zero, so the caller's buffer is
    // never overrun.
    lstrcpynA(ofn->lpstrFile, g_chosenFile.c_str(), static_cast<int>(ofn->nMaxFile));
    return TRUE;
}

TEST_F(ClipboardTest, TheOpenedTextCanBeSavedClearedOrClosed)
{
    // Only the dialog with the opened text is switched on.
    Remember(1, 1, 0);
    fs::path dir;
    std::string root;
    ASSERT_TRUE(MakeScratchFolder("vx_clip", &dir, &root));
    CClipboardTextDialog::s_pfnGetSaveFileName = &AnswerSave;
    const std::string sealed = Seal(kPlain);
    const std::string file = (dir / "opened.txt").string();
    // The folder "missing" is never created, so no file can be opened for writing there.
    const std::string nowhere = (dir / "missing" / "opened.txt").string();

    // Saved: the text as bytes, the path said, the dialog closed.
    g_chosenFile = file;
    PutOnClipboard(sealed);
    {
        // Declared before the sequence, because the helper thread writes it through a reference.
        // It is read only after Finish() has joined that thread.
        std::string said;
        CSequence user({Password(kPassword),
                        [&](HWND d) { said = PressAndConfirm(d, IDC_POSTCLOAK_SAVE); }});
        EXPECT_EQ(Action(), 0u) << "the dialog closed after saving";
        const std::vector<Shown>& shown = user.Finish();
        // Two and not three: the box after saving is answered inside the action by
        // PressAndConfirm, so Run() does not record it.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].field, kPlain);
        std::string saved = Text(IDS_POSTCLOAK_SAVED);
        // The resource text holds a %s for the path. With "Saved %s." and C:\a.txt the expected
        // message would be "Saved C:\a.txt."
        saved.replace(saved.find("%s"), 2, file);
        EXPECT_EQ(said, saved);
    }
    // Binary mode, so that the \r\n of the text is compared byte for byte and not turned into \n
    // on reading.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kPlain);
    // Closed now, since Windows would not let the scratch folder be removed while a file in it is
    // held open.
    in.close();
    EXPECT_EQ(g_asked.Flags, static_cast<DWORD>(OFN_LONGNAMES | OFN_EXPLORER | OFN_NOCHANGEDIR |
                                                OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_STREQ(g_asked.lpstrDefExt, "txt");
    // Up to the first zero byte lies the filter's label, the part the user sees.
    EXPECT_EQ(g_askedFilter.substr(0, g_askedFilter.find('\0')), Text(IDS_POSTCLOAK_SAVEFILTER));
    EXPECT_EQ(Clipboard(), kPlain);
    EXPECT_EQ(m_config.GetDontShow(kPostcloakDecryptFinishEx), 0);

    // A file that cannot be written: said so, and the dialog stays with the
    // text; then the clipboard is cleared and the dialog closed with its
    // box ticked.
    g_chosenFile = nowhere;
    // The first round left the opened text on the clipboard, so the sealed one is put back.
    PutOnClipboard(sealed);
    {
        // Starts as "unread", so the comparison with an empty field below passes only if the field
        // was really read.
        std::string saveSaid, clearSaid, fieldAfterSave, fieldAfterClear = "unread";
        CSequence user({Password(kPassword), [&](HWND d) {
                            saveSaid = PressAndConfirm(d, IDC_POSTCLOAK_SAVE);
                            dialogs::Settle(d);
                            fieldAfterSave = FieldText(d, IDC_POSTCLOAK_TEXT);
                            clearSaid = PressAndConfirm(d, IDC_POSTCLOAK_CLEAR);
                            dialogs::Settle(d);
                            fieldAfterClear = FieldText(d, IDC_POSTCLOAK_TEXT);
                            Press(IDOK, IDC_POSTCLOAK_DONTSHOW)(d);
                        }});
        EXPECT_EQ(Action(), 0u);
        EXPECT_EQ(user.Finish().size(), 2u);
        std::string failed = Text(IDS_POSTCLOAK_SAVEFAILED);
        failed.replace(failed.find("%s"), 2, nowhere);
        EXPECT_EQ(saveSaid, failed);
        EXPECT_EQ(fieldAfterSave, kPlain) << "the dialog stayed with the text";
        EXPECT_EQ(clearSaid, Text(IDS_POSTCLOAK_CLEARED));
        EXPECT_EQ(fieldAfterClear, "");
    }
    // The failed save must not have created the missing folder or a file on the way.
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(Clipboard(), "");
    EXPECT_EQ(m_config.GetDontShow(kPostcloakDecryptFinishEx), 1);
    RemoveScratchFolder(dir);
}

TEST_F(ClipboardTest, TheSmallCommands)
{
    PutOnClipboard("some words");
    {
        CParamList list;
        DWORD result = 0xDEAD;
        ASSERT_EQ(m_object.API(CLIPBOARDCMD_GETTEXT, 0, &list, &result), S_OK);
        EXPECT_EQ(result, 0u);
        // GETTEXT answers 0 as its result; the text itself is left in the object's m_results under
        // its key.
        EXPECT_STREQ(m_object.m_results.GetString(CLIPBOARDKEY_TEXT).GetText(), "some words");
    }
    EXPECT_EQ(Send(CLIPBOARDCMD_ISENCRYPTED), 0u);
    PutOnClipboard(Seal("x"));
    EXPECT_EQ(Send(CLIPBOARDCMD_ISENCRYPTED), 1u);
    // SetUp stored the selection as 1, which counts as a choice made; the 0 stored next takes it
    // back.
    EXPECT_EQ(Send(CLIPBOARDCMD_HASSELECTIONCHOICE), 1u);
    m_config.SetDontShow(kPostcloakSelection, 0);
    EXPECT_EQ(Send(CLIPBOARDCMD_HASSELECTIONCHOICE), 0u);
    EXPECT_EQ(Send(CLIPBOARDCMD_CLEAR), 0u);
    // Stronger than comparing with "": after clearing, the clipboard offers no text format at all.
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_TEXT));
    {
        CSequence user({Ok()});
        EXPECT_EQ(Send(CLIPBOARDCMD_EDIT), 0u);
        EXPECT_EQ(user.Messages(), std::vector<std::string>{"Edit Clipboard FUNCTION NOT IMPLEMENTED"});
    }
}

// ---- the settings page ------------------------------------------------------------------

const char kSheetCaption[] = "Clipboard settings test";

// Works on the page through its provider: create, fetch the page, load, show, apply, destroy. The
// stored choices are set and checked with m_config, outside the page.
class ClipboardPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "settings";
        ASSERT_EQ(Send(UICONFIGCMD_CREATE, true), 0u) << "are the modules registered?";
        // The page's address comes back as a 32-bit number and is widened to pointer size before
        // the cast. The fixture uses the page but never deletes it.
        m_page = reinterpret_cast<CConfigPostcloakPropertyPage*>(
            static_cast<uintptr_t>(Send(CLIPBOARDUICONFIGCMD_GETPAGE)));
        ASSERT_NE(m_page, nullptr);
        ASSERT_TRUE(m_provider.m_clipboard.IsConnected());
    }
    void TearDown() override
    {
        // DESTROY goes out while the config client and COM are still there; m_page must not be
        // used after it.
        Send(UICONFIGCMD_DESTROY);
        for (const char* name : kRemembered)
            m_config.SetDontShow(name, 0);
        m_config.Release();
        ::CoUninitialize();
    }

    uint32_t Send(uint32_t command, bool withBlock = false)
    {
        return SendProviderCommand(m_provider, command, withBlock ? &m_block : nullptr);
    }

    // The page loaded and shown in a modal sheet; the check boxes as shown,
    // then action; OK applies the page, as the settings sheet does.
    INT_PTR Run(std::vector<int>& ticked, CDialogDriver::Action action)
    {
        // Loaded anew on each run, so the page shows what is stored now and not what an earlier
        // run left in it.
        Send(CLIPBOARDUICONFIGCMD_LOAD);
        bool found;
        const INT_PTR answer = RunPageInSheet(m_page, kSheetCaption, [&](HWND window) {
            HWND page = CurrentPage(window);
            // Read before the action clicks anything. The order is decrypt finish, encrypt text,
            // selection, and the expected vectors in the test follow it.
            for (int id : {IDC_POSTCLOAK_CFG_DECRYPTFINISH, IDC_POSTCLOAK_CFG_ENCRYPTTEXT,
                           IDC_POSTCLOAK_CFG_SELECTION})
                ticked.push_back(dialogs::ItemChecked(page, id) ? 1 : 0);
            action(window);
        }, &found);
        // Without the window the callback would not have run, and the checks on ticked would say
        // nothing.
        EXPECT_TRUE(found);
        // After Cancel no APPLY is sent, which is why the stored values stay as they were.
        if (answer == IDOK)
            Send(CLIPBOARDUICONFIGCMD_APPLY);
        return answer;
    }

    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CClipboardUIConfigObject m_provider;
    CConfigPostcloakPropertyPage* m_page = nullptr;
};

TEST_F(ClipboardPageTest, ThePageShowsTheThreeChoicesAndOkWritesThemBack)
{
    m_config.SetDontShow(kPostcloakDecryptFinishEx, 1);
    m_config.SetDontShow(kPostcloakEncryptText, 0);
    m_config.SetDontShow(kPostcloakSelection, 7); // any non-zero value is ticked
    std::vector<int> ticked;
    EXPECT_EQ(Run(ticked, [](HWND sheet) {
                  HWND page = CurrentPage(sheet);
                  dialogs::Click(page, IDC_POSTCLOAK_CFG_DECRYPTFINISH);
                  dialogs::Click(page, IDC_POSTCLOAK_CFG_ENCRYPTTEXT);
                  dialogs::Click(sheet, IDOK);
              }),
              IDOK);
    // Stored as 1, 0 and 7 and shown as 1, 0 and 1. The clicks turn the first two round to 0 and
    // 1; the third is not touched, yet OK writes its 7 back as 1.
    EXPECT_EQ(ticked, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(m_config.GetDontShow(kPostcloakDecryptFinishEx), 0);
    EXPECT_EQ(m_config.GetDontShow(kPostcloakEncryptText), 1);
    EXPECT_EQ(m_config.GetDontShow(kPostcloakSelection), 1) << "written as 0 or 1";

    // Cancel keeps what is stored.
    ticked.clear();
    EXPECT_EQ(Run(ticked, [](HWND sheet) {
                  dialogs::Click(CurrentPage(sheet), IDC_POSTCLOAK_CFG_SELECTION);
                  dialogs::Click(sheet, IDCANCEL);
              }),
              IDCANCEL);
    // The second load shows what the first OK wrote. The click then unticks the selection, but
    // Cancel throws that away.
    EXPECT_EQ(ticked, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(m_config.GetDontShow(kPostcloakSelection), 1);
}

} // namespace
