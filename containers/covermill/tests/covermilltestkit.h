// What the Covermill tests share: the English language library beside the
// registered module and its strings, a client block, waiting for a
// condition, the support object's boxes answered, and a stand-in for the
// system's file dialogs.
#pragma once

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "common/classids.h"
#include "common/clients.h"
#include "containers/covermill/filedialogs.h"
#include "testing/dialogdriver.h"

namespace covermilltest {

const char kCaption[] = "Covermill test";

inline HMODULE Library()
{
    static HMODULE library = [] {
        char key[128], clsid[39];
        VxGuidToText(CLSID_CovermillObject, clsid);
        std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", clsid);
        char path[MAX_PATH + 1] = {0};
        LONG size = sizeof path - 1;
        if (::RegQueryValueA(HKEY_CLASSES_ROOT, key, path, &size) != ERROR_SUCCESS)
            return HMODULE(nullptr);
        std::string p(path);
        p = p.substr(0, p.find_last_of("\\/") + 1) + "CovermillResEN.DLL";
        return ::LoadLibraryA(p.c_str());
    }();
    return library;
}

inline std::string Text(unsigned id)
{
    char text[1024] = {0};
    if (!Library() || ::LoadStringA(Library(), id, text, sizeof text) <= 0)
        return std::string();
    return text;
}

inline ClientBlock Block()
{
    ClientBlock block = {};
    block.m_pszCaption = kCaption;
    return block;
}

inline bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
{
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

// Every static text of a window, joined by "|".
inline std::string Texts(HWND window)
{
    std::string all;
    for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (dialogs::ClassOf(c) == "Static")
            all += dialogs::StoredText(c) + "|";
    return all;
}

// The next box of the support object (captioned with the test's block) on
// thread: its texts, and OK pressed. "" when none came.
inline std::string AnswerBox(DWORD thread, DWORD timeoutMs = 10000)
{
    HWND box = dialogs::WaitForDialog(thread, kCaption, nullptr, timeoutMs);
    if (!box)
        return "";
    const std::string texts = Texts(box);
    dialogs::Command(box, IDOK);
    dialogs::WaitUntilGone(box, 5000, true);
    return texts;
}

inline uint32_t IconOf(HWND dialog, int id)
{
    return static_cast<uint32_t>(::GetWindowLongPtrA(::GetDlgItem(dialog, id), GWLP_USERDATA));
}

// The file dialogs answered with a name set beforehand ("" cancels); what
// they were asked is kept.
struct FileDialogStandIn {
    static std::mutex& Lock()
    {
        static std::mutex m;
        return m;
    }
    static std::string& Answer()
    {
        static std::string a;
        return a;
    }
    static std::vector<FileDialogSpec>& Asked()
    {
        static std::vector<FileDialogSpec> asked;
        return asked;
    }
    static int Run(const FileDialogSpec& spec, std::string& chosen)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Asked().push_back(spec);
        if (Answer().empty())
            return 0;
        chosen = Answer();
        return 1;
    }

    explicit FileDialogStandIn(const std::string& answer)
    {
        {
            std::lock_guard<std::mutex> hold(Lock());
            Answer() = answer;
            Asked().clear();
        }
        m_old = SetFileDialogFunction(&Run);
    }
    ~FileDialogStandIn() { SetFileDialogFunction(m_old); }
    void Set(const std::string& answer)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Answer() = answer;
    }
    std::vector<FileDialogSpec> Seen()
    {
        std::lock_guard<std::mutex> hold(Lock());
        return Asked();
    }

    FileDialogFn m_old;
};

inline std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

inline bool WriteAll(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace covermilltest
