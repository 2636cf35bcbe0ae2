// A fresh folder under the temporary folder for one test, removed with
// everything in it (read-only files included) when the test ends. Portable:
// the same fixture serves the host tree and the Wine tests. Paths are in the
// internal '/' form with a trailing '/'.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/filetools.h"
#include "common/paramvalue.h"
#include "common/textbuf.h"
#include "platform/os.h"

class CTempFolder {
public:
    explicit CTempFolder(const char* prefix = "vxtest")
    {
        const char* tmp = std::getenv("TMPDIR");
#if defined(_WIN32)
        tmp = std::getenv("TEMP");
#endif
        CTextBuf root(tmp && *tmp ? tmp : "/tmp");
        root = EnsureTrailingSlash(root);
        static unsigned counter = 0;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        m_root = std::string(root.GetText() ? root.GetText() : "") + prefix + "_" +
                 std::to_string(static_cast<unsigned long long>(now)) + "_" +
                 std::to_string(++counter) + "/";
        m_ok = CreatePath(CTextBuf(m_root.c_str())) == 0;
    }
    ~CTempFolder() { Remove(); }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool Ok() const { return m_ok; }
    // The folder itself, with a trailing '/'.
    const std::string& Path() const { return m_root; }
    std::string operator/(const std::string& rel) const { return m_root + rel; }

    // A subfolder (created with its parents); its path with a trailing '/'.
    std::string Folder(const std::string& rel) const
    {
        std::string path = m_root + rel;
        if (!path.empty() && path.back() != '/')
            path += '/';
        CreatePath(CTextBuf(path.c_str()));
        return path;
    }

    // A file holding bytes (parents created); its path, or "" when it could
    // not be written.
    std::string File(const std::string& rel, const std::string& bytes) const
    {
        const std::string path = m_root + rel;
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            CreatePath(CTextBuf(path.substr(0, slash + 1).c_str()));
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return "";
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok ? path : "";
    }

    // The bytes of a file (absolute path or relative to the folder); ok false
    // when it cannot be read.
    static std::string ReadPath(const std::string& path, bool* ok = nullptr)
    {
        std::string bytes;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (ok)
            *ok = f != nullptr;
        if (!f)
            return bytes;
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
        return bytes;
    }
    std::string Read(const std::string& rel, bool* ok = nullptr) const
    {
        return ReadPath(m_root + rel, ok);
    }

    // Removes the folder now (also done at destruction).
    void Remove()
    {
        if (m_root.empty())
            return;
        CTextBuf root(m_root.c_str());
        if (FolderExists(root)) {
            WalkFolder(root, CTextBuf(""), ClearEntry, 0, 0, WALK_SPECIALFOLDERS);
            DeleteFolderTree(root);
        }
        m_root.clear();
    }

private:
    // Clears the attributes of each entry so that read-only files can be
    // deleted on Windows.
    static int ClearEntry(const char* root, const char* rel, const char* name, int kind, int, int)
    {
        CTextBuf path(root);
        path += rel;
        path += name;
        CParamList none;
        if (kind == WALK_KIND_FILE)
            SetFileInfo(path, none);
        else
            SetFolderInfo(path, none);
        return 0;
    }

    std::string m_root;
    bool m_ok = false;
};

// The entries of a folder (without "." and ".."); -1 when it does not exist.
inline int CountEntries(const std::string& folder)
{
    if (!FolderExists(CTextBuf(folder.c_str())))
        return -1;
    OsFind* find = nullptr;
    OsFindData data;
    if (OsFindFirst(folder.c_str(), &find, &data) != OS_OK)
        return 0;
    int n = 0;
    do {
        const std::string name = data.name;
        n += name != "." && name != "..";
    } while (OsFindNext(find, &data) == OS_OK);
    OsFindClose(find);
    return n;
}
