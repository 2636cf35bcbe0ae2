// The key-exchange wizard's pages, worked by a driver thread as a user would
// while the test thread runs the sheet: the three flows over two databases
// through the registered random pool (its mouse dialog fed with mouse
// moves), key agreement, password helper, carrier and support objects. The
// carrier maker and the mail program are answered by the test sheet.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/langres.h"
#include "common/mapimail.h"
#include "common/protocol/keybridge.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "passwords/keybridge/keybridgeobject.h"
#include "passwords/keybridge/keybridgeres.h"
#include "testing/dialogdriver.h"
#include "testing/dialogscript.h"
#include "testing/tempfolder.h"

namespace {

// Drives the real wizard sheet from a second thread and checks what its pages leave in the
// databases. The test thread blocks in the sheet's Run while the driver's action presses buttons,
// waits for pages and answers boxes. TestSheet replaces the carrier maker, the file choice and the
// mail program with queued paths and records. The two bitmap files carry data from one run to the
// next, so the first test's three runs must stay in their order. The last test goes through the
// registered object instead and checks how the database is handed in and back.
const char kWizard[] = "Key exchange";
const char kMouse[] = "Random numbers"; // the random pool's mouse dialog
// Control numbers of the sheet's buttons, used here only to look at their state; pressing goes by
// the PSBTN_ values in Press.
enum { ID_BACK = 0x3023, ID_NEXT = 0x3024, ID_FINISH = 0x3025 };

// The pages in the order the sheet adds them.
enum Page {
    // The values are compared with the sheet's page index, so MAIN is 0, INITRANDOM 3 and
    // FINALIZEFINISH 14. A page inserted into the sheet needs its place here too, or the waits
    // look for the wrong page.
    MAIN, CARRIERAWAY, NOPRIVATEKEYS, INITRANDOM, INITCARRIER, INITNAME, INITFINISH, RESPONDGETCARRIER,
    RESPONDRANDOM, RESPONDCARRIER, RESPONDNAME, RESPONDFINISH, FINALIZEGETCARRIER, CHOOSEKEY, FINALIZEFINISH
};

HWND CurrentPage(HWND sheet)
{
    // Asked anew for each use, because the current page changes with every Next or Back. The call
    // waits until the sheet's thread answers.
    return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

int PageIndex(HWND sheet)
{
    return static_cast<int>(::SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(CurrentPage(sheet)), 0));
}

bool WaitForPage(HWND sheet, int page)
{
    // Looks 500 times with pauses of 20 ms, so it gives up after about ten seconds.
    for (int i = 0; i < 500; ++i) {
        if (PageIndex(sheet) == page)
            return true;
        ::Sleep(20);
    }
    return false;
}

// Posted: the wizard's button handlers run dialogs of their own.
void Press(HWND sheet, int button) { ::PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

DWORD ThreadOf(HWND window) { return ::GetWindowThreadProcessId(window, nullptr); }

// Next on a random page, the mouse dialog filled until it closes.
bool NextWithMouse(HWND sheet, int nextPage)
{
    // Next opens the mouse dialog before the page changes, so the dialog has to be found and fed
    // first.
    Press(sheet, PSBTN_NEXT);
    HWND mouse = dialogs::WaitForDialog(ThreadOf(sheet), kMouse);
    if (!mouse)
        return false;
    // Each move has a new x, from 10 up to at most 409, so no two positions are the same. If the
    // dialog is still open after 400 moves, the wait for the next page fails and reports it.
    for (int i = 0; i < 400 && ::IsWindow(mouse); ++i) {
        ::PostMessageA(mouse, WM_MOUSEMOVE, 0, MAKELPARAM(10 + i, 40));
        ::Sleep(2);
    }
    return WaitForPage(sheet, nextPage);
}

// A box of the support object over the wizard, or NULL when none comes.
HWND WaitForBox(HWND sheet)
{
    for (int i = 0; i < 500; ++i) {
        // The sheet and the mouse dialog belong to the same thread and must not be taken for a
        // box. The text control tells a message box from other dialogs.
        for (HWND d : dialogs::ThreadDialogs(ThreadOf(sheet)))
            if (d != sheet && dialogs::StoredText(d) != kMouse && ::GetDlgItem(d, IDC_FACEKIT_TEXT))
                return d;
        ::Sleep(20);
    }
    return nullptr;
}

// The wizard with the carrier maker and the mail program answered.
class TestSheet : public CKeybridgePropertySheet {
public:
    using CKeybridgePropertySheet::CKeybridgePropertySheet;

    // Hands out the queued paths in order and notes the capacity asked for. With an empty queue it
    // still returns 0 but gives an empty path, as when no file was made.
    uint32_t RunCarrierMaker(uint32_t capacity, CTextBuf& path) override
    {
        capacities.push_back(capacity);
        // The path is taken before pop_front, which destroys the string it comes from.
        path = made.empty() ? "" : made.front().c_str();
        if (!made.empty())
            made.pop_front();
        return 0;
    }
    // Returns 1 when no path is queued, so that a run without a prepared carrier does not look
    // like a successful choice.
    uint32_t OpenCarrier(CTextBuf& path) override
    {
        path = opened.empty() ? "" : opened.front().c_str();
        if (!opened.empty())
            opened.pop_front();
        return path.GetLength() ? 0 : 1;
    }
    // Records the path and reports success, so no mail program is started.
    uint32_t MailFile(const CTextBuf& path) override
    {
        mailed.push_back(path.GetText());
        return MAIL_SENT;
    }

    std::deque<std::string> made, opened;
    std::vector<uint32_t> capacities;
    std::vector<std::string> mailed;
};

class KeybridgeWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sheet and the COM objects it uses run on the test thread, so COM is started here and
        // ended in TearDown.
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        m_resources = LoadModuleResDll("Keybridge", 1);
        ASSERT_NE(m_resources, nullptr) << "is KeybridgeResEN.DLL beside the test?";
        ASSERT_TRUE(m_dir.Ok());
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "wizard test";
        // The request goes from the initiator to the responder and the answer comes back. Both are
        // real files, since the carrier object hides data in them and a later run reads it again.
        m_request = m_dir.File("request.bmp", carriertest::MakeBmp(24, 60000, 1));
        m_answer = m_dir.File("answer.bmp", carriertest::MakeBmp(24, 60000, 2));
    }
    void TearDown() override { ::CoUninitialize(); }

    // Runs the wizard on db with the seams' answers; action works it.
    template <class Prepare>
    void Run(VaultDatabase& db, Prepare prepare, CDialogDriver::Action action,
             std::vector<uint32_t>* capacities = nullptr, std::vector<std::string>* mailed = nullptr)
    {
        TestSheet sheet(m_resources, m_block, &db);
        prepare(sheet);
        uint32_t rc;
        bool found;
        {
            // Created before Run, which does not return until the sheet closes. The inner block
            // ends the driver before its results are checked.
            CDialogDriver driver(kWizard, std::move(action), 30000);
            rc = sheet.Run();
            found = driver.Wait();
        }
        EXPECT_TRUE(found);
        // Cancel also gives 0: the test of the main page ends its run that way.
        EXPECT_EQ(rc, 0u);
        if (capacities)
            *capacities = sheet.capacities;
        if (mailed)
            *mailed = sheet.mailed;
    }

    std::string Key(const VaultDatabase& db, const char* title)
    {
        const CParamValue* entry = FindEntryByTitle(db, title);
        // The substitute text keeps a missing entry apart from a pending one, whose key is empty.
        return entry ? VaultEntryPassword(*entry).GetText() : "<no entry>";
    }

    HMODULE m_resources = nullptr;
    ClientBlock m_block;
    CTempFolder m_dir;
    std::string m_request, m_answer;
};

// Three runs make up one exchange: Alice's request, Bob's answer and Alice's completion. The alice
// database lives through the first and the third, because the pending entry holds the secret that
// the answer needs.
TEST_F(KeybridgeWizard, InitiateRespondAndFinalizeThroughThePagesGiveBothDatabasesTheSameKey)
{
    VaultDatabase alice, bob;
    std::vector<uint32_t> capacities;
    std::vector<std::string> mailed;

    // Alice starts: random, carrier, name, finish with the mail question.
    struct {
        // Filled by the driver's action and checked only after Run has returned. The flags show in
        // the failure text how far the wizard came.
        bool random = false, carrier = false, name = false, finish = false, noBack = false;
        std::string preset, question;
    } a;
    Run(alice, [&](TestSheet& s) { s.made = {m_request}; },
        [&](HWND sheet) {
            // No radio button is clicked, so the preset choices have to lead to the initiator's
            // pages.
            Press(sheet, PSBTN_NEXT);
            // A page that does not come ends in Cancel; otherwise the sheet would stay open and
            // Run would not return.
            if (!(a.random = WaitForPage(sheet, INITRANDOM)) || !(a.carrier = NextWithMouse(sheet, INITCARRIER)))
                return Press(sheet, PSBTN_CANCEL);
            Press(sheet, PSBTN_NEXT);
            if (!(a.name = WaitForPage(sheet, INITNAME)))
                return Press(sheet, PSBTN_CANCEL);
            a.preset = dialogs::ItemText(CurrentPage(sheet), IDC_KEYBRIDGE_KEYNAME);
            dialogs::Type(CurrentPage(sheet), IDC_KEYBRIDGE_KEYNAME, "Bob");
            Press(sheet, PSBTN_NEXT);
            if (!(a.finish = WaitForPage(sheet, INITFINISH)))
                return Press(sheet, PSBTN_CANCEL);
            a.noBack = !dialogs::ItemEnabled(sheet, ID_BACK) && dialogs::ItemEnabled(sheet, ID_FINISH);
            Press(sheet, PSBTN_FINISH);
            // The mail question appears only after Finish has been pressed, and OK on it leads to
            // MailFile.
            if (HWND box = WaitForBox(sheet)) {
                a.question = dialogs::ItemText(box, IDC_FACEKIT_TEXT);
                dialogs::Command(box, IDOK);
            }
        },
        &capacities, &mailed);
    ASSERT_TRUE(a.finish) << a.random << a.carrier << a.name;
    EXPECT_EQ(a.preset, "New shared key");
    EXPECT_TRUE(a.noBack) << "the finish page has no way back";
    EXPECT_NE(a.question.find("request.bmp"), std::string::npos) << a.question;
    // Exactly one carrier was asked for, with room for the public value alone.
    EXPECT_EQ(capacities, std::vector<uint32_t>{KEYBRIDGE_PUBLICBYTES});
    ASSERT_EQ(mailed.size(), 1u);
    EXPECT_EQ(mailed[0], m_request);
    ASSERT_NE(FindEntryByTitle(alice, "Bob"), nullptr);
    // The entry has a secret but no key yet, which is the state the third run starts from.
    EXPECT_TRUE(IsPendingKeyEntry(*FindEntryByTitle(alice, "Bob")));

    // Bob answers: received carrier, random, own carrier, name; no mail.
    bool bobDone = false, asked = false;
    // Starts with a text the page does not show, so the check for an empty preset fails if the
    // field was never read.
    std::string bobPreset = "unset";
    Run(bob, [&](TestSheet& s) {
            s.opened = {m_request};
            s.made = {m_answer};
        },
        [&](HWND sheet) {
            // Only the second group is changed. A received carrier with none sent makes Bob the
            // responder.
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_RECEIVEDYES);
            Press(sheet, PSBTN_NEXT);
            if (!WaitForPage(sheet, RESPONDGETCARRIER))
                return Press(sheet, PSBTN_CANCEL);
            Press(sheet, PSBTN_NEXT);
            if (!WaitForPage(sheet, RESPONDRANDOM) || !NextWithMouse(sheet, RESPONDCARRIER))
                return Press(sheet, PSBTN_CANCEL);
            Press(sheet, PSBTN_NEXT);
            if (!WaitForPage(sheet, RESPONDNAME))
                return Press(sheet, PSBTN_CANCEL);
            bobPreset = dialogs::ItemText(CurrentPage(sheet), IDC_KEYBRIDGE_KEYNAME);
            dialogs::Type(CurrentPage(sheet), IDC_KEYBRIDGE_KEYNAME, "Alice");
            Press(sheet, PSBTN_NEXT);
            if (!(bobDone = WaitForPage(sheet, RESPONDFINISH)))
                return Press(sheet, PSBTN_CANCEL);
            Press(sheet, PSBTN_FINISH);
            if (HWND box = WaitForBox(sheet)) {
                asked = true;
                // Cancel declines the mail only; the run has already stored the key and still ends
                // normally.
                dialogs::Command(box, IDCANCEL);
            }
        },
        &capacities, &mailed);
    ASSERT_TRUE(bobDone);
    EXPECT_EQ(bobPreset, "");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(mailed.empty()) << "Cancel sends nothing";
    // The answer needs more room than the request, as the check value follows the public value.
    EXPECT_EQ(capacities, std::vector<uint32_t>{KEYBRIDGE_ANSWERBYTES});
    const std::string bobKey = Key(bob, "Alice");
    EXPECT_EQ(bobKey.size(), 20u) << bobKey;

    // Alice finalizes: answer carrier, the pending key chosen from the list.
    bool finalized = false;
    std::vector<std::string> listed;
    Run(alice, [&](TestSheet& s) { s.opened = {m_answer}; },
        [&](HWND sheet) {
            // Both second choices lead to finalizing here because a pending key exists. Without
            // one, the same choices lead to NOPRIVATEKEYS, as the next test shows.
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_SENTYES);
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_RECEIVEDYES);
            Press(sheet, PSBTN_NEXT);
            if (!WaitForPage(sheet, FINALIZEGETCARRIER))
                return Press(sheet, PSBTN_CANCEL);
            Press(sheet, PSBTN_NEXT);
            if (!WaitForPage(sheet, CHOOSEKEY))
                return Press(sheet, PSBTN_CANCEL);
            HWND list = ::GetDlgItem(CurrentPage(sheet), IDC_KEYBRIDGE_KEYLIST);
            const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[256] = {0};
                ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                listed.push_back(text);
            }
            Press(sheet, PSBTN_NEXT); // no selection: stays
            // Press only posts its message. Without this pause the old page could be read before
            // Next was handled, and the test would pass even if the wizard went on.
            dialogs::Settle(sheet);
            const bool stayed = PageIndex(sheet) == CHOOSEKEY;
            ::SendMessageA(list, LB_SETCURSEL, 0, 0);
            Press(sheet, PSBTN_NEXT);
            // Counts as finalized only if Next without a selection stayed on the page and Next
            // with one moved on.
            if (!(finalized = stayed && WaitForPage(sheet, FINALIZEFINISH)))
                return Press(sheet, PSBTN_CANCEL);
            Press(sheet, PSBTN_FINISH);
        },
        nullptr, &mailed);
    ASSERT_TRUE(finalized);
    EXPECT_EQ(listed, std::vector<std::string>{"Bob"});
    EXPECT_TRUE(mailed.empty()) << "the finalize finish page mails nothing";
    // The point of the exchange: both sides worked out the same key, although only public values
    // and the check were in the files.
    EXPECT_EQ(Key(alice, "Bob"), bobKey);
}

TEST_F(KeybridgeWizard, MainPageChoicesAndBackButtons)
{
    VaultDatabase db;
    struct Seen {
        // back and finish start with the opposite of what is expected below, so a state that was
        // never read cannot pass.
        bool reached = false;
        bool back = false, next = true, finish = true;
    } noKeys, away, backToMain, randomBack;
    Run(db, [](TestSheet&) {},
        [&](HWND sheet) {
            auto look = [&](Seen& s, int page) {
                s.reached = WaitForPage(sheet, page);
                s.back = dialogs::ItemEnabled(sheet, ID_BACK);
                s.next = dialogs::ItemEnabled(sheet, ID_NEXT) && dialogs::ItemVisible(sheet, ID_NEXT);
                s.finish = dialogs::ItemEnabled(sheet, ID_FINISH);
            };
            // Both second choices on a database without pending keys.
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_SENTYES);
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_RECEIVEDYES);
            Press(sheet, PSBTN_NEXT);
            look(noKeys, NOPRIVATEKEYS);
            Press(sheet, PSBTN_BACK);
            backToMain.reached = WaitForPage(sheet, MAIN);
            // The first group still stands on its second choice from before, so this gives a
            // carrier sent and none received.
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_RECEIVED);
            Press(sheet, PSBTN_NEXT);
            look(away, CARRIERAWAY);
            Press(sheet, PSBTN_BACK);
            WaitForPage(sheet, MAIN);
            // Now both groups stand on their first choice, which leads to the initiator's pages.
            dialogs::Click(CurrentPage(sheet), IDC_KEYBRIDGE_SENT);
            Press(sheet, PSBTN_NEXT);
            WaitForPage(sheet, INITRANDOM);
            Press(sheet, PSBTN_BACK);
            randomBack.reached = WaitForPage(sheet, MAIN);
            Press(sheet, PSBTN_CANCEL);
        });
    EXPECT_TRUE(noKeys.reached);
    EXPECT_TRUE(noKeys.back);
    EXPECT_TRUE(backToMain.reached);
    EXPECT_TRUE(away.reached);
    EXPECT_TRUE(away.back);
    EXPECT_FALSE(away.finish) << "the carrier-away page shows a disabled Finish";
    EXPECT_TRUE(randomBack.reached);
    // Moving through the pages and cancelling must leave the database without an entry.
    EXPECT_EQ(db.GetRowCount(), 0);
}

// The registered object: the database goes in under key 100 and comes back
// there, also after a cancel; a value that is no database is refused.
TEST_F(KeybridgeWizard, RegisteredObjectHandsTheDatabaseBackAfterACancel)
{
    CKeybridgeClient wizard;
    ASSERT_EQ(wizard.Create(&m_block), 1) << "is Keybridge.dll registered?";
    VaultDatabase db;
    CParamList entry;
    entry.SetString(VAULTENTRYKEY_TITLE, "kept", 0);
    entry.SetString(VAULTENTRYKEY_PASSWORD, "secret", 0);
    db.AddRow(entry);

    CParamList in;
    db.SetKey(KEYBRIDGEKEY_DATABASE);
    in.SetValue(KEYBRIDGEKEY_DATABASE, db, 0);
    uint32_t rc;
    bool found;
    {
        // Cancel is pressed at once, so nothing but the handing over of the database is tested.
        CDialogDriver driver(kWizard, [](HWND sheet) { Press(sheet, PSBTN_CANCEL); }, 20000);
        rc = wizard.Call(KEYBRIDGECMD_RUN, 0, &in);
        found = driver.Wait();
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(rc, KEYBRIDGERESULT_OK);
    const CParamValue* back = in.FindItem(KEYBRIDGEKEY_DATABASE);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(IsValidVaultDatabase(*back));
    VaultDatabase returned;
    // Copied into a database of its own, so that the entry can be looked up by its title.
    returned = *back;
    EXPECT_EQ(Key(returned, "kept"), "secret");

    // A value that is no database: refused before any window.
    CParamList wrong;
    wrong.SetString(KEYBRIDGEKEY_DATABASE, "no database", 0);
    // No driver stands ready for this call: the refusal has to come before a window opens, which
    // nobody would close.
    EXPECT_EQ(wizard.Call(KEYBRIDGECMD_RUN, 0, &wrong), static_cast<uint32_t>(MODRESULT_BADPARAM));
    // No value: the run starts from an empty database and returns it.
    CParamList none;
    {
        CDialogDriver driver(kWizard, [](HWND sheet) { Press(sheet, PSBTN_CANCEL); }, 20000);
        rc = wizard.Call(KEYBRIDGECMD_RUN, 0, &none);
        found = driver.Wait();
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(rc, KEYBRIDGERESULT_OK);
    back = none.FindItem(KEYBRIDGEKEY_DATABASE);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(IsValidVaultDatabase(*back));
    returned = *back;
    // Asking for a valid database and for zero rows tells an empty database from a missing value.
    EXPECT_EQ(returned.GetRowCount(), 0);
    // Released before TearDown ends COM on this thread.
    wizard.Release();
}

} // namespace
