#include "services/groundwork/configobject.h"

#include <cstdio>
#include <cstring>
#include <vector>

const char kConfigRootPath[] = "Software\\Korvel\\Verdanix\\3";
const char kAutostartKeyPath[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

namespace {

const char kWorkDirSection[] = "\\WorkingDirectories";
// Held while a folder is added to the working-folder list.
const char kWorkDirLockName[] = "VerdanixService_WorkingDirectories";
const DWORD kWorkDirLockWaitMs = 5000;
const char kDontShowSection[] = "\\DontShowDialogs";
const char kAutostartValue[] = "Trayhost";

CTextBuf SectionPath(const char* section)
{
    CTextBuf path(kConfigRootPath);
    path += section;
    return path;
}

// A value exists when the query succeeds or only the buffer is too small.
bool ValueExistsIn(HKEY root, const char* keyPath, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE probe[1];
    DWORD size = sizeof probe, type = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, probe, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA;
}

bool WriteText(HKEY root, const char* keyPath, const char* name, const char* text)
{
    HKEY key;
    if (RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// A string value of at most 259 characters; false for anything else.
bool ReadText(HKEY root, const char* keyPath, const char* name, CTextBuf& out)
{
    HKEY key;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[261] = {0};
    DWORD size = 260, type = 0;
    LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ)
        return false;
    buffer[size < 260 ? size : 260] = 0; // a stored string need not end in NUL
    out = buffer;
    return true;
}

void DeleteValueIn(HKEY root, const char* keyPath, const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(root, keyPath, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

} // namespace

uint32_t CVerdanixConfigObject::Forward(uint32_t command, const CParamList& params,
                                        bool withValue, CParamList& results)
{
    CParamList list;
    list.SetInt(SHAREDCONFIGKEY_ROOT, params.GetInt(VERDANIXCONFIGKEY_ROOT, 0), 0);
    list.SetString(SHAREDCONFIGKEY_SECTION, params.GetString(VERDANIXCONFIGKEY_SECTION).GetText(),
                   0);
    list.SetString(SHAREDCONFIGKEY_NAME, params.GetString(VERDANIXCONFIGKEY_NAME).GetText(), 0);
    if (withValue) {
        CParamValue value;
        params.Lookup(value, VERDANIXCONFIGKEY_VALUE);
        list.SetValue(SHAREDCONFIGKEY_VALUE, value, 0);
    }
    uint32_t rc = m_store.Call(command, 0, &list);
    if (m_store.LastCallFailed())
        return 1;
    results.AssignFrom(list);
    return rc;
}

uint32_t CVerdanixConfigObject::SetAutostart(bool on)
{
    if (!on) {
        DeleteValueIn(HKEY_CURRENT_USER, kAutostartKeyPath, kAutostartValue);
        return 0;
    }
    CParamList read;
    read.SetString(VERDANIXCONFIGKEY_SECTION, "", 0);
    read.SetString(VERDANIXCONFIGKEY_NAME, "ClientDirectory", 0);
    CParamList results;
    Forward(SHAREDCONFIGCMD_READ, read, false, results);
    const CParamValue* folder = results.FindItem(SHAREDCONFIGKEY_VALUE);
    CTextBuf program(folder && folder->GetType() == PARAM_TEXT ? folder->GetText() : "");
    program.Replace('/', '\\');
    program += "Trayhost.exe";
    // Quoted, so that a folder with blanks cannot start another program.
    CTextBuf entry("\"");
    entry += program;
    entry += "\" /booting";
    return WriteText(HKEY_CURRENT_USER, kAutostartKeyPath, kAutostartValue, entry.GetText())
               ? VERDANIXCONFIGRESULT_OK
               : VERDANIXCONFIGRESULT_FAILED;
}

uint32_t CVerdanixConfigObject::AddWorkDir(const CParamList& params)
{
    const CTextBuf section = SectionPath(kWorkDirSection);
    // Finding the first free number and taking it are one step for every
    // process of the user: the main program and a module loaded by another
    // program may add a folder at the same moment, and a lost entry would
    // leave a folder of decrypted files that nobody cleans up.
    HANDLE lock = ::CreateMutexA(nullptr, FALSE, kWorkDirLockName);
    if (lock)
        ::WaitForSingleObject(lock, kWorkDirLockWaitMs);
    char name[16];
    for (unsigned n = 0;; ++n) {
        std::snprintf(name, sizeof name, "%u", n);
        if (!ValueExistsIn(HKEY_CURRENT_USER, section.GetText(), name))
            break;
    }
    const bool written = WriteText(HKEY_CURRENT_USER, section.GetText(), name,
                                   params.GetString(VERDANIXCONFIGKEY_FOLDER).GetText());
    if (lock) {
        ::ReleaseMutex(lock);
        ::CloseHandle(lock);
    }
    if (!written)
        return VERDANIXCONFIGRESULT_FAILED;
    m_results.SetString(VERDANIXCONFIGKEY_RESULT, name);
    return 0;
}

uint32_t CVerdanixConfigObject::OnCommand(uint32_t command, uint32_t, CParamList* params)
{
    switch (command) {
    case APICMD_INIT: {
        if (!m_store.Create(&m_storedBlock))
            return MODRESULT_NOMODULE;
        CParamList open;
        open.SetInt(SHAREDCONFIGKEY_ROOT, static_cast<int32_t>(reinterpret_cast<uintptr_t>(HKEY_CURRENT_USER)), 0);
        open.SetString(SHAREDCONFIGKEY_BASEPATH, kConfigRootPath, 0);
        m_store.Call(SHAREDCONFIGCMD_OPEN, 0, &open);
        if (m_store.LastCallFailed()) {
            m_store.Release();
            return MODRESULT_NOMODULE;
        }
        return 0;
    }
    case APICMD_EXIT:
        m_store.Release();
        return 0;
    case VERDANIXCONFIGCMD_DELETEROOT: {
        CParamList list;
        m_store.Call(SHAREDCONFIGCMD_DELETEKEY, 0, &list);
        return 0;
    }
    case VERDANIXCONFIGCMD_DELETEVALUE: {
        CParamList results;
        Forward(SHAREDCONFIGCMD_DELETEVALUE, *params, false, results);
        return 0;
    }
    case VERDANIXCONFIGCMD_EXISTS: {
        CParamList results;
        return Forward(SHAREDCONFIGCMD_EXISTS, *params, false, results) == 1 ? 1 : 0;
    }
    case VERDANIXCONFIGCMD_READ: {
        CParamList results;
        Forward(SHAREDCONFIGCMD_READ, *params, false, results);
        CParamValue value;
        results.Lookup(value, SHAREDCONFIGKEY_VALUE);
        m_results.SetValue(VERDANIXCONFIGKEY_VALUE, value);
        return 0;
    }
    case VERDANIXCONFIGCMD_WRITE: {
        // A write that did not happen is reported: 1.
        CParamList results;
        return Forward(SHAREDCONFIGCMD_WRITE, *params, true, results) == 0
                   ? VERDANIXCONFIGRESULT_OK
                   : VERDANIXCONFIGRESULT_FAILED;
    }
    case VERDANIXCONFIGCMD_RESETDONTSHOW:
        RegDeleteKeyA(HKEY_CURRENT_USER, SectionPath(kDontShowSection).GetText());
        return 0;
    case VERDANIXCONFIGCMD_GETAUTOSTART:
        return ValueExistsIn(HKEY_CURRENT_USER, kAutostartKeyPath, kAutostartValue) ? 1 : 0;
    case VERDANIXCONFIGCMD_SETAUTOSTART:
        return SetAutostart(params->GetByte(VERDANIXCONFIGKEY_AUTOSTART, 0) != 0);
    case VERDANIXCONFIGCMD_ADDWORKDIR:
        return AddWorkDir(*params);
    case VERDANIXCONFIGCMD_GETWORKDIR: {
        CTextBuf folder("");
        if (!ReadText(HKEY_CURRENT_USER, SectionPath(kWorkDirSection).GetText(),
                      params->GetString(VERDANIXCONFIGKEY_NAME).GetText(), folder))
            folder = "";
        m_results.SetString(VERDANIXCONFIGKEY_RESULT, folder.GetText());
        return 0;
    }
    case VERDANIXCONFIGCMD_REMOVEWORKDIR:
        DeleteValueIn(HKEY_CURRENT_USER, SectionPath(kWorkDirSection).GetText(),
                      params->GetString(VERDANIXCONFIGKEY_NAME).GetText());
        return 0;
    case VERDANIXCONFIGCMD_LISTWORKDIRS: {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionPath(kWorkDirSection).GetText(), 0, KEY_READ,
                          &key) != ERROR_SUCCESS)
            return 0;
        for (DWORD i = 0;; ++i) {
            char name[261];
            DWORD size = 260;
            if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            name[size < 260 ? size : 260] = 0;
            m_results.SetString(VERDANIXCONFIGKEY_RESULT, name, 0);
        }
        RegCloseKey(key);
        return 0;
    }
    default:
        return 0;
    }
}
