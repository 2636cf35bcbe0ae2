// What the extension's tests share: the user's switch set for
// a test and put back afterwards, the registered extension created by its
// class, and class objects of this program registered in-process under the
// suite's classes (they take precedence over the registered modules).
#pragma once

#include "platform/win32.h"

#include <cstring>
#include <string>
#include <vector>

#include "explorer/foldermenu/foldermenuextension.h"
#include "platform/comserver.h"
#include "testing/dropdata.h"

namespace foldermenutest {

// A path in Windows form ('\' separators).
inline std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// The user's switch for one test (missing when value < 0), put back as it
// was when the test ends.
class CSwitchSetting {
public:
    CSwitchSetting()
    {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kFoldermenuSwitchKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            DWORD size = sizeof m_saved;
            m_bExisted = ::RegQueryValueExA(key, kFoldermenuSwitchValue, nullptr, &m_savedType,
                                            m_saved, &size) == ERROR_SUCCESS;
            m_savedSize = size;
            ::RegCloseKey(key);
        }
    }
    ~CSwitchSetting()
    {
        if (m_bExisted)
            Write(m_savedType, m_saved, m_savedSize);
        else
            Remove();
    }
    void Set(long value)
    {
        if (value < 0) {
            Remove();
            return;
        }
        const DWORD number = static_cast<DWORD>(value);
        Write(REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    }
    void SetText(const char* text)
    {
        Write(REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
    }

private:
    static void Write(DWORD type, const BYTE* data, DWORD size)
    {
        HKEY key;
        if (::RegCreateKeyExA(HKEY_CURRENT_USER, kFoldermenuSwitchKey, 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        ::RegSetValueExA(key, kFoldermenuSwitchValue, 0, type, data, size);
        ::RegCloseKey(key);
    }
    static void Remove()
    {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kFoldermenuSwitchKey, 0, KEY_SET_VALUE, &key) ==
            ERROR_SUCCESS) {
            ::RegDeleteValueA(key, kFoldermenuSwitchValue);
            ::RegCloseKey(key);
        }
    }

    bool m_bExisted = false;
    DWORD m_savedType = 0;
    BYTE m_saved[64] = {};
    DWORD m_savedSize = 0;
};

// The registered extension, created as Explorer creates it; NULL when the
// class cannot be created.
inline IShellExtInit* CreateExtension()
{
    IShellExtInit* init = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FoldermenuExtension, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IShellExtInit, reinterpret_cast<void**>(&init))))
        return nullptr;
    return init;
}

template <class T> T* As(IUnknown* object, REFIID iid)
{
    T* out = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&out))))
        return nullptr;
    return out;
}

// Class objects of this program under the classes of a table, registered
// for the object's life.
class CInProcessClasses {
public:
    explicit CInProcessClasses(const VxComServer& server) : m_server(server) {}
    bool Register()
    {
        for (int i = 0; i < m_server.nClasses; ++i) {
            IClassFactory* factory = nullptr;
            if (FAILED(VxDllGetClassObject(m_server, *m_server.pClasses[i].pClsid, IID_IClassFactory,
                                           reinterpret_cast<void**>(&factory))))
                return false;
            DWORD cookie = 0;
            const HRESULT hr = ::CoRegisterClassObject(*m_server.pClasses[i].pClsid, factory,
                                                       CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                                       &cookie);
            factory->Release();
            if (FAILED(hr))
                return false;
            m_cookies.push_back(cookie);
        }
        return true;
    }
    // Before the test's COM ends.
    void Revoke()
    {
        for (DWORD cookie : m_cookies)
            ::CoRevokeClassObject(cookie);
        m_cookies.clear();
    }
    ~CInProcessClasses() { Revoke(); }

private:
    VxComServer m_server;
    std::vector<DWORD> m_cookies;
};

// The texts of a list value's items, in order.
inline std::vector<std::string> TextsOf(const CParamValue& list)
{
    std::vector<std::string> texts;
    CParamList copy(list);
    for (int i = 0; i < copy.GetCount(); ++i) {
        const char* t = copy.GetAt(i)->GetText();
        texts.push_back(t ? t : "(not a text)");
    }
    return texts;
}

} // namespace foldermenutest
