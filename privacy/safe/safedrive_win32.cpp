/*
 * Gives a folder a drive letter and takes it away again. MapDrive first defines the letter as a
 * DOS device and, if no drive shows after a short wait, falls back on the system's subst.exe. It
 * records in the SafeMapping which way worked, and UnmapDrive needs that record to undo the
 * mapping the same way. Both judge success by what the system then shows and answer 0, 30 for
 * unusable input or 270 for failure.
 */
#include "privacy/safe/safedrive.h"

#include <string>

#include "common/filetools.h"
#include "common/moduletools.h"
#include "common/progressforward.h"
#include "platform/win32.h"

namespace {

DriveShowsFunction g_pfnDriveShows = nullptr;

// Runs the system's subst.exe (from the system folder, never from the search
// path) with the arguments and waits for it; false when it cannot be started
// or does not end within half a minute.
bool RunSubst(const std::string& arguments)
{
    char system[MAX_PATH] = {0};
    UINT n = ::GetSystemDirectoryA(system, sizeof system);
    if (n == 0 || n >= sizeof system)
        return false;
    std::string program = std::string(system) + "\\subst.exe";
    std::string line = "\"" + program + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &si, &pi))
        return false;
    DWORD waited = ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // The exit code is not looked at, so true means only that the program ended; MapDrive
    // therefore checks the folder through the letter.
    return waited == WAIT_OBJECT_0;
}

// The exact match takes back only a definition with this same target; one that somebody else gave
// the letter stays.
bool RemoveDefinition(const CTextBuf& name, const CTextBuf& target)
{
    return ::DefineDosDeviceA(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, name.GetText(),
                              target.GetText()) != 0;
}

} // namespace

int IsMappableDriveName(const CTextBuf& name)
{
    // "q:" passes; "Q" and "Qx:" fail on the length, "1:" on the letter.
    if (name.GetLength() != 2 || name.GetText()[1] != ':')
        return 0;
    char letter = name.GetText()[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

void SetDriveShowsFunction(DriveShowsFunction test) { g_pfnDriveShows = test; }

int DriveShows(const CTextBuf& name)
{
    return g_pfnDriveShows ? g_pfnDriveShows(name) : DriveExists(name);
}

uint32_t MapDrive(const CTextBuf& given, const CTextBuf& folder, SafeMapping& mapping)
{
    if (!IsMappableDriveName(given) || !FolderExists(EnsureTrailingSlash(folder)))
        return 30;
    CTextBuf name(given);
    name.MakeUpper();
    const CTextBuf target = ToNativePath(StripTrailingSlash(folder));

    if (::DefineDosDeviceA(0, name.GetText(), target.GetText())) {
        DriveShows(name);
        // The shell and the system need a moment before the drive shows.
        for (int i = 0; i < 80; ++i) {
            // All 80 rounds of 10 ms run, about 0.8 s or more, even if the drive shows sooner.
            PumpMessages();
            ::Sleep(10);
        }
        if (DriveShows(name)) {
            mapping.kind = SafeMapping::DEFINED;
            mapping.name = name;
            mapping.target = target;
            return 0;
        }
        // A definition that does not show as a drive is taken back.
        RemoveDefinition(name, target);
    }

    if (RunSubst(std::string(name.GetText()) + " \"" + target.GetText() + "\"") &&
        FolderExists(name + "/")) {
        mapping.kind = SafeMapping::SUBST;
        mapping.name = name;
        mapping.target = target;
        return 0;
    }
    return 270;
}

uint32_t UnmapDrive(SafeMapping& mapping)
{
    if (mapping.kind == SafeMapping::NONE || !IsMappableDriveName(mapping.name))
        return 30;
    if (mapping.kind == SafeMapping::DEFINED)
        RemoveDefinition(mapping.name, mapping.target);
    else
        RunSubst(std::string(mapping.name.GetText()) + " /d");
    // On failure the mapping keeps its record, so the caller can try again; it is reset only once
    // the letter is gone.
    if (DriveShows(mapping.name))
        return 270;
    mapping = SafeMapping();
    return 0;
}
