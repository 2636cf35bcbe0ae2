// The shredder window under Wine: its class compiled into the test program,
// with the registered shredder, progress window and support modules behind
// it. A helper thread works the window as a user would (buttons, dropped
// files, the boxes and the progress window); the file picker is answered
// through the window's seam.
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/clients.h"
#include "common/protocol/shredder.h"
#include "security/shredder/shredderres.h"
#include "security/shredder/shredderwindow.h"
#include "services/facekit/facekitres.h"
#include "testing/dialogdriver.h"
#include "testing/dialogscript.h"
#include "testing/scratchfolder.h"

#include <shlobj.h>

namespace fs = std::filesystem;

namespace {

const char kCaption[] = "Shredder"; // message string 1

int32_t Address(const void* p) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p)); }

std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void WriteBytes(const fs::path& p, size_t count, char fill)
{
    std::ofstream out(p, std::ios::binary);
    out << std::string(count, fill);
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ListTexts(HWND window)
{
    std::vector<std::string> texts;
    HWND list = ::GetDlgItem(window, IDC_SHREDDER_LIST);
    const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[1024] = {0};
        ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// The next visible dialog of thread that is neither the window itself nor
// the progress window, settled; NULL after timeoutMs.
HWND WaitForBox(DWORD thread, HWND window, DWORD timeoutMs = 15000)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        for (HWND d : dialogs::ThreadDialogs(thread)) {
            if (d != window && dialogs::KindOf(d) == dialogs::Kind::Box) {
                dialogs::Settle(d);
                return d;
            }
        }
        if (::GetTickCount() - start >= timeoutMs)
            return nullptr;
        ::Sleep(20);
    }
}

HWND WaitForProgress(DWORD thread, DWORD timeoutMs = 15000)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        for (HWND d : dialogs::ThreadDialogs(thread))
            if (dialogs::KindOf(d) == dialogs::Kind::Progress)
                return d;
        if (::GetTickCount() - start >= timeoutMs)
            return nullptr;
        ::Sleep(10);
    }
}

// Files dropped from Explorer: a DROPFILES block of ANSI names, posted to the
// window (which frees it).
void DropOn(HWND window, const std::vector<std::string>& names)
{
    size_t chars = 1;
    for (const std::string& n : names)
        chars += n.size() + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* text = reinterpret_cast<char*>(drop + 1);
    for (const std::string& n : names) {
        std::memcpy(text, n.c_str(), n.size() + 1);
        text += n.size() + 1;
    }
    ::GlobalUnlock(block);
    ::PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// ---- the file picker's stand-in -------------------------------------------------

struct Picker {
    bool answer = false;     // what the dialog returns
    std::string chosen;      // written into the buffer (texts separated by '\n')
    OPENFILENAMEA request{}; // what the window asked for
    std::string filter;      // its filter, '|' for each 0
    std::string title, folder;
    int calls = 0;
};
Picker g_picker;

BOOL WINAPI FakeOpenFile(OPENFILENAMEA* request)
{
    ++g_picker.calls;
    g_picker.request = *request;
    g_picker.title = request->lpstrTitle ? request->lpstrTitle : "";
    g_picker.folder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
    g_picker.filter.clear();
    for (const char* p = request->lpstrFilter; p && (p[0] || p[1]); ++p)
        g_picker.filter += *p ? *p : '|';
    if (!g_picker.answer)
        return FALSE;
    std::string buffer = g_picker.chosen;
    for (char& c : buffer)
        if (c == '\n')
            c = 0;
    buffer += std::string(2, '\0');
    std::memcpy(request->lpstrFile, buffer.data(), buffer.size());
    return TRUE;
}

class ShredderWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(MakeScratchFolder("vx_shwin", &m_dir, &m_root));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        m_bHadMode = m_config.ValueExists(SHREDDER_SECTION, SHREDDER_MODEVALUE) != 0;
        m_nOldMode = m_config.GetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE);
        m_config.DeleteValue(SHREDDER_SECTION, SHREDDER_MODEVALUE);
        m_config.SetDontShow(SHREDDER_SUCCESS_DONTSHOW, 0);
        SetShredderOpenFileFunction(&FakeOpenFile);
        g_picker = Picker();

        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "caller";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, Address(&m_block));
        ASSERT_EQ(Call(APICMD_INIT, init), 0u) << "are the modules registered?";
        m_hLibrary = m_object.m_hLanguageLibrary;
    }
    void TearDown() override
    {
        CParamList none;
        Call(APICMD_EXIT, none);
        SetShredderOpenFileFunction(nullptr);
        m_config.SetDontShow(SHREDDER_SUCCESS_DONTSHOW, 0);
        if (m_bHadMode)
            m_config.SetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE, m_nOldMode);
        else
            m_config.DeleteValue(SHREDDER_SECTION, SHREDDER_MODEVALUE);
        m_config.Release();
        RemoveScratchFolder(m_dir);
        ::CoUninitialize();
    }

    uint32_t Call(uint32_t command, CParamList& params)
    {
        DWORD result = 0xDEAD;
        EXPECT_EQ(m_object.API(command, 0, &params, &result), S_OK) << command;
        return result;
    }

    std::string Text(UINT id) const
    {
        char text[1024] = {0};
        ::LoadStringA(m_hLibrary, id, text, sizeof text);
        return text;
    }

    // Shows the window with the items (none: key 100 = 0) and runs action on
    // it from a helper thread; true when the window came. The command's
    // answer must be 0.
    bool Show(const std::vector<std::string>* items, CDialogDriver::Action action)
    {
        CTextBufArray paths;
        if (items)
            for (const std::string& item : *items)
                paths.Add(CTextBuf(item.c_str()));
        CParamList params;
        params.SetInt(SHREDDERUIKEY_PATHS, items ? Address(&paths) : 0);
        params.SetString(SHREDDERUIKEY_MODULENAME, "");
        CDialogDriver driver(kCaption, std::move(action), 15000);
        EXPECT_EQ(Call(SHREDDERUICMD_SHOW, params), 0u);
        return driver.Wait();
    }

    // Presses Shred, answers the question with answer and, when it was OK,
    // cancels the progress window as soon as it shows (with cancel) and
    // presses OK in the box that reports the run. The texts of the boxes
    // are added to boxes (the question's first); false when one did not come.
    static bool ShredAndAnswer(HWND window, int answer, bool cancel, std::vector<std::string>* boxes)
    {
        const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
        dialogs::Command(window, IDC_SHREDDER_SHRED);
        HWND question = WaitForBox(thread, window);
        if (!question)
            return false;
        boxes->push_back(dialogs::Look(question).texts);
        dialogs::Command(question, answer);
        dialogs::WaitUntilGone(question, 10000, true);
        if (answer != IDOK)
            return true;
        if (cancel) {
            HWND progress = WaitForProgress(thread);
            if (!progress)
                return false;
            dialogs::Command(progress, IDCANCEL);
        }
        HWND report = WaitForBox(thread, window);
        if (!report)
            return false;
        boxes->push_back(dialogs::Look(report).texts);
        dialogs::Command(report, IDOK);
        dialogs::WaitUntilGone(report, 10000, true);
        return true;
    }

    fs::path m_dir;
    std::string m_root;
    CVerdanixConfigClient m_config;
    bool m_bHadMode = false;
    int32_t m_nOldMode = 0;
    ClientBlock m_block;
    CShredderUIObject m_object;
    HMODULE m_hLibrary = nullptr;
};

TEST_F(ShredderWindowTest, ListsTheHandedItemsAndEnablesShredOnlyWithSome)
{
    WriteBytes(m_dir / "a.txt", 10, 'a');
    fs::create_directory(m_dir / "sub");
    const std::vector<std::string> items = {m_root + "a.txt", m_root + "sub/"};
    struct Case {
        const std::vector<std::string>* items;
        std::vector<std::string> shown;
        bool enabled;
    } cases[] = {
        {nullptr, {}, false},
        {&items, {Native(m_root + "a.txt"), Native(m_root + "sub/")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items ? "two items" : "no list");
        std::vector<std::string> shown;
        bool enabled = !c.enabled;
        std::string caption, release;
        bool icon = false;
        std::vector<HWND> others;
        ASSERT_TRUE(Show(c.items, [&](HWND window) {
            shown = ListTexts(window);
            enabled = dialogs::ItemEnabled(window, IDC_SHREDDER_SHRED);
            caption = dialogs::StoredText(window);
            release = dialogs::ItemText(window, IDC_SHREDDER_RELEASE);
            icon = ::SendMessageA(window, WM_GETICON, ICON_BIG, 0) != 0;
            dialogs::Click(window, IDCANCEL);
        }));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(caption, Text(IDS_SHREDDER_CAPTION));
        EXPECT_EQ(release, "Release 5");
        EXPECT_TRUE(icon);
    }
    // Closing shreds nothing.
    EXPECT_TRUE(fs::exists(m_dir / "a.txt"));
    EXPECT_TRUE(fs::exists(m_dir / "sub"));
}

TEST_F(ShredderWindowTest, ShredsEveryItemPassesOverAMissingOneAndCloses)
{
    WriteBytes(m_dir / "a.txt", 5000, 'a');
    fs::create_directories(m_dir / "tree" / "inner");
    WriteBytes(m_dir / "tree" / "b.txt", 300, 'b');
    WriteBytes(m_dir / "tree" / "inner" / "c.txt", 70, 'c');
    WriteBytes(m_dir / "keep.txt", 10, 'k');
    const std::vector<std::string> items = {m_root + "a.txt", m_root + "gone.txt",
                                            m_root + "tree/"};
    std::vector<std::string> boxes;
    bool answered = false, closed = false;
    ASSERT_TRUE(Show(&items, [&](HWND window) {
        answered = ShredAndAnswer(window, IDOK, false, &boxes);
        closed = dialogs::WaitUntilGone(window);
        if (!closed)
            dialogs::Command(window, IDCANCEL);
    }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(closed);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(Text(IDS_SHREDDER_ASK)), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[1].find(Text(IDS_SHREDDER_DONE)), std::string::npos) << boxes[1];
    EXPECT_FALSE(fs::exists(m_dir / "a.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "tree"));
    // Nothing else in the folder: no temporary names left behind.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(m_dir))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.txt"});
}

TEST_F(ShredderWindowTest, NoToTheQuestionShredsNothing)
{
    WriteBytes(m_dir / "a.txt", 100, 'a');
    const std::vector<std::string> items = {m_root + "a.txt"};
    std::vector<std::string> boxes;
    bool answered = false, open = false;
    ASSERT_TRUE(Show(&items, [&](HWND window) {
        answered = ShredAndAnswer(window, IDCANCEL, false, &boxes);
        open = !dialogs::WaitUntilGone(window, 300);
        dialogs::Click(window, IDCANCEL);
    }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(open);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadAll(m_dir / "a.txt"), std::string(100, 'a'));
}

TEST_F(ShredderWindowTest, CancelStopsTheRunInsideTheFileAndKeepsTheList)
{
    // Three passes over a large file: the Cancel comes while the first runs.
    ASSERT_EQ(m_config.SetInt(SHREDDER_SECTION, SHREDDER_MODEVALUE, SHREDDERMODE_THREEPASSES), 0u);
    const size_t big = 8u << 20;
    WriteBytes(m_dir / "big.bin", big, 'x');
    WriteBytes(m_dir / "after.txt", 100, 'y');
    const std::vector<std::string> items = {m_root + "big.bin", m_root + "after.txt"};
    std::vector<std::string> boxes, listed;
    bool answered = false, open = false;
    ASSERT_TRUE(Show(&items, [&](HWND window) {
        answered = ShredAndAnswer(window, IDOK, true, &boxes);
        open = !dialogs::WaitUntilGone(window, 300);
        listed = ListTexts(window);
        dialogs::Click(window, IDCANCEL);
    }));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(open);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(Text(IDS_SHREDDER_CANCELLED)), std::string::npos) << boxes[1];
    // The file stays under its name, at its size; the next item is untouched.
    ASSERT_TRUE(fs::exists(m_dir / "big.bin"));
    EXPECT_EQ(fs::file_size(m_dir / "big.bin"), big);
    EXPECT_EQ(ReadAll(m_dir / "after.txt"), std::string(100, 'y'));
    EXPECT_EQ(listed, (std::vector<std::string>{Native(items[0]), Native(items[1])}));
}

TEST_F(ShredderWindowTest, AFailingItemStopsTheRunAndNamesTheCode)
{
    WriteBytes(m_dir / "first.txt", 100, 'f');
    WriteBytes(m_dir / "locked.txt", 100, 'l');
    WriteBytes(m_dir / "last.txt", 100, 'z');
    // Held open by another holder that shares nothing: it cannot be written.
    HANDLE holder = ::CreateFileA(Native(m_root + "locked.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::vector<std::string> items = {m_root + "first.txt", m_root + "locked.txt",
                                            m_root + "last.txt"};
    std::vector<std::string> boxes, listed;
    bool answered = false, open = false;
    ASSERT_TRUE(Show(&items, [&](HWND window) {
        answered = ShredAndAnswer(window, IDOK, false, &boxes);
        open = !dialogs::WaitUntilGone(window, 300);
        listed = ListTexts(window);
        dialogs::Click(window, IDCANCEL);
    }));
    ::CloseHandle(holder);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(open);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(Text(IDS_SHREDDER_FAILED)), std::string::npos) << boxes[1];
    EXPECT_NE(boxes[1].find(std::to_string(SHREDDERRESULT_CANNOTWRITE)), std::string::npos)
        << boxes[1];
    EXPECT_FALSE(fs::exists(m_dir / "first.txt"));
    EXPECT_EQ(ReadAll(m_dir / "locked.txt"), std::string(100, 'l'));
    EXPECT_EQ(ReadAll(m_dir / "last.txt"), std::string(100, 'z'));
    EXPECT_EQ(listed.size(), 3u);
}

TEST_F(ShredderWindowTest, DroppedFilesAndFoldersAreListedAndShredded)
{
    WriteBytes(m_dir / "a.txt", 100, 'a');
    fs::create_directories(m_dir / "drop" / "inner");
    WriteBytes(m_dir / "drop" / "inner" / "b.txt", 100, 'b');
    std::vector<std::string> listed, boxes;
    bool enabled = false, answered = false, closed = false;
    ASSERT_TRUE(Show(nullptr, [&](HWND window) {
        DropOn(window, {Native(m_root + "a.txt"), Native(m_root + "drop"),
                        Native(m_root + "missing.txt")});
        dialogs::Settle(window); // the posted drop is handled before the sent probe returns
        for (int i = 0; i < 100 && ListTexts(window).empty(); ++i)
            ::Sleep(20);
        listed = ListTexts(window);
        enabled = dialogs::ItemEnabled(window, IDC_SHREDDER_SHRED);
        answered = ShredAndAnswer(window, IDOK, false, &boxes);
        closed = dialogs::WaitUntilGone(window);
        if (!closed)
            dialogs::Command(window, IDCANCEL);
    }));
    EXPECT_EQ(listed, (std::vector<std::string>{Native(m_root + "a.txt"), Native(m_root + "drop/")}));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(fs::exists(m_dir / "a.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "drop"));
}

TEST_F(ShredderWindowTest, FilePickerAddsTheChosenFiles)
{
    const std::string folder = Native(m_root.substr(0, m_root.size() - 1));
    struct Case {
        const char* name;
        bool answer;
        std::string chosen;
        std::vector<std::string> listed;
    } cases[] = {
        {"one file", true, folder + "\\a.txt", {folder + "\\a.txt"}},
        {"several", true, folder + "\na.txt\nb c.txt", {folder + "\\a.txt", folder + "\\b c.txt"}},
        {"cancelled", false, "", {}},
    };
    char desktop[MAX_PATH] = {0};
    ASSERT_TRUE(::SHGetSpecialFolderPathA(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_picker = Picker();
        g_picker.answer = c.answer;
        g_picker.chosen = c.chosen;
        std::vector<std::string> listed;
        ASSERT_TRUE(Show(nullptr, [&](HWND window) {
            dialogs::Click(window, IDC_SHREDDER_ADD);
            listed = ListTexts(window);
            dialogs::Click(window, IDCANCEL);
        }));
        EXPECT_EQ(g_picker.calls, 1);
        EXPECT_EQ(listed, c.listed);
        const DWORD flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_NODEREFERENCELINKS |
                            OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
        EXPECT_EQ(g_picker.request.Flags & flags, flags);
        EXPECT_EQ(g_picker.request.nMaxFile, 65535u);
        EXPECT_EQ(g_picker.title, Text(IDS_SHREDDER_CAPTION));
        EXPECT_EQ(g_picker.folder, desktop);
        EXPECT_EQ(g_picker.filter, Text(IDS_SHREDDER_ALLFILES) + "|*.*");
    }
}

// The registered class, created by CLSID as the main program does.
TEST(ShredderUIClass, RegisteredClassOpensItsWindow)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    {
        ClientBlock block;
        std::memset(&block, 0, sizeof block);
        CShredderUIClient client;
        ASSERT_EQ(client.Create(&block), 1) << "is Shredder registered?";
        bool empty = false;
        CDialogDriver driver(kCaption, [&](HWND window) {
            empty = ListTexts(window).empty() && !dialogs::ItemEnabled(window, IDC_SHREDDER_SHRED);
            dialogs::Click(window, IDCANCEL);
        }, 15000);
        EXPECT_EQ(client.Show(0, ""), 0u);
        EXPECT_TRUE(driver.Wait());
        EXPECT_TRUE(empty);
        client.Release();
    }
    ::CoUninitialize();
}

} // namespace
