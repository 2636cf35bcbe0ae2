// The parameter archive on a disk file: opening for reading and writing
// (folders created), sticky short reads, modes, reopening, the remaining
// size, a parameter list through a real file, and a writer's Finish that
// reports a failed flush.
#include "common/paramfilearchive.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/paramvalue.h"
#include "platform/os.h"
#include "testing/syncrefusal.h"
#include "testing/tempfolder.h"


namespace {

using Bytes = std::vector<uint8_t>;

std::string ReadAll(const std::string& path)
{
    CParamFileArchive ar;
    std::string out;
    if (ar.Open(CParamArchive::modeRead, path.c_str(), nullptr) != 0)
        return "<missing>";
    char c;
    while (ar.GetRemaining() > 0 && ar.Read(&c, 1) == 0)
        out += c;
    ar.Close();
    return out;
}

TEST(ParamFileArchive, WritingCreatesMissingFoldersAndTheFile)
{
    CTempFolder tmp;
    ASSERT_TRUE(tmp.Ok());
    const std::string path = tmp / "a/b/c/data.bin";
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeWrite, path.c_str(), nullptr), 0);
    EXPECT_EQ(ar.GetMode(), CParamArchive::modeWrite);
    EXPECT_EQ(ar.Write("hello", 5), 0);
    EXPECT_EQ(ar.Write(" world", 6), 0);
    EXPECT_EQ(ar.m_nByteCount, 11u);
    EXPECT_EQ(ar.Finish(), 0);
    EXPECT_EQ(ar.GetMode(), CParamArchive::modeClosed);
    EXPECT_EQ(ReadAll(path), "hello world");
}

TEST(ParamFileArchive, WritingEmptiesAnExistingFile)
{
    CTempFolder tmp;
    const std::string path = tmp.File("old.bin", "a long old content");
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeWrite, path.c_str(), nullptr), 0);
    ar.Write("new", 3);
    ar.Close();
    EXPECT_EQ(ReadAll(path), "new");
}

TEST(ParamFileArchive, ReadsAreStickyPastTheEnd)
{
    CTempFolder tmp;
    const std::string path = tmp.File("f.bin", "abcdef");
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeRead, path.c_str(), nullptr), 0);
    EXPECT_EQ(ar.GetRemaining(), 6);
    char buf[8] = {0};
    // A read of nothing reads nothing.
    EXPECT_EQ(ar.Read(buf, 0), 0);
    EXPECT_EQ(ar.Read(nullptr, 3), 0);
    EXPECT_EQ(ar.Read(buf, 2), 0);
    EXPECT_EQ(std::string(buf, 2), "ab");
    EXPECT_EQ(ar.GetRemaining(), 4);
    EXPECT_EQ(ar.Read(buf, 5), FILEARCHIVE_SHORTREAD);
    EXPECT_EQ(ar.GetRemaining(), 0);
    // Sticky: even a read of nothing answers the pending error now.
    EXPECT_EQ(ar.Read(buf, 1), FILEARCHIVE_SHORTREAD);
    EXPECT_EQ(ar.Read(buf, 0), FILEARCHIVE_SHORTREAD);
    ar.Close();
    EXPECT_EQ(ar.m_nError, 0);
    // Opened again, the file reads from the start.
    ASSERT_EQ(ar.Open(CParamArchive::modeRead, path.c_str(), nullptr), 0);
    EXPECT_EQ(ar.Read(buf, 6), 0);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST(ParamFileArchive, BadModesAndMissingFiles)
{
    CTempFolder tmp;
    const std::string path = tmp.File("f.bin", "xyz");
    CParamFileArchive ar;
    EXPECT_EQ(ar.Open(3, path.c_str(), nullptr), PARAMAR_WRONGMODE);
    EXPECT_EQ(ar.GetMode(), CParamArchive::modeClosed);
    EXPECT_EQ(ar.Open(CParamArchive::modeRead, (tmp / "missing.bin").c_str(), nullptr),
              FILEARCHIVE_CANNOTOPEN);
    EXPECT_EQ(ar.GetMode(), CParamArchive::modeClosed);
    EXPECT_EQ(ar.GetRemaining(), -1);
    // A folder in place of the file cannot be opened for writing.
    tmp.Folder("dir");
    EXPECT_EQ(ar.Open(CParamArchive::modeWrite, (tmp / "dir").c_str(), nullptr),
              FILEARCHIVE_CANNOTOPEN);

    // The wrong direction stores 51.
    ASSERT_EQ(ar.Open(CParamArchive::modeRead, path.c_str(), nullptr), 0);
    EXPECT_EQ(ar.Write("a", 1), PARAMAR_WRONGMODE);
    EXPECT_EQ(ar.m_nError, PARAMAR_WRONGMODE);
    ar.Close();
    EXPECT_EQ(ReadAll(path), "xyz");
}

TEST(ParamFileArchive, OpeningAnOpenArchiveClosesTheFirstFile)
{
    CTempFolder tmp;
    const std::string first = tmp / "first.bin";
    const std::string second = tmp / "second.bin";
    ParamArchiveTarget target = {"base/", nullptr, 0};
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeWrite, first.c_str(), &target), 0);
    EXPECT_EQ(ar.m_pTarget, &target);
    ar.Write("one", 3);
    ASSERT_EQ(ar.Open(CParamArchive::modeWrite, second.c_str(), nullptr), 0);
    EXPECT_EQ(ar.m_nByteCount, 0u);
    EXPECT_EQ(ar.m_pTarget, nullptr);
    ar.Write("two", 3);
    // The first file was closed (and so flushed) by the second open.
    EXPECT_EQ(ReadAll(first), "one");
    EXPECT_EQ(ar.Finish(), 0);
    EXPECT_EQ(ReadAll(second), "two");
}

TEST(ParamFileArchive, CarriesAParameterList)
{
    CTempFolder tmp;
    const std::string path = tmp / "list.bin";
    CParamList list;
    list.SetString(10, "text");
    list.SetInt(20, -5);
    Bytes blob(3000, 0x5A);
    CParamValue bytes;
    bytes.SetData(blob.data(), static_cast<int>(blob.size()));
    list.SetValue(30, bytes);
    const CParamValue& value = list;
    {
        CParamFileArchive ar;
        ASSERT_EQ(ar.Open(CParamArchive::modeWrite, path.c_str(), nullptr), 0);
        EXPECT_EQ(list.Serialize(ar), 0);
        EXPECT_EQ(ar.Finish(), 0);
    }
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeRead, path.c_str(), nullptr), 0);
    CParamList back;
    EXPECT_EQ(back.Serialize(ar), 0);
    EXPECT_EQ(ar.GetRemaining(), 0);
    ASSERT_EQ(back.GetType(), PARAM_LIST);
    EXPECT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.Compare(value), 0);
}

TEST(ParamFileArchive, ACountBeyondTheFileIsRefusedBeforeAllocating)
{
    CTempFolder tmp;
    // A blob record claiming 2 GB in a file of 12 bytes.
    const uint8_t record[] = {1, 0, 5, 0, 0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
    const std::string path = tmp.File("lie.bin", std::string(reinterpret_cast<const char*>(record),
                                                             sizeof record));
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeRead, path.c_str(), nullptr), 0);
    CParamValue v;
    EXPECT_EQ(v.Serialize(ar), PARAMAR_MALFORMED);
}

#if !defined(_WIN32)
TEST(ParamFileArchive, FinishReportsAFailedFlush)
{
    // Buffered writes to a full device succeed; the flush does not.
    CParamFileArchive ar;
    if (ar.Open(CParamArchive::modeWrite, "/dev/full", nullptr) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    EXPECT_EQ(ar.Write("abc", 3), 0);
    EXPECT_EQ(ar.Finish(), FILEARCHIVE_SHORTWRITE);
    EXPECT_EQ(ar.GetMode(), CParamArchive::modeClosed);
}
#endif

TEST(ParamFileArchive, FinishReportsADataSyncTheSystemRefuses)
{
    CTempFolder dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir / "synced.bin";
    CParamFileArchive ar;
    ASSERT_EQ(ar.Open(CParamArchive::modeWrite, path.c_str(), nullptr), 0);
    EXPECT_EQ(ar.Write("abc", 3), 0);
    EXPECT_EQ(ar.Finish(), 0) << "written and synced";

    ASSERT_EQ(ar.Open(CParamArchive::modeWrite, path.c_str(), nullptr), 0);
    EXPECT_EQ(ar.Write("abc", 3), 0);
    {
        CSyncRefusal refusal;
        ASSERT_TRUE(refusal.Ok());
        EXPECT_EQ(ar.Finish(), FILEARCHIVE_SHORTWRITE);
    }
    EXPECT_EQ(ar.GetMode(), CParamArchive::modeClosed);
}

} // namespace
