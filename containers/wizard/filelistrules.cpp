// The file list's decisions (see filelistrules.h).
#include "containers/wizard/filelistrules.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The number with its digits grouped by threes, separator between groups.
CTextBuf Grouped(uint32_t number, char separator)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(number));
    const int length = static_cast<int>(std::strlen(digits));
    CTextBuf out("");
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The extensions the shell runs or follows (lower case).
const char* const kRunnable[] = {
    "exe", "com", "bat", "cmd", "pif", "scr", "lnk", "url", "vbs", "vbe", "js",
    "jse", "wsf", "wsh", "msi", "msp", "cpl", "hta", "reg", "inf", "scf", "shb",
    "shs", "jar", "ps1", "msc", "application", "gadget", "sct", "ws", "chm",
};

} // namespace

CTextBuf FileListSizeText(uint32_t size, int isFolder, int languageIndex)
{
    if (isFolder)
        return CTextBuf("");
    const char separator = languageIndex == 0 ? ',' : '.';
    if (size == 0)
        return CTextBuf("0 KB");
    if (size <= 10485760u)
        return Grouped(size / 1024u + 1u, separator) + " KB";
    return Grouped(size / 1048576u + 1u, separator) + " MB";
}

CTextBuf FileListTimeText(int year, int month, int day, int hour, int minute, int languageIndex)
{
    std::tm parts;
    std::memset(&parts, 0, sizeof parts);
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    char text[64] = {0};
    const char* format = languageIndex == 1 ? "%d.%m.%Y %H:%M" : "%m/%d/%Y %I:%M %p";
    if (std::strftime(text, sizeof text, format, &parts) == 0)
        text[0] = 0;
    return CTextBuf(text);
}

int CompareFileListItems(int kindA, const CTextBuf& nameA, int kindB, const CTextBuf& nameB)
{
    const bool folderA = kindA == FILELIST_FOLDER, folderB = kindB == FILELIST_FOLDER;
    if (folderA != folderB)
        return folderA ? -1 : 1;
    return nameA.CompareNoCase(nameB.GetText() ? nameB.GetText() : "");
}

CTextBuf FileListFolderUp(const CTextBuf& folder)
{
    CTextBuf path = folder;
    // A drive root keeps its letter, colon and slash.
    if (path.GetLength() <= 3)
        return path;
    if (path.GetAt(path.GetLength() - 1) == '/')
        path = path.Left(path.GetLength() - 1);
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return folder;
    return path.Left(slash + 1);
}

int IsInsideFolder(const CTextBuf& folder, const CTextBuf& root)
{
    if (root.IsEmpty() || folder.GetLength() < root.GetLength())
        return 0;
    return folder.Left(root.GetLength()).CompareNoCase(root.GetText()) == 0 ? 1 : 0;
}

int IsRunnableFileName(const CTextBuf& name)
{
    const char* text = name.GetText();
    if (!text)
        return 0;
    const char* base = text;
    for (const char* p = text; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    // The shell ignores trailing dots and spaces of a name.
    std::string trimmed(base);
    while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' '))
        trimmed.pop_back();
    const size_t dot = trimmed.rfind('.');
    if (dot == std::string::npos)
        return 0;
    std::string extension = trimmed.substr(dot + 1);
    for (char& c : extension)
        c = LowerAscii(c);
    for (const char* known : kRunnable)
        if (extension == known)
            return 1;
    return 0;
}

int IsPlainEntryName(const CTextBuf& name)
{
    if (name.IsEmpty() || name.IsEqual(".") || name.IsEqual(".."))
        return 0;
    return name.Find('/') < 0 && name.Find('\\') < 0 && name.Find(':') < 0 ? 1 : 0;
}

CTextBuf NameWithoutExtension(const CTextBuf& path)
{
    CTextBuf name = path;
    const int slash = name.ReverseFind('/');
    if (slash >= 0)
        name = name.Mid(slash + 1, name.GetLength() - slash - 1);
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CTextBuf PathWithoutExtension(const CTextBuf& path)
{
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    return dot > slash + 1 ? path.Left(dot) : path;
}

uint32_t CarrierCapacityFor(uint32_t folderSize)
{
    const uint32_t half = folderSize / 2u;
    return half > 0xFFFFFFFFu - 1000u ? 0xFFFFFFFFu : half + 1000u;
}
