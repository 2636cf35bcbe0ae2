// checkup_snap.exe: pictures of the diagnostics dialog for a person to look
// at. Starts Checkup.exe beside it, saves the dialog before a run and after
// one, and ends it again.
//   checkup_snap before.bmp after.bmp
#include "platform/win32.h"

#include <cstdio>
#include <string>

#include "diagnostics/checkup/checkupres.h"
#include "testing/screencapture.h"

namespace {

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM lp)
{
    Search* s = reinterpret_cast<Search*>(lp);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    char caption[64] = {0};
    ::GetWindowTextA(window, caption, sizeof caption);
    if (process == s->process && ::IsWindowVisible(window) &&
        std::string(caption) == "Verdanix Diagnostics") {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

bool Shoot(HWND window, const char* path)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(500);
    RECT r;
    ::GetWindowRect(window, &r);
    const bool ok = SaveScreenRect(r, path);
    if (ok)
        std::printf("saved %s\n", path);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: checkup_snap before.bmp after.bmp\n");
        return 2;
    }
    char self[MAX_PATH] = {0};
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string line = self;
    line = "\"" + line.substr(0, line.find_last_of('\\') + 1) + "Checkup.exe\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "Checkup.exe could not be started\n");
        return 1;
    }
    Search search = {pi.dwProcessId, nullptr};
    for (int i = 0; i < 100 && !search.found; ++i) {
        ::EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            ::Sleep(100);
    }
    bool ok = search.found != nullptr;
    if (ok) {
        ok = Shoot(search.found, argv[1]);
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutA(::GetDlgItem(search.found, IDC_CHECKUP_START), BM_CLICK, 0, 0,
                              SMTO_NORMAL, 100000, &ignored);
        ok = Shoot(search.found, argv[2]) && ok;
        ::PostMessageA(search.found, WM_COMMAND, IDCANCEL, 0);
    } else {
        std::fprintf(stderr, "the diagnostics dialog did not come up\n");
    }
    if (::WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    return ok ? 0 : 1;
}
