// The carrier maker wizard, worked from a helper thread as a user would:
// the search over a stand-in folder walk and stand-in drive types (the disks
// of the machine are not searched), the existing-file way with the file
// dialog answered by a stand-in, the record and scan ways with a recording
// stand-in for the recorder and the scanner; and the registered module with
// the system's open dialog.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/protocol/covermill.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "containers/covermill/covermillobject.h"
#include "containers/covermill/covermillres.h"
#include "containers/covermill/tests/covermilltestkit.h"
#include "common/moduletools.h"
#include "testing/tempfolder.h"
#include "testing/testmodule/testmod.h"

using namespace covermilltest;
using carriertest::MakeBmp;
using carriertest::MakeWav;

namespace {

enum { ID_BACK = 0x3023, ID_NEXT = 0x3024, ID_FINISH = 0x3025 };

std::string Title() { return Text(IDS_COVERMILL_TITLE); }

// GetDlgItem finds direct children only, and the controls belong to the page, not to the sheet. A
// handle kept from before a page change therefore still names the old page; ask again after
// moving.
HWND CurrentPage(HWND sheet)
{
    return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// The page showing is the one with this control.
bool OnPage(HWND sheet, int control)
{
    // Press returns before the wizard has turned the page, so this polls for up to 5 seconds and
    // then gives false. The current page is fetched anew in each poll because it is the thing that
    // changes.
    return WaitFor([&] { return ::GetDlgItem(CurrentPage(sheet), control) != nullptr; }, 5000);
}

// Posted, not sent: Next may open a message box inside its handler, and a sent message would keep
// the helper thread waiting there, unable to answer that box.
void Press(HWND sheet, int button) { ::PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

// The support object's next box on the wizard's thread (its caption is the
// wizard's): its texts, OK pressed.
std::string AnswerWizardBox(HWND sheet)
{
    // The wizard itself has the caption searched for, which is why its own handle goes along with
    // the search. If no box comes within 5 seconds the result is "".
    HWND box = dialogs::WaitForDialog(::GetWindowThreadProcessId(sheet, nullptr), Title().c_str(), sheet, 5000);
    if (!box)
        return "";
    // Read before OK is pressed, since the static controls go away with the box.
    const std::string texts = Texts(box);
    dialogs::Command(box, IDOK);
    dialogs::WaitUntilGone(box, 5000, true);
    return texts;
}

// Gives the entries in the order shown, which lets a test use an index of this list as the entry
// for Choose. A missing box has a count of 0 and gives an empty list.
std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    const int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT is told no buffer size, so an entry has to fit in 128 characters with its
        // terminator.
        char text[128] = {0};
        ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// CB_SETCURSEL sends the page no CBN_SELCHANGE, unlike a choice by hand. The tests thus rely on
// the page reading the box when Start is clicked.
void Choose(HWND page, int combo, int entry)
{
    ::SendMessageA(::GetDlgItem(page, combo), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
}

struct Row {
    std::string name, kind, folder;
    // Orders by name alone, which is enough to sort the found files because their names differ;
    // equality compares all three columns.
    bool operator<(const Row& o) const { return name < o.name; }
    bool operator==(const Row& o) const { return name == o.name && kind == o.kind && folder == o.folder; }
};

// Reads the result list back as text. The pointers in LVITEMA work across threads only because the
// helper thread and the wizard share one process; the system does not marshal list view messages.
std::vector<Row> Rows(HWND page)
{
    HWND list = ::GetDlgItem(page, IDC_COVERMILL_RESULTS);
    std::vector<Row> rows;
    const int n = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        Row r;
        for (int col = 0; col < 3; ++col) {
            char text[300] = {0};
            LVITEMA item = {};
            item.iSubItem = col;
            item.pszText = text;
            // One byte less than the zeroed buffer, so the text stays terminated even when a long
            // folder is cut off.
            item.cchTextMax = sizeof text - 1;
            ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            (col == 0 ? r.name : col == 1 ? r.kind : r.folder) = text;
        }
        rows.push_back(r);
    }
    return rows;
}

// Selects by name because the order of the rows depends on the walk. A name that is not listed
// changes nothing, and a selection made earlier then stays.
void SelectRow(HWND page, const std::string& name)
{
    HWND list = ::GetDlgItem(page, IDC_COVERMILL_RESULTS);
    const std::vector<Row> rows = Rows(page);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name != name)
            continue;
        LVITEMA item = {};
        // The mask limits the change to these two bits; the item's other state bits keep their
        // values.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
    }
}

// ---- the stand-in disks -----------------------------------------------------

// C fixed, D CD-ROM, E removable.
uint32_t FakeDriveType(const char* root)
{
    // Only the letter matters, so "C:" and "C:/" get the same answer. Any other letter gets 1, no
    // such root, which keeps the drive box at three drives whatever the machine has.
    switch (root[0]) {
    case 'C': return 3;
    case 'D': return 5;
    // 4 - 2 is 2, the removable type; 4 itself would mean a remote drive.
    case 'E': return 4 - 2;
    default: return 1;
    }
}

// The walk of "C:/" walks the test's folder; every root and flag asked for
// is kept. With a stop after n files, the walk presses the search page's
// stop button after the n-th file and goes on with names that do not exist
// until the callback stops it.
struct FakeDisk {
    std::string folder;
    std::vector<std::string> roots;
    std::vector<int> flags;
    int stopAfter = 0;
    // Has to be set by the test before Start is clicked, because the walk posts to it from inside
    // the search.
    HWND stopButton = nullptr;
    std::vector<int> answers; // the callback's answers in the stopping walk
} g_disk;

// A plain function without an object, hence the global g_disk. The root and flags are noted before
// anything else, so searches of D: or E: are on record although they end at once with 0 and no
// file.
int FakeWalk(const CTextBuf& root, const CTextBuf& subfolder, WalkFolderCallback callback, int context, int userData,
             int flags)
{
    g_disk.roots.push_back(root.GetText());
    g_disk.flags.push_back(flags);
    if (!root.IsEqual("C:/"))
        return 0;
    if (g_disk.stopAfter == 0)
        return WalkFolder(CTextBuf(g_disk.folder.c_str()), subfolder, callback, context, userData, flags);
    CTextBufArray files;
    ListFolder(CTextBuf(g_disk.folder.c_str()), files);
    // Bounded, so that a search which ignores the stop button fails the test's count of answers
    // instead of running forever.
    for (int i = 0; i < 1000; ++i) {
        std::string name = "missing" + std::to_string(i) + ".bmp";
        if (i < files.GetCount()) {
            CTextBuf path;
            files.GetAt(i, path);
            name = GetFileName(path).GetText();
        }
        const int answer =
            callback(g_disk.folder.c_str(), "", name.c_str(), WALK_KIND_FILE, context, userData);
        // Noted before the test for nonzero, so the answer that ended the walk is the last entry.
        g_disk.answers.push_back(answer);
        if (answer != 0)
            return answer;
        // With stopAfter 6 the click is posted after i = 5. It waits in the queue of the button's
        // thread, so the callback for i = 6 is the first that can see the stop.
        if (i + 1 == g_disk.stopAfter)
            ::PostMessageA(g_disk.stopButton, BM_CLICK, 0, 0);
    }
    return 0;
}

class CarrierMaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_NE(Library(), nullptr) << "is Covermill registered?";
        m_block = Block();
        // Clears the roots, flags, answers and stop setting that an earlier test left in the
        // global.
        g_disk = FakeDisk();
        ASSERT_TRUE(m_temp.Ok());
        g_disk.folder = m_temp.Path();
        // capacity (size - skip) / 8 - 31: 961, 211, 960, 960 and a 16-bit BMP.
        ASSERT_TRUE(WriteAll(m_temp / "big.bmp", MakeBmp(24, 8000)));
        // Its 211 lies below the minimum of 500 several tests use and above 0, so the same file is
        // refused there and accepted without a minimum.
        ASSERT_TRUE(WriteAll(m_temp / "small.bmp", MakeBmp(24, 2000)));
        ASSERT_TRUE(WriteAll(m_temp / "sound.wav", MakeWav(8, 8000)));
        // At 16 bits 16000 gives the same 960 as 8000 gives at 8 bits. Lying in a subfolder, the
        // file is found only if the search goes deeper than the root.
        ASSERT_TRUE(WriteAll(m_temp.Folder("sub") + "deep.wav", MakeWav(16, 16000)));
        // Large enough, but 16-bit pictures are not usable carriers; this file and notes.txt must
        // be turned away for their content, not their size.
        ASSERT_TRUE(WriteAll(m_temp / "high.bmp", MakeBmp(16, 8000)));
        ASSERT_TRUE(WriteAll(m_temp / "notes.txt", std::string(9000, 'n')));
    }
    void TearDown() override { ::CoUninitialize(); }

    // The wizard with the stand-ins and action on it; its answer, out the
    // carrier.
    uint32_t Run(uint32_t capacity, CDialogDriver::Action action, std::string& out, const char* folder = "")
    {
        CCovermillPropertySheet sheet(Library(), m_block, CLSID_TestmodRecorderObject, IID_ITestmodRecorderObject,
                                      CLSID_TestmodRecorderObject, IID_ITestmodRecorderObject);
        // Both functions have to be set before sheet.Run, which does not return until the wizard
        // has closed.
        sheet.m_pfnWalk = &FakeWalk;
        sheet.m_pfnDriveType = &FakeDriveType;
        // A value no test expects, so an empty result shows that the wizard cleared the text
        // itself.
        CTextBuf result("unchanged");
        uint32_t answer;
        {
            // The driver has to exist before sheet.Run blocks this thread. Waiting for it
            // afterwards, still inside the block, makes sure the action and the locals it refers
            // to are finished with before the caller checks them.
            CDialogDriver driver(Title().c_str(), std::move(action), 20000);
            answer = sheet.Run(capacity, folder, result);
            EXPECT_TRUE(driver.Wait());
        }
        out = result.GetText();
        return answer;
    }

    // The stand-in recorder and scanner answer with this file.
    void MakerAnswers(const std::string& path)
    {
        // This client is released before the wizard makes its own, so the reply has to live in the
        // module and not in the client. Call this before Run. A failed ASSERT leaves only this
        // function; the test itself goes on.
        CModuleClient maker(CLSID_TestmodRecorderObject, IID_ITestmodRecorderObject);
        ASSERT_EQ(maker.Create(&m_block), 1) << "is Testmod registered?";
        CParamList reply;
        reply.SetString(0, path.c_str());
        CParamList set;
        set.SetInt(RECORDERKEY_REPLYCODE, 0);
        set.SetValue(RECORDERKEY_REPLYLIST, reply);
        maker.Call(RECORDERCMD_SETREPLY, 0, &set);
        maker.Release();
    }

    ClientBlock m_block;
    CTempFolder m_temp{"carriermaker"};
};

// With a minimum of 500, big.bmp (961), sound.wav and deep.wav (960 each) qualify; small.bmp (211)
// is too small and high.bmp and notes.txt are no usable carriers. Start is clicked four times,
// which gives the four recorded roots.
TEST_F(CarrierMaker, SearchListsUsableCarriersOfTheKindThatAreLargeEnoughAndFinishesWithTheChosenOne)
{
    struct {
        std::vector<std::string> drives, kinds;
        bool startOn = false, stopOff = false;
        std::vector<Row> pictures, all;
        std::string status, noSelection, shown;
        bool finishPage = false;
    } seen;
    const std::string folder = Native(m_temp.Path());
    std::string out;
    const uint32_t answer = Run(500, [&](HWND sheet) {
        Press(sheet, PSBTN_NEXT); // the first way: search
        ASSERT_TRUE(OnPage(sheet, IDC_COVERMILL_RESULTS));
        HWND page = CurrentPage(sheet);
        seen.drives = ComboItems(::GetDlgItem(page, IDC_COVERMILL_DRIVES));
        seen.kinds = ComboItems(::GetDlgItem(page, IDC_COVERMILL_KINDS));
        seen.startOn = dialogs::ItemEnabled(page, IDC_COVERMILL_START);
        seen.stopOff = !dialogs::ItemEnabled(page, IDC_COVERMILL_STOP);

        Choose(page, IDC_COVERMILL_KINDS, 1); // pictures
        // The rows are read straight after the click, so this counts on the click returning only
        // when the search is over.
        dialogs::Click(page, IDC_COVERMILL_START);
        seen.pictures = Rows(page);
        Choose(page, IDC_COVERMILL_KINDS, 0);
        dialogs::Click(page, IDC_COVERMILL_START);
        seen.all = Rows(page);
        seen.status = dialogs::ItemText(page, IDC_COVERMILL_STATUS);
        // The walk of E: gives no file, so this also empties the list and leaves nothing selected
        // for the Next that follows.
        Choose(page, IDC_COVERMILL_DRIVES, 3); // E:, removable: alone
        dialogs::Click(page, IDC_COVERMILL_START);

        Press(sheet, PSBTN_NEXT); // nothing chosen
        seen.noSelection = AnswerWizardBox(sheet);
        // The search is repeated because the one on E: left no rows to choose from.
        Choose(page, IDC_COVERMILL_DRIVES, 0);
        dialogs::Click(page, IDC_COVERMILL_START);
        SelectRow(page, "big.bmp");
        Press(sheet, PSBTN_NEXT);
        seen.finishPage = OnPage(sheet, IDC_COVERMILL_RESULTPATH) && !::GetDlgItem(CurrentPage(sheet), IDC_COVERMILL_OPEN);
        seen.shown = dialogs::ItemText(CurrentPage(sheet), IDC_COVERMILL_RESULTPATH);
        Press(sheet, PSBTN_FINISH);
    }, out);

    EXPECT_EQ(seen.drives, (std::vector<std::string>{Text(IDS_COVERMILL_ALLDISKS), "C:", "D:", "E:"}));
    EXPECT_EQ(seen.kinds, (std::vector<std::string>{Text(IDS_COVERMILL_ANYCARRIER), Text(IDS_COVERMILL_PICTURES),
                                                    Text(IDS_COVERMILL_SOUNDS)}));
    EXPECT_TRUE(seen.startOn);
    EXPECT_TRUE(seen.stopOff);
    const std::string picture = Text(IDS_COVERMILL_KINDPICTURE), sound = Text(IDS_COVERMILL_KINDSOUND);
    EXPECT_EQ(seen.pictures, (std::vector<Row>{{"big.bmp", picture, folder}}));
    // A folder walk promises no order, so the rows are sorted by name first. Exactly three rows
    // also show that big.bmp from the search for pictures was not kept and listed twice.
    std::vector<Row> all = seen.all;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<Row>{{"big.bmp", picture, folder},
                                     {"deep.wav", sound, folder + "sub\\"},
                                     {"sound.wav", sound, folder}}));
    EXPECT_EQ(seen.status, Text(IDS_COVERMILL_SEARCHDONE));
    EXPECT_NE(seen.noSelection.find(Text(IDS_COVERMILL_NOSELECTION)), std::string::npos) << seen.noSelection;
    EXPECT_TRUE(seen.finishPage);
    // The page shows backslashes, while the answer below is compared with the path as m_temp
    // writes it.
    EXPECT_EQ(seen.shown, folder + "big.bmp");
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(out, m_temp / "big.bmp");
    // All local disks: the fixed ones, each from its root; a chosen drive alone.
    EXPECT_EQ(g_disk.roots, (std::vector<std::string>{"C:/", "C:/", "E:/", "C:/"}));
    for (int f : g_disk.flags)
        EXPECT_EQ(f, WALK_NOFOLDERS);
}

TEST_F(CarrierMaker, StopEndsTheSearchAtTheNextFileAndKeepsWhatWasFound)
{
    g_disk.stopAfter = 6; // the folder's six files, then the stop
    std::vector<Row> rows;
    bool idleAgain = false;
    std::string out;
    const uint32_t answer = Run(0, [&](HWND sheet) {
        Press(sheet, PSBTN_NEXT);
        ASSERT_TRUE(OnPage(sheet, IDC_COVERMILL_RESULTS));
        HWND page = CurrentPage(sheet);
        // Stored before the click on Start, since the walk started by that click posts to it.
        g_disk.stopButton = ::GetDlgItem(page, IDC_COVERMILL_STOP);
        dialogs::Click(page, IDC_COVERMILL_START);
        rows = Rows(page);
        idleAgain = dialogs::ItemEnabled(page, IDC_COVERMILL_START) && !dialogs::ItemEnabled(page, IDC_COVERMILL_STOP);
        Press(sheet, PSBTN_CANCEL);
    }, out);
    // Six answers of 0 and then the one that stops; a nonzero answer ends the walk, so it can only
    // be last. ASSERT, because back() needs an entry.
    ASSERT_EQ(g_disk.answers.size(), 7u);
    EXPECT_EQ(g_disk.answers.back(), int(FT_STOPPED));
    // Without a minimum every usable carrier counts, the small one too.
    std::set<std::string> names;
    for (const Row& r : rows)
        names.insert(r.name);
    // deep.wav is missing here because the stopping walk passes an empty subfolder with each name,
    // and the file lies in "sub".
    EXPECT_EQ(names, (std::set<std::string>{"big.bmp", "small.bmp", "sound.wav"}));
    EXPECT_TRUE(idleAgain);
    EXPECT_EQ(answer, uint32_t(COVERMILLRESULT_CANCELLED));
    EXPECT_EQ(out, "");
}

TEST_F(CarrierMaker, AnExistingFileMustBeAUsableCarrierLargeEnoughAndEndsTheWizardAtOnce)
{
    // Replaces the file dialog function until the end of the test, where the destructor puts the
    // old one back.
    FileDialogStandIn files(Native(m_temp / "notes.txt"));
    std::string notUsable, tooSmall;
    bool stayed = false;
    std::string out;
    const uint32_t answer = Run(500, [&](HWND sheet) {
        HWND page = CurrentPage(sheet);
        dialogs::Click(page, IDC_COVERMILL_WAYEXISTING);
        Press(sheet, PSBTN_NEXT);
        notUsable = AnswerWizardBox(sheet);
        // The next answer has to be set before Next is pressed, because the wizard asks for a file
        // as soon as it handles the button.
        files.Set(Native(m_temp / "small.bmp"));
        Press(sheet, PSBTN_NEXT);
        tooSmall = AnswerWizardBox(sheet);
        stayed = CurrentPage(sheet) == page;
        files.Set(Native(m_temp / "big.bmp"));
        Press(sheet, PSBTN_NEXT);
    }, out, m_temp.Path().c_str());
    EXPECT_NE(notUsable.find(Text(IDS_COVERMILL_NOTUSABLE)), std::string::npos) << notUsable;
    EXPECT_NE(tooSmall.find(Text(IDS_COVERMILL_TOOSMALL)), std::string::npos) << tooSmall;
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(out, m_temp / "big.bmp");

    const std::vector<FileDialogSpec> asked = files.Seen();
    // One question for each Next: both refusals lead back to the same page and ask anew. ASSERT
    // guards the use of asked[0].
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(asked[0].title, Text(IDS_COVERMILL_OPENTITLE));
    EXPECT_EQ(asked[0].initialFolder, Native(m_temp.Path()));
    // The filter holds NULs between its parts, and a literal with embedded NULs would be cut at
    // the first one when made into a std::string; so each NUL is appended as a string of length 1.
    const std::string nul(1, '\0');
    EXPECT_EQ(asked[0].filter, Text(IDS_COVERMILL_ANYCARRIER) + " (*.wav,*.bmp,*.dib)" + nul + "*.wav;*.bmp;*.dib" +
                                   nul + Text(IDS_COVERMILL_PICTURES) + " (*.bmp,*.dib)" + nul + "*.bmp;*.dib" + nul +
                                   Text(IDS_COVERMILL_SOUNDS) + " (*.wav)" + nul + "*.wav" + nul);
    EXPECT_NE(asked[0].owner, nullptr);
}

// small.bmp, refused above at 500 with its 211, passes when the minimum is 0, and the wizard ends
// without a Finish.
TEST_F(CarrierMaker, WithoutAMinimumAnySizeOfExistingFileWill)
{
    FileDialogStandIn files(Native(m_temp / "small.bmp"));
    std::string out;
    const uint32_t answer = Run(0, [&](HWND sheet) {
        dialogs::Click(CurrentPage(sheet), IDC_COVERMILL_WAYEXISTING);
        Press(sheet, PSBTN_NEXT);
    }, out);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(out, m_temp / "small.bmp");
}

TEST_F(CarrierMaker, ARecordedSoundShowsOnItsResultPageAndFinishHandsItOn)
{
    const std::string made = m_temp / "sound.wav";
    // A file SetUp has written, with a capacity of 960 against the minimum of 500.
    MakerAnswers(made);
    std::string shown, back;
    bool resultPage = false, backOnRecord = false;
    std::string out;
    const uint32_t answer = Run(500, [&](HWND sheet) {
        dialogs::Click(CurrentPage(sheet), IDC_COVERMILL_WAYCREATE);
        Press(sheet, PSBTN_NEXT);
        ASSERT_TRUE(OnPage(sheet, IDC_COVERMILL_MAKERECORD));
        dialogs::Click(CurrentPage(sheet), IDC_COVERMILL_MAKERECORD);
        Press(sheet, PSBTN_NEXT);
        // The record page is recognised by the absence of the choice page's scan button; only
        // after that does the next Press reach the record page.
        ASSERT_TRUE(WaitFor([&] { return ::GetDlgItem(CurrentPage(sheet), IDC_COVERMILL_MAKESCAN) == nullptr; }));
        Press(sheet, PSBTN_NEXT); // the record page: the recorder runs
        resultPage = OnPage(sheet, IDC_COVERMILL_PLAY);
        shown = dialogs::ItemText(CurrentPage(sheet), IDC_COVERMILL_RESULTPATH);
        HWND result = CurrentPage(sheet);
        Press(sheet, PSBTN_BACK);
        // Neither the result page, the choice between recording and scanning, nor the first page:
        // what remains is the record page.
        backOnRecord = WaitFor([&] { return CurrentPage(sheet) != result; }) &&
                       !::GetDlgItem(CurrentPage(sheet), IDC_COVERMILL_MAKESCAN) &&
                       !::GetDlgItem(CurrentPage(sheet), IDC_COVERMILL_WAYSEARCH);
        Press(sheet, PSBTN_NEXT);
        // Waits so that Finish is not pressed while the record page still shows. Its answer is not
        // needed, as a missing page would show in the result.
        OnPage(sheet, IDC_COVERMILL_PLAY);
        Press(sheet, PSBTN_FINISH);
    }, out);
    EXPECT_TRUE(resultPage);
    EXPECT_EQ(shown, Native(made));
    EXPECT_TRUE(backOnRecord);
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(out, made);
}

TEST_F(CarrierMaker, AScanThatLeftNoFileStaysOnTheScanPage)
{
    // Nothing writes this file; the reply reports success with a path that leads nowhere.
    MakerAnswers(m_temp / "never-saved.bmp");
    bool stayed = false;
    std::string out;
    const uint32_t answer = Run(0, [&](HWND sheet) {
        dialogs::Click(CurrentPage(sheet), IDC_COVERMILL_WAYCREATE);
        Press(sheet, PSBTN_NEXT);
        ASSERT_TRUE(OnPage(sheet, IDC_COVERMILL_MAKESCAN));
        Press(sheet, PSBTN_NEXT); // scan a picture
        ASSERT_TRUE(WaitFor([&] { return ::GetDlgItem(CurrentPage(sheet), IDC_COVERMILL_MAKESCAN) == nullptr; }));
        HWND scanPage = CurrentPage(sheet);
        Press(sheet, PSBTN_NEXT); // the scanner gives a file that is not there
        // No event marks a page that does not change, so the wizard is given time to make a wrong
        // move before the page is compared.
        dialogs::Settle(sheet);
        ::Sleep(100);
        stayed = CurrentPage(sheet) == scanPage;
        Press(sheet, PSBTN_CANCEL);
    }, out);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answer, uint32_t(COVERMILLRESULT_CANCELLED));
    EXPECT_EQ(out, "");
}

// No driver stands by, so a wizard that did open would wait for a user. The text must be cleared
// even on this early failure, and no window handle may exist.
TEST_F(CarrierMaker, AClientThatCannotBeMadeEndsTheRunBeforeAnythingShows)
{
    static const CLSID kNothing = {0x1f2e3d4c, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
    CCovermillPropertySheet sheet(Library(), m_block, kNothing, kNothing);
    CTextBuf out("unchanged");
    EXPECT_EQ(sheet.Run(0, "", out), uint32_t(COVERMILLRESULT_NOMODULE));
    EXPECT_EQ(out.GetText(), std::string(""));
    EXPECT_EQ(sheet.GetHandle(), nullptr);
}

// The registered module with the system's open dialog, typed into as a
// user would.
TEST_F(CarrierMaker, RegisteredOpenDialogGivesTheFileOnlyWhenItExists)
{
    CCovermillClient covermill;
    ASSERT_EQ(covermill.Create(&m_block), 1);
    struct Case {
        const char* typed; // NULL: cancelled
        uint32_t answer;
        std::string path;
    } cases[] = {
        {nullptr, COVERMILLRESULT_DIALOGCANCELLED, ""},
        {"absent.wav", COVERMILLRESULT_OK, ""},
        {"sound.wav", COVERMILLRESULT_OK, m_temp / "sound.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "cancel");
        // Made anew for each case because the list carries the folder in and the path out; a path
        // from the case before must not be mistaken for this one's.
        CParamList list;
        list.SetString(COVERMILLKEY_FOLDER, m_temp.Path().c_str());
        uint32_t answer;
        {
            CDialogDriver driver(kCaption, [&](HWND d) {
                if (!c.typed) {
                    dialogs::Command(d, IDCANCEL);
                    return;
                }
                // The full path is typed, so the case does not depend on the folder the dialog
                // opens in.
                dialogs::Type(d, 1148, (Native(m_temp.Path()) + c.typed).c_str());
                dialogs::Command(d, IDOK);
            });
            answer = covermill.Call(COVERMILLCMD_OPENDIALOG, 0, &list);
            EXPECT_TRUE(driver.Wait());
        }
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(list.GetString(COVERMILLKEY_PATH).GetText(), c.path);
    }
    covermill.Release();
}

// Runs with the module's own recorder and scanner clients, not the Testmod ones. A cancelled run
// must leave an empty path under its key.
TEST_F(CarrierMaker, RegisteredWizardCancelledGivesNothing)
{
    CCovermillClient covermill;
    ASSERT_EQ(covermill.Create(&m_block), 1) << "are Covermill, Facekit and Carrier registered?";
    CParamList list;
    list.SetInt(COVERMILLKEY_MINCAPACITY, 1000);
    uint32_t answer;
    {
        CDialogDriver driver(Title().c_str(), [](HWND sheet) { Press(sheet, PSBTN_CANCEL); });
        answer = covermill.Call(COVERMILLCMD_RUN, 0, &list);
        EXPECT_TRUE(driver.Wait());
    }
    covermill.Release();
    EXPECT_EQ(answer, uint32_t(COVERMILLRESULT_CANCELLED));
    EXPECT_EQ(list.GetString(COVERMILLKEY_PATH).GetText(), std::string(""));
}

} // namespace
