// The machine's "MAPI" value under the messaging subsystem key, which tells
// whether a simple-MAPI mail system is installed: a test that changes it
// saves it first and puts it back when it ends (the key goes again when it
// was not there). Win32 only.
#pragma once

#include <vector>

#include "platform/win32.h"

const char kMessagingKey[] = "Software\\Microsoft\\Windows Messaging Subsystem";
const char kMapiValue[] = "MAPI";

class CSavedMapiValue {
public:
    void Save()
    {
        HKEY key = nullptr;
        m_bKey = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMessagingKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (!m_bKey)
            return;
        DWORD size = 0;
        m_bValue = ::RegQueryValueExA(key, kMapiValue, nullptr, &m_type, nullptr, &size) == ERROR_SUCCESS;
        if (m_bValue) {
            m_data.resize(size);
            ::RegQueryValueExA(key, kMapiValue, nullptr, &m_type, m_data.data(), &size);
        }
        ::RegCloseKey(key);
    }
    void Restore() const
    {
        if (!m_bKey) {
            ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kMessagingKey);
            return;
        }
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMessagingKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        if (m_bValue)
            ::RegSetValueExA(key, kMapiValue, 0, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
        else
            ::RegDeleteValueA(key, kMapiValue);
        ::RegCloseKey(key);
    }

private:
    bool m_bKey = false, m_bValue = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};
