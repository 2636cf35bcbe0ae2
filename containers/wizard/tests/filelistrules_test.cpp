// The file list's portable decisions: size and time texts, order, folder
// up, and the names it opens or copies only with care.
#include <gtest/gtest.h>

#include <string>

#include "containers/wizard/filelistrules.h"

namespace {

std::string S(const CTextBuf& t) { return t.GetText() ? t.GetText() : ""; }

TEST(FileListRules, SizeTextRoundsUpAndGroupsByLanguage)
{
    struct Case {
        uint32_t size;
        int folder;
        int language;
        const char* text;
    } cases[] = {
        {0, 1, 0, ""},           {12345, 1, 0, ""},
        {0, 0, 0, "0 KB"},       {1, 0, 0, "1 KB"},
        {1023, 0, 0, "1 KB"},    {1024, 0, 0, "2 KB"},
        {1048576, 0, 0, "1,025 KB"}, {1048576, 0, 1, "1.025 KB"},
        {1048576, 0, 2, "1.025 KB"},
        {10485760, 0, 0, "10,241 KB"}, {10485761, 0, 0, "11 MB"},
        {0xFFFFFFFFu, 0, 0, "4,096 MB"}, {0xFFFFFFFFu, 0, 1, "4.096 MB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(FileListSizeText(c.size, c.folder, c.language)), c.text)
            << c.size << " folder " << c.folder << " language " << c.language;
}

TEST(FileListRules, TimeTextByLanguage)
{
    EXPECT_EQ(S(FileListTimeText(2026, 3, 7, 14, 5, 1)), "07.03.2026 14:05");
    EXPECT_EQ(S(FileListTimeText(2026, 3, 7, 14, 5, 0)), "03/07/2026 02:05 PM");
    EXPECT_EQ(S(FileListTimeText(2026, 12, 31, 0, 59, 2)), "12/31/2026 12:59 AM");
}

TEST(FileListRules, FoldersComeFirstThenNamesWithoutCase)
{
    EXPECT_LT(CompareFileListItems(FILELIST_FOLDER, "zeta", FILELIST_FILE, "alpha"), 0);
    EXPECT_GT(CompareFileListItems(FILELIST_FILE, "alpha", FILELIST_FOLDER, "zeta"), 0);
    EXPECT_LT(CompareFileListItems(FILELIST_FILE, "Alpha", FILELIST_FILE, "beta"), 0);
    EXPECT_EQ(CompareFileListItems(FILELIST_FILE, "Same.TXT", FILELIST_FILE, "same.txt"), 0);
    EXPECT_GT(CompareFileListItems(FILELIST_FOLDER, "b", FILELIST_FOLDER, "A"), 0);
}

TEST(FileListRules, FolderUpKeepsTheDriveRoot)
{
    EXPECT_EQ(S(FileListFolderUp("c:/work/a/b/")), "c:/work/a/");
    EXPECT_EQ(S(FileListFolderUp("c:/work/")), "c:/");
    EXPECT_EQ(S(FileListFolderUp("c:/")), "c:/");
    EXPECT_TRUE(IsInsideFolder("C:/Work/Sub/", "c:/work/"));
    EXPECT_TRUE(IsInsideFolder("c:/work/", "c:/work/"));
    EXPECT_FALSE(IsInsideFolder("c:/", "c:/work/"));
    EXPECT_FALSE(IsInsideFolder("c:/other/", "c:/work/"));
}

TEST(FileListRules, RunnableByTheNamesOwnExtensionOnly)
{
    for (const char* name : {"setup.exe", "RUN.COM", "a.bat", "b.cmd", "c.pif", "d.scr",
                             "link.lnk", "site.url", "x.vbs", "y.js", "z.WSF", "t.hta",
                             "c:/w/sub/tool.exe", "trail.exe.", "space.lnk "})
        EXPECT_TRUE(IsRunnableFileName(name)) << name;
    for (const char* name : {"notes.txt", "picture.bmp", "c:/w/a.lnk/readme.txt", "lnk",
                             "exe", "archive.exe.txt", "x.jsx", "", "c:/w/dir.exe/"})
        EXPECT_FALSE(IsRunnableFileName(name)) << name;
}

TEST(FileListRules, PlainEntryNames)
{
    for (const char* name : {"a.txt", "folder", "..hidden", "x y"})
        EXPECT_TRUE(IsPlainEntryName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "..\\up", "c:x", "/abs"})
        EXPECT_FALSE(IsPlainEntryName(name)) << name;
}

TEST(FileListRules, NamesWithoutExtensionAndCapacity)
{
    EXPECT_EQ(S(NameWithoutExtension("c:/a/secret.vxp")), "secret");
    EXPECT_EQ(S(NameWithoutExtension("c:/a.b/plain")), "plain");
    EXPECT_EQ(S(NameWithoutExtension("c:/a/two.dots.bmp")), "two.dots");
    EXPECT_EQ(S(PathWithoutExtension("c:/a/secret.vxp")), "c:/a/secret");
    EXPECT_EQ(S(PathWithoutExtension("c:/a.b/plain")), "c:/a.b/plain");
    EXPECT_EQ(S(PathWithoutExtension("c:/a/.hidden")), "c:/a/.hidden");
    EXPECT_EQ(CarrierCapacityFor(0), 1000u);
    EXPECT_EQ(CarrierCapacityFor(5001), 3500u);
    EXPECT_EQ(CarrierCapacityFor(0xFFFFFFFFu), 0x7FFFFFFFu + 1000u);
}

} // namespace
