// A scratch profile for the trace eraser's tests: the folders of the
// traces (Recent, History, cache, cookies, Favorites, offline pages, a
// browser profile) and three drives' recycle folders under a temporary
// folder, and the four registry lists under a scratch key of the current
// user; the environment that points an engine at them. Nothing of the
// prefix's own user folders or lists is touched.
#pragma once

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/filetools.h"
#include "common/regtools.h"
#include "privacy/tracewipe/traceeraser.h"
#include "testing/tempfolder.h"

namespace tracetest {

struct RegValue {
    DWORD type;
    std::string data;
    bool operator==(const RegValue& o) const { return type == o.type && data == o.data; }
};
typedef std::map<std::string, RegValue> RegValues;

inline std::string Bin(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

inline void SetRegValue(const std::string& key, const std::string& name, DWORD type,
                        const std::string& data)
{
    HKEY k = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &k, nullptr),
              ERROR_SUCCESS);
    std::string bytes = data;
    if (type == REG_SZ)
        bytes.push_back('\0');
    ::RegSetValueExA(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                     static_cast<DWORD>(bytes.size()));
    ::RegCloseKey(k);
}

inline bool KeyExists(const std::string& key)
{
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(k);
    return true;
}

// The values of a key (not of its sub-keys).
inline RegValues ReadValues(const std::string& key)
{
    RegValues values;
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD nameLength = sizeof name;
        BYTE data[2048];
        DWORD dataLength = sizeof data, type = 0;
        if (::RegEnumValueA(k, i, name, &nameLength, nullptr, &type, data, &dataLength) !=
            ERROR_SUCCESS)
            break;
        std::string bytes(reinterpret_cast<char*>(data), dataLength);
        if (type == REG_SZ)
            bytes = bytes.c_str(); // the terminator left out
        values[name] = {type, bytes};
    }
    ::RegCloseKey(k);
    return values;
}

class TraceProfile {
public:
    TraceProfile()
    {
        m_key = "Software\\VerdanixTests\\Tracewipe" + std::to_string(::GetCurrentProcessId());
        const char* lists[TRACELIST_COUNT] = {"Doc Find Spec MRU", "RecentDocs", "RunMRU",
                                              "TypedURLs"};
        m_env.registryRoot = HKEY_CURRENT_USER;
        for (int i = 0; i < TRACELIST_COUNT; ++i)
            m_env.listKeys[i] = (m_key + "\\" + lists[i]).c_str();
        m_env.folder = [this](TraceFolder which) -> CTextBuf {
            auto it = m_folders.find(which);
            if (it == m_folders.end() || !FolderExists(CTextBuf(it->second.c_str())))
                return CTextBuf("");
            return CTextBuf(it->second.c_str());
        };
        m_env.driveType = [this](char letter) -> UINT {
            m_asked.push_back(letter);
            switch (letter) {
            case 'c': case 'd': return DRIVE_FIXED;
            case 'e': return DRIVE_REMOVABLE;
            case 'n': return DRIVE_REMOTE;
            case 'r': return DRIVE_CDROM;
            default: return DRIVE_NO_ROOT_DIR;
            }
        };
        m_env.recycleFolder = [this](char letter) -> CTextBuf {
            m_recycleAsked.push_back(letter);
            // d has no recycle folder for the user
            const std::string folder = m_temp / (std::string(1, letter) + "-recycle/");
            return FolderExists(CTextBuf(folder.c_str())) ? CTextBuf(folder.c_str()) : CTextBuf("");
        };
        SetTraceEnvironment(&m_env);
    }
    ~TraceProfile()
    {
        SetTraceEnvironment(nullptr);
        DeleteRegistryTree(HKEY_CURRENT_USER, m_key.c_str());
    }

    std::string ListKey(TraceRegistryList list) const { return m_env.listKeys[list].GetText(); }

    // Every trace, one of each kind; the lists with sub-keys.
    void Fill(bool subKeys = true)
    {
        m_folders = {
            {TRACEFOLDER_RECENT, m_temp.Folder("Recent")},
            {TRACEFOLDER_HISTORY, m_temp.Folder("History")},
            {TRACEFOLDER_CACHE, m_temp.Folder("Cache")},
            {TRACEFOLDER_COOKIES, m_temp.Folder("Cookies")},
            {TRACEFOLDER_FAVORITES, m_temp.Folder("Favorites")},
            {TRACEFOLDER_MOZILLA, m_temp.Folder("AppData/Mozilla")},
            {TRACEFOLDER_OFFLINE, m_temp.Folder("Windows/Offline Web Pages")},
        };
        m_temp.File("Recent/report.doc.lnk", "link");
        m_temp.File("Recent/old/letter.doc.lnk", "link");
        m_temp.File("History/History.IE5/index.dat", "visited");
        m_temp.File("Cache/Content.IE5/page.htm", "<html>");
        m_temp.File("Cache/logo.gif", "GIF89a");
        m_temp.File("Cookies/user@example.txt", "session=1");
        m_temp.File("Cookies/user@bank.txt", "login=2");
        m_temp.File("Favorites/Links/home.url", "[InternetShortcut]");
        m_temp.File("Windows/Offline Web Pages/news.htm", "<html>");
        m_temp.File("AppData/Mozilla/Profiles/a/history.dat", "h");
        m_temp.File("AppData/Mozilla/Profiles/b/HISTORY.DAT", "h");
        m_temp.File("AppData/Mozilla/Profiles/a/localstore.rdf", "l");
        m_temp.File("AppData/Mozilla/Profiles/a/cookies.txt", "c");
        m_temp.File("AppData/Mozilla/Profiles/a/prefs.js", "p");
        m_temp.File("AppData/Mozilla/Profiles/a/Cache/_CACHE_001_", "x");
        m_temp.File("c-recycle/Dc1.txt", "deleted");
        m_temp.File("e-recycle/Dc1.txt", "on a removable disk");
        m_temp.File("n-recycle/Dc1.txt", "on a network drive");
        m_temp.File("r-recycle/Dc1.txt", "on a CD");

        SetRegValue(ListKey(TRACELIST_SEARCH), "MRUList", REG_SZ, "ba");
        SetRegValue(ListKey(TRACELIST_SEARCH), "a", REG_SZ, "*.doc");
        SetRegValue(ListKey(TRACELIST_SEARCH), "b", REG_SZ, "salary*");
        SetRegValue(ListKey(TRACELIST_RECENT), "MRUList", REG_SZ, "ab");
        SetRegValue(ListKey(TRACELIST_RECENT), "a", REG_BINARY, Bin({'r', 0, 'e', 0, 0, 0, 1, 2}));
        SetRegValue(ListKey(TRACELIST_RECENT), "b", REG_BINARY, Bin({'l', 0, 0, 0, 0xff}));
        SetRegValue(ListKey(TRACELIST_RUN), "MRUList", REG_SZ, "cab");
        SetRegValue(ListKey(TRACELIST_RUN), "a", REG_SZ, "regedit\\1");
        SetRegValue(ListKey(TRACELIST_RUN), "b", REG_SZ, "notepad secret.txt\\1");
        SetRegValue(ListKey(TRACELIST_RUN), "c", REG_SZ, "cmd\\1");
        SetRegValue(ListKey(TRACELIST_TYPEDURLS), "url1", REG_SZ, "http://example.com/");
        if (subKeys) {
            SetRegValue(ListKey(TRACELIST_RECENT) + "\\.doc", "MRUList", REG_SZ, "a");
            SetRegValue(ListKey(TRACELIST_RECENT) + "\\.doc\\deeper", "x", REG_SZ, "y");
            SetRegValue(ListKey(TRACELIST_SEARCH) + "\\Sub", "a", REG_SZ, "z");
            SetRegValue(ListKey(TRACELIST_TYPEDURLS) + "\\Sub", "a", REG_SZ, "z");
        }
    }

    // Has the folder (relative) any entry left?
    bool HasContent(const std::string& rel) const
    {
        CTextBufArray files;
        const std::string folder = m_temp / rel;
        int entries = 0;
        WalkFolder(CTextBuf(folder.c_str()), CTextBuf(""), &CountEntry,
                   static_cast<int>(reinterpret_cast<uintptr_t>(&entries)), 0, WALK_SPECIALFOLDERS);
        return entries > 0;
    }
    bool Exists(const std::string& rel) const
    {
        const std::string path = m_temp / rel;
        return FileExists(CTextBuf(path.c_str())) || FolderExists(CTextBuf((path + "/").c_str()));
    }

    // The traces by name: present or not.
    std::map<std::string, bool> Traces() const
    {
        return {
            {"searchlist", KeyExists(ListKey(TRACELIST_SEARCH))},
            {"recentlist", KeyExists(ListKey(TRACELIST_RECENT))},
            {"runlist", KeyExists(ListKey(TRACELIST_RUN))},
            {"typedurls", KeyExists(ListKey(TRACELIST_TYPEDURLS))},
            {"recent", HasContent("Recent/")},
            {"history", HasContent("History/")},
            {"cache", HasContent("Cache/")},
            {"cookies", HasContent("Cookies/")},
            {"favorites", HasContent("Favorites/")},
            {"offline", HasContent("Windows/Offline Web Pages/")},
            {"moz-history", Exists("AppData/Mozilla/Profiles/a/history.dat") ||
                                Exists("AppData/Mozilla/Profiles/b/HISTORY.DAT")},
            {"moz-localstore", Exists("AppData/Mozilla/Profiles/a/localstore.rdf")},
            {"moz-cache", Exists("AppData/Mozilla/Profiles/a/Cache")},
            {"moz-cookies", Exists("AppData/Mozilla/Profiles/a/cookies.txt")},
            {"moz-prefs", Exists("AppData/Mozilla/Profiles/a/prefs.js")},
            {"recycle-c", HasContent("c-recycle/")},
            {"recycle-e", HasContent("e-recycle/")},
            {"recycle-n", HasContent("n-recycle/")},
            {"recycle-r", HasContent("r-recycle/")},
        };
    }

    CTempFolder m_temp{"vxtrace"};
    TraceEnvironment m_env;
    std::map<TraceFolder, std::string> m_folders;
    std::vector<char> m_asked, m_recycleAsked;
    std::string m_key;

private:
    static int CountEntry(const char*, const char*, const char*, int, int context, int)
    {
        ++*reinterpret_cast<int*>(static_cast<uintptr_t>(static_cast<uint32_t>(context)));
        return 0;
    }
};

} // namespace tracetest
