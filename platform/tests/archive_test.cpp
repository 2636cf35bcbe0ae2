/*
 * Tests memory files, disk files, archives, runtime class records and strings by the values they
 * return. The disk tests write a file with a relative name, reopen it and remove it at the end.
 * Their failures come from COsFault objects, each of which acts until its scope closes, so the
 * same file can be used normally afterwards.
 */
#include "platform/archive.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/text.h"
#include "testing/osfaults.h"

namespace {

TEST(MemFile, GrowsOnWriteAndReadsBack)
{
    CMemFile f;
    char big[5000];
    // The pattern repeats only every 256 bytes, so data shifted by less than that fails the
    // comparison.
    for (size_t i = 0; i < sizeof big; ++i)
        big[i] = static_cast<char>(i * 7);
    EXPECT_EQ(f.Write(big, sizeof big), sizeof big);
    EXPECT_EQ(f.GetLength(), 5000);
    EXPECT_EQ(f.Seek(0, CFile::begin), 0);
    char back[6000];
    EXPECT_EQ(f.Read(back, sizeof back), 5000u); // short at the end, no error
    EXPECT_EQ(0, std::memcmp(big, back, sizeof big));
    EXPECT_EQ(f.Read(back, 1), 0u);
}

TEST(MemFile, FixedBlockTakesOnlyWhatFits)
{
    char block[4] = {};
    // Over a caller's block the file cannot grow: of six bytes four are taken, and the next write
    // gets 0.
    CMemFile f(block, sizeof block);
    EXPECT_EQ(f.Write("abcdef", 6), 4u);
    EXPECT_EQ(0, std::memcmp(block, "abcd", 4));
    EXPECT_EQ(f.Write("x", 1), 0u);
}

TEST(Archive, DirectionAndRemaining)
{
    CMemFile f;
    {
        CArchive out(&f, CArchive::store);
        EXPECT_TRUE(out.IsStoring());
        EXPECT_EQ(out.Write("hello", 5), 5u);
        // An archive refuses the wrong direction with a count of 0, here even with a null buffer.
        // While storing, the remaining length is unknown and reported as -1.
        EXPECT_EQ(out.Read(nullptr, 1), 0u);
        EXPECT_EQ(out.GetRemaining(), -1);
    }
    // The storing archive has ended with its scope before the file is rewound for loading.
    f.Seek(0, CFile::begin);
    CArchive in(&f, CArchive::load);
    EXPECT_EQ(in.GetRemaining(), 5);
    char buf[8] = {};
    EXPECT_EQ(in.Read(buf, 2), 2u);
    EXPECT_EQ(in.GetRemaining(), 3);
    EXPECT_EQ(in.Write("x", 1), 0u);
}

TEST(File, WritesAndReadsADiskFile)
{
    char path[64];
    std::snprintf(path, sizeof path, "vx_archive_test_%p.bin", static_cast<void*>(path));
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        EXPECT_EQ(f.Write("0123456789", 10), 10u);
        EXPECT_TRUE(f.Close());
    }
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead | CFile::typeBinary));
    EXPECT_EQ(f.GetLength(), 10);
    EXPECT_EQ(f.Seek(4, CFile::begin), 4);
    char buf[16] = {};
    // Reading starts at 4 of 10 bytes, so 6 come back. The zeroed buffer ends the text for the
    // string comparison.
    EXPECT_EQ(f.Read(buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "456789");
    f.Close();
    std::remove(path);
    CFile missing;
    EXPECT_FALSE(missing.Open(path, CFile::modeRead));
}

// A disk file's failures come from the file-system seam: the byte counts
// and positions show them, the seam's record keeps their cause.
TEST(File, SeamFailuresShowInCountsAndPositions)
{
    char path[64];
    std::snprintf(path, sizeof path, "vx_archive_fault_%p.bin", static_cast<void*>(path));
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        ASSERT_EQ(f.Write("0123456789", 10), 10u);
        ASSERT_TRUE(f.Close());
    }
    {
        COsFault fault(OsFault::Open, OS_ERR_SHARING);
        CFile f;
        EXPECT_FALSE(f.Open(path, CFile::modeRead));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(OsGetLastFailure()->code, OS_ERR_SHARING);
    }
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeReadWrite));
    char buf[8] = {};
    {
        COsFault fault(OsFault::Read, OS_ERR_IO);
        EXPECT_EQ(f.Read(buf, 8), 4u); // the half read before the device failed
        EXPECT_EQ(OsGetLastFailure()->code, OS_ERR_IO);
    }
    {
        COsFault fault(OsFault::Seek, OS_ERR_INVALID);
        EXPECT_EQ(f.Seek(2, CFile::begin), -1);
        // The length fails together with the seek while this fault is active, and -1 keeps the
        // failure apart from an empty file.
        EXPECT_EQ(f.GetLength(), -1);
        EXPECT_EQ(OsGetLastFailure()->code, OS_ERR_INVALID);
    }
    {
        COsFault fault(OsFault::Write, OS_ERR_ACCESS);
        EXPECT_EQ(f.Write("ab", 2), 0u);
        EXPECT_EQ(OsGetLastFailure()->code, OS_ERR_ACCESS);
    }
    // With the faults gone the same open file works again, and its first eight bytes show no trace
    // of the refused write.
    EXPECT_EQ(f.Seek(0, CFile::begin), 0);
    EXPECT_EQ(f.Read(buf, 8), 8u);
    EXPECT_EQ(std::string(buf, 8), "01234567");
    EXPECT_TRUE(f.Close());
    std::remove(path);
}

// CShape gets the plain runtime record and CSquare the creatable one. CreateObject therefore gives
// null for CShape and a new object, which the caller deletes, for CSquare.
class CShape : public CObject {
    VX_DECLARE_RUNTIME(CShape)
};
class CSquare : public CShape {
    VX_DECLARE_RUNTIME(CSquare)
};
VX_IMPLEMENT_RUNTIME(CShape, CObject)
VX_IMPLEMENT_DYNCREATE(CSquare, CShape)

TEST(Object, RuntimeClassRecords)
{
    CSquare sq;
    EXPECT_TRUE(sq.IsKindOf(VX_RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(sq.IsKindOf(VX_RUNTIME_CLASS(CObject)));
    CShape sh;
    // Kinship goes upwards only: a base object is not of the derived kind.
    EXPECT_FALSE(sh.IsKindOf(VX_RUNTIME_CLASS(CSquare)));
    EXPECT_STREQ(sq.GetRuntimeClass()->m_lpszClassName, "CSquare");
    CObject* made = VX_RUNTIME_CLASS(CSquare)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(VX_RUNTIME_CLASS(CSquare)));
    delete made;
    EXPECT_EQ(VX_RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
}

TEST(String, BasicsAndFormat)
{
    CString s("abc");
    s += 'd';
    s += CString("ef");
    EXPECT_STREQ(s, "abcdef");
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_EQ(s.CompareNoCase("ABCDEF"), 0);
    CString t = "x" + s + "y";
    EXPECT_STREQ(t, "xabcdefy");
    CString n(nullptr);
    EXPECT_TRUE(n.IsEmpty());
    // The source points into the string's own buffer, so the assignment must not lose the old text
    // before copying it.
    s = s.GetString() + 2; // assigning a part of itself
    EXPECT_STREQ(s, "cdef");
    s.Format("%d-%s", 42, "z");
    EXPECT_STREQ(s, "42-z");
}

} // namespace
