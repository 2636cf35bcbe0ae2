// Helpers of the Facekit tests: client blocks, a window to own the boxes
// and the labels of the English language library. The dialogs are worked
// with the shared dialog driver (testing/dialogdriver.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/clientblock.h"
#include "common/moduleclient.h"
#include "common/paramvalue.h"
#include "platform/win32.h"
#include "services/facekit/facekit.h"
#include "services/facekit/facekitres.h"
#include "testing/dialogdriver.h"

namespace facekit_test {

inline ClientBlock MakeBlock(const char* caption, HWND owner = nullptr, HICON icon = nullptr)
{
    ClientBlock b;
    std::memset(&b, 0, sizeof b);
    b.m_pszCaption = caption;
    b.m_hOwner = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner));
    b.m_hIcon = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(icon));
    return b;
}

inline int32_t Handle(const void* h)
{
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(h));
}

// A plain visible top-level window of this thread, destroyed with the object.
class TestWindow {
public:
    TestWindow()
    {
        m_hWnd = ::CreateWindowExA(0, "STATIC", "Facekit test owner", WS_OVERLAPPEDWINDOW,
                                   10, 10, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ::ShowWindow(m_hWnd, SW_SHOW);
    }
    ~TestWindow() { ::DestroyWindow(m_hWnd); }
    HWND Get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// The folder of the registered Facekit.dll, with its trailing '\'.
inline std::string RegisteredFacekitFolder()
{
    char key[128], clsid[39];
    VxGuidToText(CLSID_FacekitObject, clsid);
    std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", clsid);
    char path[MAX_PATH + 1] = {0};
    LONG size = sizeof path - 1;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key, path, &size) != ERROR_SUCCESS)
        return std::string();
    std::string p(path);
    size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

// Label id of the English language library beside the registered module.
inline std::string Label(unsigned id)
{
    static HMODULE library = ::LoadLibraryExA(
        (RegisteredFacekitFolder() + "FacekitResEN.DLL").c_str(), nullptr,
        LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {0};
    if (!library || ::LoadStringA(library, id, text, sizeof text) <= 0)
        return std::string();
    return text;
}

// A module client created by CLSID with a client block, as callers do.
class Client : public CModuleClient {
public:
    Client(const CLSID& clsid, const IID& iid) : CModuleClient(clsid, iid) {}
};

} // namespace facekit_test
