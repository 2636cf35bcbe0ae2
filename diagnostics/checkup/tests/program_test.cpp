// Checkup.exe started as a user starts it, with the suite's registered
// modules: its dialog before and after a run, two runs giving the same
// report, saving through the system's save dialog (the bytes of the log
// window), cancelling it, and a save that fails. The windows are worked
// with the dialog driver's tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/regtools.h"
#include "common/systools.h"
#include "diagnostics/checkup/checkupres.h"
#include "diagnostics/checkup/tests/expectedreport.h"
#include "testing/dialogdriver.h"
#include "testing/scratchfolder.h"

namespace {

const char kKey[] = "Software\\Korvel\\Verdanix\\3";
const char kCaption[] = "Verdanix Diagnostics";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole text of a window of the program, however long (asked for by
// message: an edit field keeps its text itself).
std::string LongText(HWND item)
{
    const int length = static_cast<int>(::SendMessageA(item, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    ::SendMessageA(item, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(length);
    return text;
}

std::string LongItemText(HWND dialog, int id) { return LongText(::GetDlgItem(dialog, id)); }

// The message of a box (its static text), "" when window is no box.
std::string BoxText(HWND box)
{
    for (HWND child = ::FindWindowExA(box, nullptr, "Static", nullptr); child;
         child = ::FindWindowExA(box, child, "Static", nullptr)) {
        const std::string text = dialogs::WindowText(child);
        if (!text.empty())
            return text;
    }
    return "";
}

class CheckupProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("checkupexe", &m_dir, &m_folder));
        m_bin = GetHostFolder().GetText();
        std::filesystem::copy_file(expected::Native(m_bin + "Kapsel.dll"), m_dir / "Kapsel.dll");
        std::ofstream(m_dir / "notes.txt") << "notes";
        m_hadValue = ReadRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_oldValue) != 0;
        m_value = expected::Native(m_folder);
        ASSERT_TRUE(WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_value.c_str()));

        std::string line = "\"" + expected::Native(m_bin) + "Checkup.exe\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        ASSERT_TRUE(::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                     nullptr, &si, &m_process));
        dialogs::WindowQuery q;
        q.caption = kCaption;
        q.process = m_process.dwProcessId;
        m_dialog = dialogs::WaitForWindow(q, 30000);
        ASSERT_NE(m_dialog, nullptr) << "the diagnostics dialog comes up";
    }
    void TearDown() override
    {
        if (m_process.hProcess) {
            if (m_dialog && ::IsWindow(m_dialog))
                dialogs::Command(m_dialog, IDCANCEL);
            if (::WaitForSingleObject(m_process.hProcess, 10000) != WAIT_OBJECT_0)
                ::TerminateProcess(m_process.hProcess, 1);
            ::CloseHandle(m_process.hProcess);
            ::CloseHandle(m_process.hThread);
        }
        if (m_hadValue)
            WriteRegistryText(HKEY_CURRENT_USER, kKey, "ClientDirectory", m_oldValue.GetText());
        RemoveScratchFolder(m_dir);
    }

    // Presses Start and returns once the run is over (the press is handled
    // inside the button's click).
    void Start()
    {
        DWORD_PTR ignored = 0;
        ASSERT_TRUE(::SendMessageTimeoutA(::GetDlgItem(m_dialog, IDC_CHECKUP_START), BM_CLICK, 0, 0,
                                          SMTO_NORMAL, 100000, &ignored));
    }
    // The next dialog of the program other than its own.
    HWND NextDialog(DWORD timeoutMs = 10000)
    {
        return dialogs::WaitForDialog(m_process.dwThreadId, nullptr, m_dialog, timeoutMs);
    }
    // Opens the save dialog and gives it name; returns the dialog that
    // follows (a box), or NULL.
    HWND SaveAs(const std::string& name)
    {
        dialogs::Command(m_dialog, IDC_CHECKUP_SAVE);
        HWND save = NextDialog();
        if (!save)
            return nullptr;
        EXPECT_EQ(dialogs::StoredText(save), kCaption) << "the save dialog has the dialog's caption";
        // The file name field of the system's dialog (combo box 0x47C or,
        // in the older layout, edit 0x480).
        HWND field = ::GetDlgItem(save, 0x47C);
        if (!field)
            field = ::GetDlgItem(save, 0x480);
        EXPECT_NE(field, nullptr);
        EXPECT_EQ(LongText(field), "checkup.txt") << "the proposed name";
        ::SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        dialogs::Command(save, IDOK);
        // The save dialog's own question (an existing file), else the
        // program's box once the save dialog is gone.
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 10000) {
            for (HWND w : dialogs::ThreadDialogs(m_process.dwThreadId)) {
                if (w != m_dialog && w != save) {
                    dialogs::Settle(w);
                    return w;
                }
            }
            ::Sleep(20);
        }
        return nullptr;
    }

    std::filesystem::path m_dir;
    std::string m_folder, m_bin, m_value;
    bool m_hadValue = false;
    CTextBuf m_oldValue;
    PROCESS_INFORMATION m_process = {};
    HWND m_dialog = nullptr;
};

TEST_F(CheckupProgram, RunsTwiceAlikeAndSavesTheLogAsShown)
{
    EXPECT_FALSE(dialogs::ItemVisible(m_dialog, IDC_CHECKUP_SAVE)) << "hidden before a run";
    EXPECT_TRUE(dialogs::ItemVisible(m_dialog, IDC_CHECKUP_START));
    EXPECT_EQ(dialogs::ItemText(m_dialog, IDCANCEL), "Exit");
    EXPECT_EQ(dialogs::DefaultButton(m_dialog), IDCANCEL);
    EXPECT_NE(dialogs::ItemText(m_dialog, -1).find("support@verdanix.invalid"), std::string::npos);
    EXPECT_EQ(LongItemText(m_dialog, IDC_CHECKUP_LOG), "");

    Start();
    EXPECT_TRUE(dialogs::ItemVisible(m_dialog, IDC_CHECKUP_SAVE)) << "shown after a run";
    const std::string first = LongItemText(m_dialog, IDC_CHECKUP_LOG);
    EXPECT_EQ(first, expected::Report(m_bin, m_value, m_folder, expected::AllRows(m_bin)));
    EXPECT_EQ(LongItemText(m_dialog, IDC_CHECKUP_STATUS), "Verdanix Diagnostics complete");
    EXPECT_EQ(first.find(".API_IsInit() = FALSE"), std::string::npos);
    EXPECT_NE(first.find("\r\n0 Error(s)\r\n\r\nEnd of Report\r\n"), std::string::npos);

    Start();
    EXPECT_EQ(LongItemText(m_dialog, IDC_CHECKUP_LOG), first) << "a fresh report, not appended";

    // Saved: the log window's bytes exactly, then the confirmation.
    const std::filesystem::path saved = m_dir / "report.txt";
    HWND box = SaveAs(expected::Native(m_folder + "report.txt"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "The log file has been saved");
    EXPECT_EQ(dialogs::StoredText(box), kCaption);
    dialogs::Command(box, IDOK);
    ASSERT_TRUE(dialogs::WaitUntilGone(box));
    EXPECT_EQ(ReadFile(saved), first);

    // Cancelled: nothing written, nothing said.
    dialogs::Command(m_dialog, IDC_CHECKUP_SAVE);
    HWND save = NextDialog();
    ASSERT_NE(save, nullptr);
    dialogs::Command(save, IDCANCEL);
    ASSERT_TRUE(dialogs::WaitUntilGone(save));
    const DWORD start = ::GetTickCount();
    while (!::IsWindowEnabled(m_dialog) && ::GetTickCount() - start < 5000)
        ::Sleep(20);
    dialogs::Settle(m_dialog);
    EXPECT_TRUE(::IsWindowEnabled(m_dialog));
    EXPECT_TRUE(dialogs::ThreadDialogs(m_process.dwThreadId).size() == 1u) << "no box after a cancel";
    EXPECT_FALSE(std::filesystem::exists(m_dir / "checkup.txt"));
}

TEST_F(CheckupProgram, AFailedSaveSaysSo)
{
    Start();
    // The target is held open without sharing: it cannot be written.
    const std::string target = expected::Native(m_folder + "held.txt");
    std::ofstream(m_dir / "held.txt") << "held";
    HANDLE held = ::CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    HWND box = SaveAs(target);
    ASSERT_NE(box, nullptr);
    if (BoxText(box).find("already exists") != std::string::npos) {
        // The save dialog's own overwrite question.
        dialogs::Command(box, IDYES);
        ASSERT_TRUE(dialogs::WaitUntilGone(box));
        box = NextDialog();
        ASSERT_NE(box, nullptr);
    }
    EXPECT_EQ(BoxText(box), "The log file could not be saved.");
    EXPECT_EQ(dialogs::StoredText(box), kCaption);
    dialogs::Command(box, IDOK);
    EXPECT_TRUE(dialogs::WaitUntilGone(box));
    ::CloseHandle(held);
    EXPECT_EQ(ReadFile(m_dir / "held.txt"), "held");
}

} // namespace
