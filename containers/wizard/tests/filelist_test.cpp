// The file list of the container manager under Wine, in the window: its
// order, columns, navigation into folders and back up, deleting through
// the shell, and the care it takes before opening what would run.
#include "containers/wizard/tests/wizardtestkit.h"

namespace wizardtest {
namespace {

class FileList : public WizardWindowTest {
protected:
    // A new container whose work folder gets the entries of the scratch
    // folder by a drop; then action; then the container is thrown away.
    bool WithEntries(const std::vector<std::string>& dropped, std::vector<std::string> shown,
                     std::function<void(CUser&)> action)
    {
        return Run(0, nullptr, [&](CUser& user) {
            user.Command(ID_WIZARD_NEW);
            ASSERT_TRUE(WaitFor([&] { return user.Status() == Text(IDS_WIZARD_STATUS_NEW); }));
            std::vector<std::string> paths;
            for (const std::string& d : dropped)
                paths.push_back(m_root + d);
            DropOn(user.Window(), paths);
            ASSERT_TRUE(user.WaitNames(shown)) << ::testing::PrintToString(user.Names());
            action(user);
            user.Command(IDCANCEL);
            user.Box(IDC_FACEKIT_BUTTON3); // don't save
        });
    }
    std::vector<std::string> Opened()
    {
        std::lock_guard<std::mutex> hold(TheSeams().lock);
        return TheSeams().opened;
    }
};

TEST_F(FileList, FoldersFirstThenNamesWithSizesTypesAndDates)
{
    WriteBytes(m_dir / "b.txt", 1024, 'b');
    WriteBytes(m_dir / "A.txt", 1, 'a');
    WriteBytes(m_dir / "big.bin", 10485761, 'x');
    fs::create_directory(m_dir / "zeta");
    fs::create_directory(m_dir / "Alpha");
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(WithEntries({"b.txt", "A.txt", "big.bin", "zeta", "Alpha"},
                            {"Alpha", "zeta", "A.txt", "b.txt", "big.bin"}, [&](CUser& user) {
                                for (int i = 0; i < user.Count(); ++i)
                                    rows.push_back({user.Cell(i, 0), user.Cell(i, 1), user.Cell(i, 2),
                                                    user.Cell(i, 3)});
                            }));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][1], "");
    EXPECT_EQ(rows[2][1], "1 KB");
    EXPECT_EQ(rows[3][1], "2 KB");
    EXPECT_EQ(rows[4][1], "11 MB");
    for (const auto& row : rows) {
        EXPECT_FALSE(row[2].empty()) << row[0] << ": the shell's type name";
        EXPECT_EQ(row[3].size(), std::string("12/31/2026 11:59 PM").size()) << row[0] << " " << row[3];
    }
}

TEST_F(FileList, NavigatesIntoFoldersAndUpToTheWorkFolderOnly)
{
    fs::create_directories(m_dir / "outer" / "inner");
    WriteBytes(m_dir / "outer" / "inner" / "deep.txt", 5, 'd');
    WriteBytes(m_dir / "top.txt", 5, 't');
    std::string inOuter, inInner, titleInner;
    bool upAtRoot = true, upBelow = false;
    std::vector<std::string> back;
    ASSERT_TRUE(WithEntries({"outer", "top.txt"}, {"outer", "top.txt"}, [&](CUser& user) {
        upAtRoot = user.Enabled(ID_WIZARD_UP);
        user.DoubleClick("outer");
        ASSERT_TRUE(user.WaitNames({"inner"}));
        upBelow = user.Enabled(ID_WIZARD_UP);
        user.DoubleClick("inner");
        ASSERT_TRUE(user.WaitNames({"deep.txt"}));
        titleInner = user.Title();
        user.Key(VK_BACK); // one folder up
        ASSERT_TRUE(user.WaitNames({"inner"}));
        user.Command(ID_WIZARD_UP);
        ASSERT_TRUE(user.WaitNames({"outer", "top.txt"}));
        // At the work folder the command does nothing.
        user.Command(ID_WIZARD_UP);
        EXPECT_TRUE(user.Quiet());
        back = user.Names();
    }));
    EXPECT_FALSE(upAtRoot);
    EXPECT_TRUE(upBelow);
    EXPECT_EQ(titleInner, Text(IDS_WIZARD_TITLE) + " - \\outer\\inner\\");
    EXPECT_EQ(back, (std::vector<std::string>{"outer", "top.txt"}));
}

TEST_F(FileList, ProgramsScriptsAndShortcutsAreOpenedOnlyAfterAQuestion)
{
    WriteBytes(m_dir / "tool.bat", 5, 'b');
    WriteBytes(m_dir / "notes.txt", 5, 'n');
    fs::create_directory(m_dir / "menu.lnk");
    WriteBytes(m_dir / "menu.lnk" / "inside.txt", 5, 'i');
    std::string asked;
    std::vector<std::string> afterNo, afterYes;
    bool folderFollowed = false;
    ASSERT_TRUE(WithEntries({"tool.bat", "notes.txt", "menu.lnk"}, {"menu.lnk", "notes.txt", "tool.bat"},
                            [&](CUser& user) {
        user.DoubleClick("notes.txt");
        ASSERT_TRUE(WaitFor([&] { return Opened().size() == 1; }));
        user.DoubleClick("tool.bat");
        asked = user.Box(IDCANCEL);
        EXPECT_TRUE(user.Quiet());
        afterNo = Opened();
        user.DoubleClick("tool.bat");
        user.Box(IDOK);
        ASSERT_TRUE(WaitFor([&] { return Opened().size() == 2; }));
        afterYes = Opened();
        // A folder with ".lnk" in its name is a folder like any other.
        user.DoubleClick("menu.lnk");
        folderFollowed = user.WaitNames({"inside.txt"});
    }));
    EXPECT_EQ(asked, Text(IDS_WIZARD_RUNNABLE, "tool.bat"));
    ASSERT_EQ(afterNo.size(), 1u);
    EXPECT_NE(afterNo[0].find("notes.txt"), std::string::npos);
    ASSERT_EQ(afterYes.size(), 2u);
    EXPECT_NE(afterYes[1].find("tool.bat"), std::string::npos);
    EXPECT_TRUE(folderFollowed);
}

TEST_F(FileList, DeletesTheSelectedItemsThroughTheShell)
{
    WriteBytes(m_dir / "keep.txt", 5, 'k');
    WriteBytes(m_dir / "gone.txt", 5, 'g');
    fs::create_directory(m_dir / "gonedir");
    WriteBytes(m_dir / "gonedir" / "x.txt", 5, 'x');
    std::vector<std::string> left;
    ASSERT_TRUE(WithEntries({"keep.txt", "gone.txt", "gonedir"}, {"gonedir", "gone.txt", "keep.txt"},
                            [&](CUser& user) {
        user.Select({"gone.txt", "gonedir"});
        user.Key(VK_DELETE);
        // The shell asks before it deletes.
        HWND confirm = user.Next();
        ASSERT_NE(confirm, nullptr);
        dialogs::Command(confirm, IDYES);
        ASSERT_TRUE(user.WaitNames({"keep.txt"}));
        left = user.Names();
    }));
    EXPECT_EQ(left, std::vector<std::string>{"keep.txt"});
    // The originals outside the container are untouched.
    EXPECT_TRUE(fs::exists(m_dir / "gone.txt"));
}

} // namespace
} // namespace wizardtest
