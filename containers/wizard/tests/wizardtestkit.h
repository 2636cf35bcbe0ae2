// What the container manager's tests share: the window class compiled into
// the test program with the registered modules behind it, the file dialogs
// and folder prompts answered through the window's seams, and a helper
// thread that works the window and its boxes as a user would.
#pragma once

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/clients.h"
#include "common/protocol/wizard.h"
#include "containers/wizard/managerwindow.h"
#include "containers/wizard/wizardobject.h"
#include "containers/wizard/wizardres.h"
#include "services/facekit/facekitres.h"
#include "testing/dialogdriver.h"
#include "testing/dialogscript.h"
#include "testing/scratchfolder.h"

#include <commctrl.h>
#include <shellapi.h>

namespace wizardtest {

namespace fs = std::filesystem;

inline std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline void WriteBytes(const fs::path& p, size_t count, char fill)
{
    std::ofstream out(p, std::ios::binary);
    out << std::string(count, fill);
}

inline std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 15000)
{
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

// ---- the seams -------------------------------------------------------------------

// Answers of the file dialogs and folder prompts, taken in order; what they
// were asked is kept.
struct Seams {
    std::mutex lock;
    std::deque<std::vector<std::string>> files; // each: the chosen paths (empty: cancelled)
    std::deque<std::string> folders;            // each: the chosen folder ("" cancelled)
    std::vector<WizardFileDialog> asked;
    std::vector<std::string> prompts;
    std::vector<std::string> opened; // files the list handed to the shell's "open"
};
inline Seams& TheSeams()
{
    static Seams seams;
    return seams;
}

inline int FileDialogStandIn(const WizardFileDialog& request, CTextBufArray& chosen)
{
    Seams& s = TheSeams();
    std::lock_guard<std::mutex> hold(s.lock);
    s.asked.push_back(request);
    if (s.files.empty())
        return 0;
    std::vector<std::string> answer = s.files.front();
    s.files.pop_front();
    for (const std::string& p : answer)
        chosen.Add(CTextBuf(p.c_str()));
    return answer.empty() ? 0 : 1;
}

inline uint32_t FolderStandIn(CFacekitClient&, const char* title, CTextBuf& out)
{
    Seams& s = TheSeams();
    std::lock_guard<std::mutex> hold(s.lock);
    s.prompts.push_back(title ? title : "");
    out = "";
    if (s.folders.empty() || s.folders.front().empty()) {
        if (!s.folders.empty())
            s.folders.pop_front();
        return 1;
    }
    out = s.folders.front().c_str();
    s.folders.pop_front();
    return 0;
}

inline int OpenStandIn(HWND, const char* nativePath)
{
    Seams& s = TheSeams();
    std::lock_guard<std::mutex> hold(s.lock);
    s.opened.push_back(nativePath);
    return 0;
}

// ---- working the window -------------------------------------------------------------

// Files dropped from Explorer: a DROPFILES block of ANSI names, posted to
// the window (which frees it).
inline void DropOn(HWND window, const std::vector<std::string>& names)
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
        std::memcpy(text, Native(n).c_str(), n.size() + 1);
        text += n.size() + 1;
    }
    ::GlobalUnlock(block);
    ::PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

// The manager window on its thread, worked from the helper thread.
class CUser {
public:
    explicit CUser(HWND window)
        : m_window(window), m_thread(::GetWindowThreadProcessId(window, nullptr))
    {
    }
    HWND Window() const { return m_window; }
    HWND List() const { return ::GetDlgItem(m_window, IDC_WIZARD_LIST); }

    void Command(int id) const
    {
        ::PostMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    // The next dialog of the thread other than the window and the progress
    // window; NULL after the time.
    HWND Next(DWORD timeoutMs = 20000) const
    {
        HWND found = nullptr;
        WaitFor(
            [&] {
                for (HWND d : dialogs::ThreadDialogs(m_thread))
                    if (d != m_window && dialogs::KindOf(d) != dialogs::Kind::Progress) {
                        found = d;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        if (found)
            dialogs::Settle(found);
        return found;
    }
    // Answers the next dialog: a password dialog gets text typed (its kind
    // must be kind), a box gets button. Returns the box's text ("" for a
    // password dialog), "<none>" when no dialog came, "<kind>" when it was
    // another kind.
    std::string Answer(dialogs::Kind kind, const std::string& text = "", int button = IDOK) const
    {
        HWND d = Next();
        if (!d)
            return "<none>";
        const dialogs::Seen seen = dialogs::Look(d);
        if (seen.kind != kind) {
            dialogs::Command(d, IDCANCEL);
            dialogs::WaitUntilGone(d, 5000, true);
            return std::string("<") + dialogs::KindName(seen.kind) + ">";
        }
        if (kind == dialogs::Kind::Password || kind == dialogs::Kind::NewPassword)
            dialogs::EnterPassword(d, text.c_str());
        else
            dialogs::Command(d, button);
        dialogs::WaitUntilGone(d, 10000, true);
        return seen.message;
    }
    std::string Box(int button = IDOK) const { return Answer(dialogs::Kind::Box, "", button); }
    std::string Password(const std::string& p) const { return Answer(dialogs::Kind::Password, p); }
    std::string NewPassword(const std::string& p) const
    {
        return Answer(dialogs::Kind::NewPassword, p);
    }
    // true when no dialog but the window shows for a moment and the window
    // has handled what was posted to it.
    bool Quiet(DWORD forMs = 150) const
    {
        dialogs::Settle(m_window);
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < forMs) {
            for (HWND d : dialogs::ThreadDialogs(m_thread))
                if (d != m_window)
                    return false;
            ::Sleep(10);
        }
        return true;
    }

    // ---- reading ----
    std::string Title() const { return dialogs::StoredText(m_window); }
    std::string Status() const { return dialogs::StoredText(::GetDlgItem(m_window, IDC_WIZARD_STATUS)); }
    int Count() const { return static_cast<int>(::SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
    std::string Cell(int item, int column) const
    {
        char text[512] = {0};
        LVITEMA lv = {};
        lv.iSubItem = column;
        lv.pszText = text;
        lv.cchTextMax = sizeof text - 1;
        ::SendMessageA(List(), LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
        return text;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < Count(); ++i)
            names.push_back(Cell(i, 0));
        return names;
    }
    int Find(const std::string& name) const
    {
        for (int i = 0; i < Count(); ++i)
            if (Cell(i, 0) == name)
                return i;
        return -1;
    }
    bool WaitNames(const std::vector<std::string>& names) const
    {
        return WaitFor([&] { return Names() == names; }, 10000);
    }
    bool Enabled(int id) const
    {
        HWND bar = ::GetDlgItem(m_window, IDC_WIZARD_TOOLBAR);
        return ::SendMessageA(bar, TB_ISBUTTONENABLED, static_cast<WPARAM>(id), 0) != 0;
    }

    // ---- the list ----
    void Select(const std::vector<std::string>& names) const
    {
        LVITEMA none = {};
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        for (const std::string& n : names) {
            LVITEMA lv = {};
            lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            lv.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(Find(n)), reinterpret_cast<LPARAM>(&lv));
        }
    }
    // A double click on the item shown as name.
    void DoubleClick(const std::string& name) const
    {
        RECT r = {};
        r.left = LVIR_LABEL;
        ::SendMessageA(List(), LVM_GETITEMRECT, static_cast<WPARAM>(Find(name)), reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        ::PostMessageA(List(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(List(), WM_LBUTTONUP, 0, at);
        ::PostMessageA(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::PostMessageA(List(), WM_LBUTTONUP, 0, at);
    }
    // A key pressed in the list.
    void Key(WORD key) const
    {
        ::PostMessageA(List(), WM_KEYDOWN, key, 0);
        ::PostMessageA(List(), WM_KEYUP, key, 0xC0000001);
    }

private:
    HWND m_window;
    DWORD m_thread;
};

// ---- the fixture ----------------------------------------------------------------------

class WizardWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        ASSERT_TRUE(MakeScratchFolder("vx_wizwin", &m_dir, &m_root));
        ASSERT_EQ(m_config.CreateInProc(), 1) << "is Groundwork registered?";
        m_config.SetDontShow("Wizard_CheckBoxWelcome", 1);
        m_config.SetDontShow("Wizard_CheckBoxUseMailVerdanixCom", 1);
        {
            Seams& s = TheSeams();
            std::lock_guard<std::mutex> hold(s.lock);
            s.files.clear();
            s.folders.clear();
            s.asked.clear();
            s.prompts.clear();
            s.opened.clear();
        }
        SetWizardFileDialogFunction(&FileDialogStandIn);
        SetWizardFolderFunction(&FolderStandIn);
        SetFileListOpenFunction(&OpenStandIn);
        std::memset(&m_block, 0, sizeof m_block);
        m_block.m_pszCaption = "caller";
        CParamList init;
        init.SetInt(APIKEY_CLIENTBLOCK, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&m_block)));
        DWORD result = 0xDEAD;
        ASSERT_EQ(m_object.API(APICMD_INIT, 0, &init, &result), S_OK);
        ASSERT_EQ(result, 0u) << "are the modules registered?";
        m_hLibrary = m_object.m_hLanguageLibrary;
    }
    void TearDown() override
    {
        CParamList none;
        DWORD result = 0;
        m_object.API(APICMD_EXIT, 0, &none, &result);
        SetWizardFileDialogFunction(nullptr);
        SetWizardFolderFunction(nullptr);
        SetFileListOpenFunction(nullptr);
        m_config.SetDontShow("Wizard_CheckBoxWelcome", 0);
        m_config.SetDontShow("Wizard_CheckBoxUseMailVerdanixCom", 0);
        m_config.Release();
        RemoveScratchFolder(m_dir);
        ::CoUninitialize();
    }

    std::string Text(UINT id) const
    {
        char text[2048] = {0};
        ::LoadStringA(m_hLibrary, id, text, sizeof text);
        return text;
    }
    // The string with its "%s" filled in.
    std::string Text(UINT id, const std::string& argument) const
    {
        std::string t = Text(id);
        const size_t at = t.find("%s");
        return at == std::string::npos ? t : t.replace(at, 2, argument);
    }

    // Runs the window (mode 0: WIZARDCMD_SHOW) and the action on it from a
    // helper thread; true when the window came and went.
    bool Run(int32_t mode, const std::vector<std::string>* paths, std::function<void(CUser&)> action)
    {
        CTextBufArray list;
        if (paths)
            for (const std::string& p : *paths)
                list.Add(CTextBuf(p.c_str()));
        CParamList params;
        uint32_t command = WIZARDCMD_SHOW;
        if (mode != 0 || paths) {
            command = WIZARDCMD_SHOWWITH;
            params.SetInt(WIZARDKEY_MODE, mode);
            params.SetInt(WIZARDKEY_PATHS, static_cast<int32_t>(reinterpret_cast<uintptr_t>(&list)));
        }
        bool came = false, gone = false;
        const DWORD thread = ::GetCurrentThreadId();
        std::thread helper([&] {
            HWND window = nullptr;
            came = WaitFor(
                [&] {
                    for (HWND d : dialogs::ThreadDialogs(thread))
                        if (::GetDlgItem(d, IDC_WIZARD_LIST)) {
                            window = d;
                            return true;
                        }
                    return false;
                },
                20000);
            if (!came)
                return;
            dialogs::Settle(window);
            CUser user(window);
            action(user);
            gone = dialogs::WaitUntilGone(window, 20000);
            if (!gone) {
                // Whatever is left is closed, so that the test ends.
                for (HWND d : dialogs::ThreadDialogs(thread))
                    if (d != window)
                        dialogs::Command(d, IDCANCEL);
                ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
                dialogs::WaitUntilGone(window, 5000);
                for (HWND d : dialogs::ThreadDialogs(thread))
                    dialogs::Command(d, IDCANCEL);
            }
        });
        DWORD result = 0xDEAD;
        EXPECT_EQ(m_object.API(command, 0, &params, &result), S_OK);
        EXPECT_EQ(result, 0u);
        helper.join();
        return came && gone;
    }

    bool RunWith(int32_t mode, std::vector<std::string> paths, std::function<void(CUser&)> action)
    {
        return Run(mode, &paths, std::move(action));
    }

    fs::path m_dir;
    std::string m_root;
    CVerdanixConfigClient m_config;
    ClientBlock m_block;
    CWizardObject m_object;
    HMODULE m_hLibrary = nullptr;
};

} // namespace wizardtest
