// The container manager end to end under Wine, worked as a user would: the
// window class in the test program, the registered container object,
// progress window, password dialogs, support and carrier maker behind it;
// the file dialogs and folder prompts answered through the window's seams.
#include "containers/wizard/tests/wizardtestkit.h"

#include <algorithm>

#include "common/tests/mapistandin.h"
#include "containers/carrier/tests/carriertestkit.h"
#include "containers/covermill/covermillres.h"

#include <prsht.h>

namespace wizardtest {
namespace {

using dialogs::Kind;

bool WriteText(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ManagerWindow : public WizardWindowTest {
protected:
    void Answer(std::vector<std::string> files)
    {
        std::lock_guard<std::mutex> hold(TheSeams().lock);
        TheSeams().files.push_back(std::move(files));
    }
    void AnswerFolder(const std::string& folder)
    {
        std::lock_guard<std::mutex> hold(TheSeams().lock);
        TheSeams().folders.push_back(folder);
    }
    std::vector<WizardFileDialog> Asked()
    {
        std::lock_guard<std::mutex> hold(TheSeams().lock);
        return TheSeams().asked;
    }

    // A container c.vxp made through the window from a.txt (1500 bytes) and
    // docs/inner.txt, with password "pw".
    std::string MakeContainer()
    {
        WriteBytes(m_dir / "a.txt", 1500, 'a');
        fs::create_directory(m_dir / "docs");
        WriteBytes(m_dir / "docs" / "inner.txt", 20, 'i');
        const std::string container = m_root + "c.vxp";
        Answer({container});
        const std::vector<std::string> paths = {m_root + "a.txt", m_root + "docs/"};
        EXPECT_TRUE(Run(WIZARDMODE_ENCRYPT, &paths, [&](CUser& user) {
            EXPECT_EQ(user.NewPassword("pw"), "");
        }));
        EXPECT_TRUE(fs::exists(container));
        return container;
    }
};

TEST_F(ManagerWindow, CreateAddByButtonAndDropSaveReopenAndTakeOut)
{
    WriteBytes(m_dir / "a.txt", 1500, 'a');
    WriteBytes(m_dir / "b.bin", 0, 'b');
    fs::create_directory(m_dir / "docs");
    WriteBytes(m_dir / "docs" / "inner.txt", 20, 'i');
    const std::string container = m_root + "c1.vxp";

    std::string emptyStatus, newStatus, openStatus, kindBox, savedBox, openTitle;
    std::vector<std::string> afterAdd, afterDrop, reopened;
    bool listDisabled = false, saveDisabled = false, takeOutDisabledOnNew = false;
    std::string sizeA, sizeB, sizeDocs, dateA;
    ASSERT_TRUE(Run(0, nullptr, [&](CUser& user) {
        emptyStatus = user.Status();
        listDisabled = !::IsWindowEnabled(user.List());
        saveDisabled = !user.Enabled(ID_WIZARD_SAVE);
        user.Command(ID_WIZARD_NEW);
        ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NEW); }));
        newStatus = user.Status();
        takeOutDisabledOnNew = !user.Enabled(ID_WIZARD_TAKEOUT);
        Answer({m_root + "a.txt", m_root + "b.bin"});
        user.Command(ID_WIZARD_ADDFILES);
        ASSERT_TRUE(user.WaitNames({"a.txt", "b.bin"}));
        afterAdd = user.Names();
        DropOn(user.Window(), {m_root + "docs"});
        ASSERT_TRUE(user.WaitNames({"docs", "a.txt", "b.bin"}));
        afterDrop = user.Names();
        sizeDocs = user.Cell(0, 1);
        sizeA = user.Cell(1, 1);
        sizeB = user.Cell(2, 1);
        dateA = user.Cell(1, 3);
        // Save into a new container file.
        Answer({container});
        user.Command(ID_WIZARD_SAVE);
        kindBox = user.Box(IDC_FACEKIT_BUTTON1);
        EXPECT_EQ(user.NewPassword("pw"), "");
        savedBox = user.Box();
        ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NONE); }));
        // Open it again with its password.
        Answer({container});
        user.Command(ID_WIZARD_OPEN);
        EXPECT_EQ(user.Password("pw"), "");
        ASSERT_TRUE(user.WaitNames({"docs", "a.txt", "b.bin"}));
        reopened = user.Names();
        openStatus = user.Status();
        openTitle = user.Title();
        // Take everything out.
        AnswerFolder(m_root + "out/");
        user.Command(ID_WIZARD_TAKEOUT);
        user.Box(IDC_FACEKIT_BUTTON1);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(m_dir / "out" / "c1" / "docs" / "inner.txt"); }));
        EXPECT_TRUE(user.Quiet());
        // Unchanged: closing asks nothing.
        user.Command(IDCANCEL);
    }));
    EXPECT_EQ(emptyStatus, Text(IDS_WIZARD_STATUS_NONE));
    EXPECT_TRUE(listDisabled);
    EXPECT_TRUE(saveDisabled);
    EXPECT_EQ(newStatus, Text(IDS_WIZARD_STATUS_NEW));
    EXPECT_TRUE(takeOutDisabledOnNew);
    EXPECT_EQ(sizeDocs, "");
    EXPECT_EQ(sizeA, "2 KB");
    EXPECT_EQ(sizeB, "0 KB");
    EXPECT_EQ(dateA.size(), std::string("03/07/2026 02:05 PM").size()) << dateA;
    EXPECT_EQ(kindBox, Text(IDS_WIZARD_KIND));
    EXPECT_EQ(savedBox, Text(IDS_WIZARD_SAVEDFILE, Native(container)));
    EXPECT_EQ(openStatus, Text(IDS_WIZARD_STATUS_OPEN));
    EXPECT_EQ(openTitle, Text(IDS_WIZARD_TITLE) + " - c1.vxp\\");
    EXPECT_EQ(reopened, (std::vector<std::string>{"docs", "a.txt", "b.bin"}));
    EXPECT_EQ(ReadAll(m_dir / "out" / "c1" / "a.txt"), std::string(1500, 'a'));
    EXPECT_EQ(ReadAll(m_dir / "out" / "c1" / "docs" / "inner.txt"), std::string(20, 'i'));
    // The dialogs were asked as the window should.
    const std::vector<WizardFileDialog> asked = Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, WizardFileDialog::ADD);
    EXPECT_EQ(asked[0].title, Text(IDS_WIZARD_ADDTITLE));
    EXPECT_EQ(asked[1].kind, WizardFileDialog::SAVE);
    EXPECT_EQ(asked[1].extension, "vxp");
    EXPECT_EQ(asked[1].title, Text(IDS_WIZARD_SAVETITLE));
    EXPECT_EQ(asked[2].kind, WizardFileDialog::OPEN);
    const std::string nul(1, '\0');
    EXPECT_EQ(asked[2].filter, Text(IDS_WIZARD_FILTER_BOTH) + nul + "*.vxp;*.bmp;*.wav" + nul +
                                   Text(IDS_WIZARD_FILTER_ALL) + nul + "*.*" + nul);
    // The folder of the open dialog was stored back.
    EXPECT_EQ(std::string(m_config.GetString(kWizardSection, "Folder_LastOpenFile").GetText()), m_root);
}

TEST_F(ManagerWindow, AWrongPasswordReportsAndTheWindowStaysEmpty)
{
    const std::string container = MakeContainer();
    std::string report, status;
    ASSERT_TRUE(Run(0, nullptr, [&](CUser& user) {
        Answer({container});
        user.Command(ID_WIZARD_OPEN);
        EXPECT_EQ(user.Password("wrong"), "");
        report = user.Box();
        ASSERT_TRUE(user.Quiet());
        status = user.Status();
        user.Command(IDCANCEL);
    }));
    EXPECT_EQ(report.find(Text(IDS_WIZARD_OPENFAILED)), 0u) << report;
    EXPECT_EQ(status, Text(IDS_WIZARD_STATUS_NONE));
}

TEST_F(ManagerWindow, ChangesAreSavedOnlyWhenTheQuestionSaysSo)
{
    const std::string container = MakeContainer();
    const std::string before = ReadAll(container);
    struct Case {
        int button;       // answer of the save question
        bool changed;     // the container file afterwards
        bool closed;
    } cases[] = {
        {IDC_FACEKIT_BUTTON2, false, false}, // Cancel: stays open, unsaved
        {IDC_FACEKIT_BUTTON3, false, true},  // don't save
        {IDC_FACEKIT_BUTTON1, true, true},   // save
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::string question;
        bool open = false;
        WriteBytes(m_dir / "new.txt", 10 + c.button, 'n');
        ASSERT_TRUE(RunWith(WIZARDMODE_OPEN, {container}, [&](CUser& user) {
            EXPECT_EQ(user.Password("pw"), "");
            ASSERT_TRUE(user.WaitNames({"docs", "a.txt"}));
            DropOn(user.Window(), {m_root + "new.txt"});
            ASSERT_TRUE(user.WaitNames({"docs", "a.txt", "new.txt"}));
            user.Command(IDCANCEL);
            question = user.Box(c.button);
            if (c.changed) {
                EXPECT_EQ(user.Box(), Text(IDS_WIZARD_SAVEDFILE, Native(container)));
            }
            // Closing shreds the work folder first: that takes a moment.
            open = !dialogs::WaitUntilGone(user.Window(), c.closed ? 15000 : 500);
            if (open) {
                EXPECT_EQ(user.Status(), Text(IDS_WIZARD_STATUS_OPEN));
                user.Command(IDCANCEL);
                user.Box(IDC_FACEKIT_BUTTON3);
            }
        }));
        EXPECT_EQ(question, Text(IDS_WIZARD_SAVEASK, "c.vxp"));
        EXPECT_EQ(open, !c.closed);
        EXPECT_EQ(ReadAll(container) != before, c.changed);
    }
}

TEST_F(ManagerWindow, SavesIntoExistingBmpAndWavCarriersThroughTheCarrierMaker)
{
    ASSERT_TRUE(WriteText(m_dir / "picture.bmp", carriertest::MakeBmp(24, 200000, 7)));
    ASSERT_TRUE(WriteText(m_dir / "sound.wav", carriertest::MakeWav(16, 200000, 8)));
    WriteBytes(m_dir / "secret.txt", 3000, 's');
    for (const char* carrier : {"picture.bmp", "sound.wav"}) {
        SCOPED_TRACE(carrier);
        const std::string path = m_root + carrier;
        const std::string before = ReadAll(path);
        std::string saved;
        ASSERT_TRUE(Run(0, nullptr, [&](CUser& user) {
            user.Command(ID_WIZARD_NEW);
            ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NEW); }));
            DropOn(user.Window(), {m_root + "secret.txt"});
            ASSERT_TRUE(user.WaitNames({"secret.txt"}));
            user.Command(ID_WIZARD_SAVE);
            user.Box(IDC_FACEKIT_BUTTON2); // a carrier
            // The carrier maker: an existing file, typed into the open dialog.
            HWND sheet = user.Next();
            ASSERT_NE(sheet, nullptr);
            HWND page = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            dialogs::Click(page, IDC_COVERMILL_WAYEXISTING);
            ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
            HWND open = nullptr;
            ASSERT_TRUE(WaitFor([&] {
                for (HWND d : dialogs::ThreadDialogs(::GetWindowThreadProcessId(sheet, nullptr)))
                    if (d != sheet && d != user.Window() && ::GetDlgItem(d, 0x47C))
                        open = d;
                return open != nullptr;
            }));
            dialogs::Settle(open);
            // The name field: the edit inside the dialog's name box.
            HWND nameBox = ::GetDlgItem(open, 0x47C);
            HWND field = ::FindWindowExA(nameBox, nullptr, "Edit", nullptr);
            ::SendMessageA(field ? field : nameBox, WM_SETTEXT, 0,
                           reinterpret_cast<LPARAM>(Native(path).c_str()));
            ::PostMessageA(open, WM_COMMAND, IDOK, 0);
            // Picking a big enough file ends the carrier maker at once.
            ASSERT_TRUE(dialogs::WaitUntilGone(sheet, 15000));
            EXPECT_EQ(user.NewPassword("pw"), "");
            saved = user.Box();
            user.Command(IDCANCEL);
        }));
        EXPECT_EQ(saved, Text(IDS_WIZARD_SAVEDCARRIER, Native(path)));
        EXPECT_NE(ReadAll(path), before);
        EXPECT_EQ(ReadAll(path).size(), before.size());
        // Opened again from the carrier, the file is there.
        std::vector<std::string> names;
        ASSERT_TRUE(RunWith(WIZARDMODE_OPEN, {path}, [&](CUser& user) {
            EXPECT_EQ(user.Password("pw"), "");
            user.WaitNames({"secret.txt"});
            names = user.Names();
            user.Command(IDCANCEL);
        }));
        EXPECT_EQ(names, std::vector<std::string>{"secret.txt"});
    }
}

TEST_F(ManagerWindow, StartModesWorkFromAListOfPaths)
{
    // 100: encrypt into a new container file (the name proposed from the first path).
    const std::string container = MakeContainer();
    {
        const std::vector<WizardFileDialog> asked = Asked();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].proposed, Native(m_root + "a"));
    }
    // 201: extract beside it, into the folder of its name.
    ASSERT_TRUE(RunWith(WIZARDMODE_EXTRACT, {container}, [&](CUser& user) {
        EXPECT_EQ(user.Password("pw"), "");
    }));
    EXPECT_EQ(ReadAll(m_dir / "c" / "a.txt"), std::string(1500, 'a'));
    EXPECT_EQ(ReadAll(m_dir / "c" / "docs" / "inner.txt"), std::string(20, 'i'));
    // 201 again: the folder exists, nothing is asked but the note.
    std::string exists;
    ASSERT_TRUE(RunWith(WIZARDMODE_EXTRACT, {container}, [&](CUser& user) {
        exists = user.Box();
    }));
    EXPECT_EQ(exists, Text(IDS_WIZARD_EXTRACTEXISTS, Native(m_root + "c")));
    // 200 with an empty file: a new container of that name.
    const std::string empty = m_root + "fresh.vxp";
    WriteBytes(empty, 0, 0);
    ASSERT_TRUE(RunWith(WIZARDMODE_OPEN, {empty}, [&](CUser& user) {
        ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NEW); }));
        DropOn(user.Window(), {m_root + "a.txt"});
        ASSERT_TRUE(user.WaitNames({"a.txt"}));
        user.Command(ID_WIZARD_SAVEANDEXIT);
        user.Box(IDC_FACEKIT_BUTTON1); // save the changes
        EXPECT_EQ(user.NewPassword("pw2"), "");
        user.Box();
    }));
    EXPECT_GT(fs::file_size(empty), 0u);
    // 200 with a path that cannot be opened: the window closes.
    ASSERT_TRUE(RunWith(WIZARDMODE_OPEN, {m_root + "a.txt"}, [&](CUser& user) {
        EXPECT_EQ(user.Password("pw"), "");
        user.Box();
    }));
    // Modes without paths: the empty window, without the welcome note.
    m_config.SetDontShow("Wizard_CheckBoxWelcome", 0);
    for (int32_t mode : {WIZARDMODE_ENCRYPT, WIZARDMODE_EXTRACT}) {
        bool quiet = false;
        std::string status;
        ASSERT_TRUE(RunWith(mode, {}, [&](CUser& user) {
            quiet = user.Quiet(300);
            status = user.Status();
            user.Command(IDCANCEL);
        }));
        EXPECT_TRUE(quiet) << mode;
        EXPECT_EQ(status, Text(IDS_WIZARD_STATUS_NONE));
    }
    // Any other mode: the welcome note.
    std::string welcome;
    ASSERT_TRUE(RunWith(WIZARDMODE_NORMAL, {container}, [&](CUser& user) {
        welcome = user.Box();
        user.Command(IDCANCEL);
    }));
    EXPECT_EQ(welcome, Text(IDS_WIZARD_WELCOME));
}

TEST_F(ManagerWindow, CancellingTheKindKeepsANewContainerOpenAndUnsaved)
{
    WriteBytes(m_dir / "a.txt", 10, 'a');
    std::string status;
    ASSERT_TRUE(Run(0, nullptr, [&](CUser& user) {
        user.Command(ID_WIZARD_NEW);
        ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NEW); }));
        DropOn(user.Window(), {m_root + "a.txt"});
        ASSERT_TRUE(user.WaitNames({"a.txt"}));
        user.Command(ID_WIZARD_SAVE);
        user.Box(IDC_FACEKIT_BUTTON3);
        ASSERT_TRUE(user.Quiet());
        status = user.Status();
        user.Command(IDCANCEL);
        user.Box(IDC_FACEKIT_BUTTON3); // don't save
    }));
    EXPECT_EQ(status, Text(IDS_WIZARD_STATUS_NEW));
    EXPECT_EQ(Entries(m_dir), std::vector<std::string>{"a.txt"});
}

TEST_F(ManagerWindow, MailSavesAndHandsTheContainerToTheMailProgram)
{
    // The stand-in mail library, loaded before the window loads it by name.
    char self[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    fs::path standIn = fs::path(self).parent_path().parent_path() / "common" / "mapistandin" / "mapi32.dll";
    HMODULE mapi = ::LoadLibraryA(standIn.string().c_str());
    ASSERT_NE(mapi, nullptr) << standIn;
    auto record = reinterpret_cast<MapiStandInRecordFunction>(
        reinterpret_cast<void*>(::GetProcAddress(mapi, "StandInRecord")));
    auto reset = reinterpret_cast<MapiStandInResetFunction>(
        reinterpret_cast<void*>(::GetProcAddress(mapi, "StandInReset")));
    ASSERT_TRUE(record && reset);
    reset(0);
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows Messaging Subsystem",
                                0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, "MAPI", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2);

    const std::string container = MakeContainer();
    std::string question;
    ASSERT_TRUE(RunWith(WIZARDMODE_OPEN, {container}, [&](CUser& user) {
        EXPECT_EQ(user.Password("pw"), "");
        ASSERT_TRUE(user.WaitNames({"docs", "a.txt"}));
        user.Command(ID_WIZARD_MAIL);
        question = user.Box();
        ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NONE); }));
        EXPECT_TRUE(user.Quiet());
        user.Command(IDCANCEL);
    }));
    ::RegDeleteValueA(key, "MAPI");
    ::RegCloseKey(key);
    EXPECT_EQ(question, Text(IDS_WIZARD_MAILASK, "c.vxp"));
    const MapiStandInRecord* seen = record();
    EXPECT_EQ(seen->calls, 1);
    EXPECT_EQ(std::string(seen->filePaths), Native(container));
    ::FreeLibrary(mapi);
}

TEST_F(ManagerWindow, ASecondSaveOrCloseWhileOneRunsIsRefused)
{
    WriteBytes(m_dir / "big.bin", 12u << 20, 'x');
    const std::string container = m_root + "big.vxp";
    bool stillOpen = false;
    int prompts = 0;
    ASSERT_TRUE(Run(0, nullptr, [&](CUser& user) {
        user.Command(ID_WIZARD_NEW);
        ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NEW); }));
        DropOn(user.Window(), {m_root + "big.bin"});
        ASSERT_TRUE(user.WaitNames({"big.bin"}));
        Answer({container});
        user.Command(ID_WIZARD_SAVE);
        user.Box(IDC_FACEKIT_BUTTON1);
        EXPECT_EQ(user.NewPassword("pw"), "");
        ++prompts;
        // While the progress window shows, the window's own commands come in.
        HWND progress = nullptr;
        WaitFor([&] {
            for (HWND d : dialogs::ThreadDialogs(::GetWindowThreadProcessId(user.Window(), nullptr)))
                if (dialogs::KindOf(d) == Kind::Progress)
                    progress = d;
            return progress != nullptr;
        });
        user.Command(ID_WIZARD_SAVE);
        user.Command(ID_WIZARD_CLOSE);
        user.Command(IDCANCEL);
        const std::string saved = user.Box();
        EXPECT_EQ(saved, Text(IDS_WIZARD_SAVEDFILE, Native(container)));
        stillOpen = !dialogs::WaitUntilGone(user.Window(), 500) && user.Quiet(300);
        user.Command(IDCANCEL);
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(fs::exists(container));
}

} // namespace
} // namespace wizardtest
