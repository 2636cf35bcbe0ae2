// Files and folders inside parameter lists, on real files under a fresh
// temporary folder: the record layout, the chunking of the bytes, base
// folders and their errors, attributes and times, a whole tree packed and
// unpacked elsewhere, hostile entry names read from a stream, and streams
// that end early or lie about their lengths.
#include "common/paramfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/filetools.h"
#include "common/paramarchive.h"
#include "common/paramvalue.h"
#include "platform/os.h"
#include "testing/memparamarchive.h"
#include "testing/osfaults.h"
#include "testing/tempfolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* Text(const CTextBuf& t) { return t.GetText() ? t.GetText() : ""; }

// ---- files ----------------------------------------------------------------

FILE* Open(const std::string& path, const char* mode)
{
#if defined(_WIN32)
    return std::fopen(Text(ToNativePath(CTextBuf(path.c_str()))), mode);
#else
    return std::fopen(path.c_str(), mode);
#endif
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    FILE* f = Open(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    ASSERT_EQ(std::fclose(f), 0);
}

// The file's bytes; false when it cannot be opened.
bool ReadFileBytes(const std::string& path, Bytes* out)
{
    FILE* f = Open(path, "rb");
    if (!f)
        return false;
    out->clear();
    uint8_t chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        out->insert(out->end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

Bytes Pattern(size_t n, uint32_t seed)
{
    Bytes b(n);
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<uint8_t>(x >> 16);
    }
    return b;
}

bool Exists(const std::string& path) { return FileExists(CTextBuf(path.c_str())) != 0; }
bool FolderThere(const std::string& path) { return FolderExists(CTextBuf(path.c_str())) != 0; }

// Every entry under root: "rel/" for folders, "rel/name" for files, sorted.
int Collect(const char*, const char* rel, const char* name, int kind, int, int user)
{
    auto* out = reinterpret_cast<std::vector<std::string>*>(static_cast<intptr_t>(user));
    out->push_back(std::string(rel) + (kind == WALK_KIND_FILE ? name : ""));
    return 0;
}

std::vector<std::string> Listing(const std::string& root)
{
    std::vector<std::string> out;
    int rc = WalkFolder(CTextBuf(root.c_str()), CTextBuf(""), Collect, 0,
                        static_cast<int>(reinterpret_cast<intptr_t>(&out)), WALK_SPECIALFOLDERS);
    EXPECT_EQ(rc, 0) << root;
    std::sort(out.begin(), out.end());
    return out;
}

// A fresh folder of its own under the system's temporary folder, removed
// with everything in it afterwards.
class ParamFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()) << m_root; }

    // A folder under the test's own, created.
    std::string Folder(const std::string& rel)
    {
        std::string path = m_root + rel;
        EXPECT_EQ(CreatePath(CTextBuf(path.c_str())), 0) << path;
        return path;
    }

    CTempFolder m_dir{"vxparamfile"};
    const std::string m_root = m_dir.Path();
};

// ---- archives and records -------------------------------------------------

// Remembers the size of every transfer.
class ChunkArchive : public CMemParamArchive {
public:
    using CMemParamArchive::CMemParamArchive;
    int Read(void* buf, int n) override
    {
        chunks.push_back(n);
        return CMemParamArchive::Read(buf, n);
    }
    int Write(const void* buf, int n) override
    {
        chunks.push_back(n);
        return CMemParamArchive::Write(buf, n);
    }
    std::vector<int> chunks;
};

std::vector<int> Tail(const std::vector<int>& v, size_t n)
{
    return n <= v.size() ? std::vector<int>(v.end() - static_cast<std::ptrdiff_t>(n), v.end()) : v;
}

ParamArchiveTarget Target(const std::string& base, int32_t passKind = 0)
{
    ParamArchiveTarget t;
    t.pszBaseFolder = base.c_str();
    t.pProgress = nullptr;
    t.nPassKind = passKind;
    return t;
}

void PutU16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A type-3100 value record as another party might send it: the entry's list
// with kind, name and folder, then for a file the stated length and the
// bytes that are really there.
Bytes EntryRecord(uint8_t kind, const char* folder, const char* name, uint32_t statedLength,
                  const Bytes& content, const CParamList* info = nullptr)
{
    CParamList list;
    list.SetByte(PARAMFILE_KIND, kind);
    list.SetString(PARAMFILE_NAME, name);
    list.SetString(PARAMFILE_FOLDER, folder);
    if (info)
        list.SetValue(PARAMFILE_INFO, *info);
    CMemParamArchive ar;
    ar.OpenWrite();
    EXPECT_EQ(list.Serialize(ar), 0);
    Bytes payload = ar.Bytes();
    if (kind == PARAMFILE_ISFILE) {
        PutU32(payload, statedLength);
        payload.insert(payload.end(), content.begin(), content.end());
    }
    Bytes record;
    PutU16(record, PARAM_FILE);
    PutU16(record, 0);
    PutU32(record, static_cast<uint32_t>(payload.size()));
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

// A list record around the given item records.
Bytes ListRecord(const std::vector<Bytes>& items)
{
    Bytes body;
    PutU32(body, static_cast<uint32_t>(items.size()));
    for (const Bytes& item : items)
        body.insert(body.end(), item.begin(), item.end());
    Bytes record;
    PutU16(record, PARAM_LIST);
    PutU16(record, 0);
    PutU32(record, static_cast<uint32_t>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

CParamFile Entry(const char* folder, const char* name, uint8_t kind)
{
    CParamFile f;
    f.Set(folder, name, kind);
    return f;
}

// Writes list with base folder base; returns the archive's result.
int WriteList(CParamList& list, const std::string& base, Bytes* out)
{
    ParamArchiveTarget t = Target(base);
    CMemParamArchive ar;
    ar.OpenWrite(&t);
    int rc = list.Serialize(ar);
    *out = ar.Bytes();
    return rc;
}

int ReadList(const Bytes& bytes, const std::string& base, CParamList& list,
             bool knownSize = true)
{
    ParamArchiveTarget t = Target(base);
    CMemParamArchive ar(knownSize);
    ar.OpenRead(bytes, &t);
    return list.Serialize(ar);
}

// ---- base folders ---------------------------------------------------------

TEST_F(ParamFileTest, BaseFolderChecks)
{
    CParamFile f = Entry("", "x", PARAMFILE_ISFILE);
    EXPECT_EQ(f.SetBase(m_root.c_str()), 0);
    EXPECT_STREQ(Text(f.GetBase()), m_root.c_str());
    EXPECT_EQ(f.SetBase((m_root + "missing/").c_str()), PARAMFILE_NOBASEFOLDER);
    EXPECT_STREQ(Text(f.GetBase()), "");

    CMemParamArchive ar;
    ar.OpenWrite();
    EXPECT_EQ(f.CheckBase(ar), PARAMAR_NOBASE); // no target
    ParamArchiveTarget t = Target(m_root);
    t.pszBaseFolder = nullptr;
    ar.OpenWrite(&t);
    EXPECT_EQ(f.CheckBase(ar), PARAMAR_NOBASE); // a target without a base
    EXPECT_EQ(f.Serialize(ar), PARAMAR_NOBASE);
    EXPECT_TRUE(ar.Bytes().empty());
    EXPECT_EQ(f.GetSerializedSize(ar), 0u);
}

TEST_F(ParamFileTest, MissingBaseFolderFailsBeforeAnythingIsWritten)
{
    const std::string missing = m_root + "not/there/";
    ParamArchiveTarget t = Target(missing);
    {
        // The folder entry on its own.
        CParamFile folder = Entry("sub/", "", PARAMFILE_ISFOLDER);
        CMemParamArchive ar;
        ar.OpenWrite(&t);
        EXPECT_EQ(folder.Serialize(ar), PARAMFILE_NOBASEFOLDER);
        EXPECT_TRUE(ar.Bytes().empty());
        EXPECT_EQ(folder.GetSerializedSize(ar), 0u);
    }
    {
        // Inside a list, the list's measuring pass meets it first.
        CParamList list;
        list.SetString(1, "before");
        list.AddFile(Entry("sub/", "", PARAMFILE_ISFOLDER));
        list.SetString(2, "after");
        Bytes out;
        EXPECT_EQ(WriteList(list, missing, &out), PARAMFILE_NOBASEFOLDER);
        // At most the list's own type and key, which precede its measuring
        // pass; nothing of any item.
        EXPECT_LE(out.size(), 4u);
    }
    // Reading under a missing base folder creates nothing.
    Bytes stream = ListRecord({EntryRecord(PARAMFILE_ISFOLDER, "sub/", "", 0, {})});
    CParamList back;
    EXPECT_EQ(ReadList(stream, missing, back), PARAMFILE_NOBASEFOLDER);
    EXPECT_FALSE(FolderThere(m_root + "not/"));
}

// ---- one file -------------------------------------------------------------

TEST_F(ParamFileTest, EmptyFileIsItsRecordAndALengthOfZero)
{
    const std::string src = Folder("src/"), dst = Folder("dst/");
    WriteFileBytes(src + "empty.bin", {});

    CParamValue v;
    v.SetFile(Entry("", "empty.bin", PARAMFILE_ISFILE));
    ParamArchiveTarget t = Target(src);
    CMemParamArchive ar;
    ar.OpenWrite(&t);
    ASSERT_EQ(v.Serialize(ar), 0);
    const Bytes& out = ar.Bytes();

    // The entry's list record as a plain list writes it (the file's
    // information under key 300 included, on this first write too), then
    // u32 0.
    CParamList plain;
    plain.SetString(PARAMFILE_FOLDER, "");
    plain.SetString(PARAMFILE_NAME, "empty.bin");
    plain.SetByte(PARAMFILE_KIND, PARAMFILE_ISFILE);
    ASSERT_TRUE(v.GetFile()->HasKey(PARAMFILE_INFO));
    plain.SetValue(PARAMFILE_INFO, *v.GetFile()->FindItem(PARAMFILE_INFO));
    CMemParamArchive listOnly;
    listOnly.OpenWrite();
    ASSERT_EQ(plain.Serialize(listOnly), 0);
    const Bytes& record = listOnly.Bytes();
    ASSERT_EQ(out.size(), 8 + record.size() + 4);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), out.begin() + 8));
    EXPECT_EQ(Bytes(out.end() - 4, out.end()), Bytes(4, 0));
    uint32_t length;
    std::memcpy(&length, out.data() + 4, 4);
    EXPECT_EQ(length, record.size() + 4); // the serialized size

    ParamArchiveTarget tr = Target(dst);
    CMemParamArchive in;
    in.OpenRead(out, &tr);
    CParamValue back;
    ASSERT_EQ(back.Serialize(in), 0);
    EXPECT_EQ(in.Position(), out.size());
    Bytes got{1};
    ASSERT_TRUE(ReadFileBytes(dst + "empty.bin", &got));
    EXPECT_TRUE(got.empty());
}

TEST_F(ParamFileTest, BytesPassInChunksOf100000)
{
    struct Case {
        size_t size;
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {99999, {99999}},
        {100000, {100000}},
        {100001, {100000, 1}},
        {250000, {100000, 100000, 50000}},
    };
    const std::string src = Folder("src/"), dst = Folder("dst/");
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(c.size) + ".bin";
        const Bytes content = Pattern(c.size, static_cast<uint32_t>(c.size));
        WriteFileBytes(src + name, content);

        CParamFile f = Entry("", name.c_str(), PARAMFILE_ISFILE);
        EXPECT_EQ(f.SetBase(src.c_str()), 0);
        EXPECT_EQ(f.GetFileLength(), c.size);
        ParamArchiveTarget t = Target(src);
        ChunkArchive w;
        w.OpenWrite(&t);
        ASSERT_EQ(f.Serialize(w), 0) << c.size;
        // The list record comes first (its name text is one transfer of
        // its own); the file's chunks close the record.
        EXPECT_EQ(Tail(w.chunks, c.chunks.size()), c.chunks) << c.size;
        // The information went out with the record.
        EXPECT_TRUE(f.HasKey(PARAMFILE_INFO));

        ParamArchiveTarget tr = Target(dst);
        ChunkArchive r;
        r.OpenRead(w.Bytes(), &tr);
        CParamFile back;
        ASSERT_EQ(back.Serialize(r), 0) << c.size;
        EXPECT_EQ(Tail(r.chunks, c.chunks.size()), c.chunks) << c.size;
        Bytes got;
        ASSERT_TRUE(ReadFileBytes(dst + name, &got));
        EXPECT_TRUE(got == content) << c.size;
    }
}

TEST_F(ParamFileTest, MeasuringPassCountsWithoutReading)
{
    const std::string src = Folder("src/");
    WriteFileBytes(src + "m.bin", Pattern(5000, 1));
    CParamFile f = Entry("", "m.bin", PARAMFILE_ISFILE);
    ParamArchiveTarget t = Target(src, PARAMAR_PASS_MEASURE);
    CParamArchive counter;
    counter.Open(CParamArchive::modeWrite, &t);
    ASSERT_EQ(f.Serialize(counter), 0);
    EXPECT_EQ(counter.m_nByteCount, f.GetSerializedSize(counter));
    // The file's information is taken (its contents are not read), so that
    // the count is the size of the real write.
    EXPECT_TRUE(f.HasKey(PARAMFILE_INFO));
    CParamArchive listOnly;
    listOnly.Open(CParamArchive::modeWrite, nullptr);
    f.CParamList::Serialize(listOnly);
    EXPECT_EQ(counter.m_nByteCount, listOnly.m_nByteCount + 4 + 5000);
}

TEST_F(ParamFileTest, ListOfFreshEntriesHasExactLengths)
{
    // A list of entries written for the first time: its length field (taken
    // by a measuring pass over the same entries) must be the number of bytes
    // that follow it, and the reader must come out at the end.
    const std::string src = Folder("src/"), dst = Folder("dst/");
    Folder("src/sub/");
    WriteFileBytes(src + "a.bin", Pattern(3000, 7));
    WriteFileBytes(src + "sub/b.bin", Pattern(10, 8));
    CParamList list;
    list.AddFile(Entry("", "a.bin", PARAMFILE_ISFILE));
    list.AddFile(Entry("sub/", "", PARAMFILE_ISFOLDER));
    list.AddFile(Entry("sub/", "b.bin", PARAMFILE_ISFILE));
    ParamArchiveTarget t = Target(src);
    CMemParamArchive ar;
    ar.OpenWrite(&t);
    ASSERT_EQ(list.Serialize(ar), 0);
    const Bytes& out = ar.Bytes();
    uint32_t length;
    std::memcpy(&length, out.data() + 4, 4);
    EXPECT_EQ(length, out.size() - 8);

    ParamArchiveTarget tr = Target(dst);
    CMemParamArchive in;
    in.OpenRead(out, &tr);
    CParamList back;
    ASSERT_EQ(back.Serialize(in), 0);
    EXPECT_EQ(in.Position(), out.size());
    Bytes got;
    ASSERT_TRUE(ReadFileBytes(dst + "sub/b.bin", &got));
    EXPECT_TRUE(got == Pattern(10, 8));
}

TEST_F(ParamFileTest, MissingSourceFileIs204)
{
    const std::string src = Folder("src/");
    CParamList list;
    list.AddFile(Entry("", "absent.txt", PARAMFILE_ISFILE));
    Bytes out;
    EXPECT_EQ(WriteList(list, src, &out), PARAMFILE_CANNOTOPEN);
    CParamFile f = Entry("", "absent.txt", PARAMFILE_ISFILE);
    f.SetBase(src.c_str());
    EXPECT_EQ(f.GetFileLength(), 0u);
}

// What the file system refuses comes back as the transfer's code, with its
// cause in the seam's failure record: a refused open 204, a read that fails
// part-way 208, a failing write 205.
TEST_F(ParamFileTest, FileSystemFailuresGiveTheTransferCodes)
{
    const std::string src = Folder("src/"), dst = Folder("dst/");
    const Bytes content = Pattern(250000, 5);
    WriteFileBytes(src + "f.bin", content);
    Bytes good;
    {
        CParamList list;
        list.AddFile(Entry("", "f.bin", PARAMFILE_ISFILE));
        ASSERT_EQ(WriteList(list, src, &good), 0);
    }
    struct Case {
        OsFault::Kind kind;
        int cause;
        bool writing; // the list is written (the file read), else read back
        int expected;
    };
    const Case cases[] = {
        {OsFault::Open, OS_ERR_ACCESS, true, PARAMFILE_CANNOTOPEN},
        {OsFault::Open, OS_ERR_SHARING, true, PARAMFILE_CANNOTOPEN},
        {OsFault::Read, OS_ERR_IO, true, PARAMAR_SHORTREAD},
        {OsFault::Seek, OS_ERR_IO, true, PARAMFILE_CANNOTOPEN},
        {OsFault::Open, OS_ERR_ACCESS, false, PARAMFILE_CANNOTOPEN},
        {OsFault::Write, OS_ERR_IO, false, PARAMAR_SHORTWRITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(COsFault::Name(c.kind)) + (c.writing ? " writing" : " reading"));
        OsClearLastFailure();
        int rc = 0;
        Bytes out;
        {
            COsFault fault(c.kind, c.cause);
            ASSERT_TRUE(fault.Ok());
            CParamList list;
            if (c.writing) {
                list.AddFile(Entry("", "f.bin", PARAMFILE_ISFILE));
                rc = WriteList(list, src, &out);
            } else {
                rc = ReadList(good, dst, list);
            }
            EXPECT_GE(COsFault::Calls(), 1);
        }
        EXPECT_EQ(rc, c.expected);
        EXPECT_EQ(OsGetLastFailure()->code, c.cause);
    }
    // The source was never changed; a read without faults still works.
    Bytes got;
    ASSERT_TRUE(ReadFileBytes(src + "f.bin", &got));
    EXPECT_TRUE(got == content);
    CParamList back;
    EXPECT_EQ(ReadList(good, dst, back), 0);
    ASSERT_TRUE(ReadFileBytes(dst + "f.bin", &got));
    EXPECT_TRUE(got == content);
}

// ---- folders --------------------------------------------------------------

TEST_F(ParamFileTest, RelativeFolderMustExistOrComeEarlierInTheStream)
{
    const std::string src = Folder("src/");
    Folder("src/sub/");
    const Bytes content = Pattern(300, 3);
    WriteFileBytes(src + "sub/f.txt", content);

    // The file alone: its folder is missing under the new base.
    {
        const std::string dst = Folder("dst1/");
        CParamList list;
        list.AddFile(Entry("sub/", "f.txt", PARAMFILE_ISFILE));
        Bytes out;
        ASSERT_EQ(WriteList(list, src, &out), 0);
        CParamList back;
        EXPECT_EQ(ReadList(out, dst, back), PARAMFILE_CANNOTOPEN);
        EXPECT_FALSE(FolderThere(dst + "sub/"));
    }
    // With the folder's entry first, the folder is created and the file
    // lands in it.
    {
        const std::string dst = Folder("dst2/");
        CParamList list;
        list.AddFile(Entry("sub/", "", PARAMFILE_ISFOLDER));
        list.AddFile(Entry("sub/", "f.txt", PARAMFILE_ISFILE));
        Bytes out;
        ASSERT_EQ(WriteList(list, src, &out), 0);
        CParamList back;
        ASSERT_EQ(ReadList(out, dst, back), 0);
        Bytes got;
        ASSERT_TRUE(ReadFileBytes(dst + "sub/f.txt", &got));
        EXPECT_TRUE(got == content);
    }
}

// Times well in the past, whole seconds: 2001-09-09 01:46:40 UTC and
// later; creation, last access, last write.
const uint64_t kPast = (1000000000ull + OS_FILETIME_UNIX_EPOCH_SECONDS) * OS_FILETIME_UNITS_PER_SECOND;
const uint64_t kTimes[3] = {kPast, kPast + 2 * OS_FILETIME_UNITS_PER_SECOND,
                            kPast + 4 * OS_FILETIME_UNITS_PER_SECOND};
const uint16_t kTimeKeys[3] = {FILEINFO_CREATIONTIME, FILEINFO_LASTACCESSTIME,
                               FILEINFO_LASTWRITETIME};

// A read-only, hidden information list with the three times above.
CParamList PastInfo()
{
    CParamList info;
    for (int i = 0; i < 3; ++i) {
        CParamValue v;
        v.SetData(&kTimes[i], 8);
        info.SetValue(kTimeKeys[i], v);
    }
    info.SetByte(FILEINFO_READONLY, 1);
    info.SetByte(FILEINFO_HIDDEN, 1);
    return info;
}

// The time under key, 0 when there is none.
uint64_t TimeOf(const CParamList& info, uint16_t key)
{
    const CParamValue* v = info.FindItem(key);
    uint64_t t = 0;
    if (v && v->GetLength() == 8 && v->GetData())
        std::memcpy(&t, v->GetData(), 8);
    return t;
}

CParamList InfoOf(const std::string& path)
{
    CParamList info;
    EXPECT_EQ(GetFileInfo(CTextBuf(path.c_str()), info), 0) << path;
    return info;
}

// Whether this file system keeps a creation time that can be set: POSIX
// does not, nor does Wine on it; Windows does.
bool KeepsCreationTime(const std::string& probe)
{
    WriteFileBytes(probe, {});
    CParamList info;
    CParamValue v;
    v.SetData(&kTimes[0], 8);
    info.SetValue(FILEINFO_CREATIONTIME, v);
    SetFileInfo(CTextBuf(probe.c_str()), info);
    const bool kept = TimeOf(InfoOf(probe), FILEINFO_CREATIONTIME) == kTimes[0];
    DeleteFile(CTextBuf(probe.c_str()));
    return kept;
}

TEST_F(ParamFileTest, ReadOnlyHiddenFileComesBackWithAttributesAndTimes)
{
    const std::string src = Folder("src/"), dst = Folder("dst/");
    const bool creation = KeepsCreationTime(m_root + "probe.bin");
    // A leading dot is what makes a file hidden on POSIX; on Windows the
    // attribute does.
    const std::string name = ".secret.txt";
    WriteFileBytes(src + name, Pattern(1234, 9));
    ASSERT_EQ(SetFileInfo(CTextBuf((src + name).c_str()), PastInfo()), 0);

    CParamList list;
    list.AddFile(Entry("", name.c_str(), PARAMFILE_ISFILE));
    Bytes out;
    ASSERT_EQ(WriteList(list, src, &out), 0);
    CParamList back;
    ASSERT_EQ(ReadList(out, dst, back), 0);
    // The information travelled in the record.
    ASSERT_EQ(back.GetCount(), 1);
    const CParamList travelled = back.GetAt(0)->GetFile()->GetList(PARAMFILE_INFO);
    EXPECT_EQ(travelled.GetByte(FILEINFO_READONLY), 1);
    EXPECT_EQ(travelled.GetByte(FILEINFO_HIDDEN), 1);

    const CParamList restored = InfoOf(dst + name);
    EXPECT_EQ(restored.GetByte(FILEINFO_READONLY), 1);
    EXPECT_EQ(restored.GetByte(FILEINFO_HIDDEN), 1);
    EXPECT_EQ(TimeOf(restored, FILEINFO_LASTWRITETIME), kTimes[2]);
    // The access time is the one taken when the file was packed (Wine's
    // own open of the file already moves it), and it is applied as it came.
    EXPECT_NE(TimeOf(travelled, FILEINFO_LASTACCESSTIME), 0u);
    EXPECT_EQ(TimeOf(restored, FILEINFO_LASTACCESSTIME),
              TimeOf(travelled, FILEINFO_LASTACCESSTIME));
    if (creation) {
        EXPECT_EQ(TimeOf(restored, FILEINFO_CREATIONTIME), kTimes[0]);
    }
    Bytes original, copy;
    ASSERT_TRUE(ReadFileBytes(src + name, &original));
    ASSERT_TRUE(ReadFileBytes(dst + name, &copy));
    EXPECT_TRUE(original == copy);
}

TEST_F(ParamFileTest, ReceivedInformationIsApplied)
{
    // An entry from another machine: its list carries the information.
    const std::string dst = Folder("dst/");
    const bool creation = KeepsCreationTime(m_root + "probe.bin");
    const CParamList info = PastInfo();
    const Bytes content = Pattern(77, 4);
    const Bytes stream = ListRecord({EntryRecord(PARAMFILE_ISFILE, "", ".received.txt",
                                                 static_cast<uint32_t>(content.size()), content,
                                                 &info)});
    CParamList back;
    ASSERT_EQ(ReadList(stream, dst, back), 0);
    const CParamList restored = InfoOf(dst + ".received.txt");
    EXPECT_EQ(restored.GetByte(FILEINFO_READONLY), 1);
    EXPECT_EQ(restored.GetByte(FILEINFO_HIDDEN), 1);
    EXPECT_EQ(TimeOf(restored, FILEINFO_LASTACCESSTIME), kTimes[1]);
    EXPECT_EQ(TimeOf(restored, FILEINFO_LASTWRITETIME), kTimes[2]);
    if (creation) {
        EXPECT_EQ(TimeOf(restored, FILEINFO_CREATIONTIME), kTimes[0]);
    }
    Bytes got;
    ASSERT_TRUE(ReadFileBytes(dst + ".received.txt", &got));
    EXPECT_TRUE(got == content);
}

// ---- a whole tree ---------------------------------------------------------

struct Packer {
    CParamList* list;
};

int AddEntry(const char*, const char* rel, const char* name, int kind, int, int user)
{
    auto* p = reinterpret_cast<Packer*>(static_cast<intptr_t>(user));
    CParamFile f;
    f.Set(rel, name, kind == WALK_KIND_FILE ? PARAMFILE_ISFILE : PARAMFILE_ISFOLDER);
    return p->list->AddFile(f) >= 0 ? 0 : 1;
}

TEST_F(ParamFileTest, WholeTreeComesBackUnderAnotherBase)
{
    const std::string src = Folder("src/");
    Folder("src/a/b/deep/");
    Folder("src/empty folder/");
    const std::vector<std::pair<std::string, size_t>> files = {
        {"top.txt", 17},          {"a/zero.bin", 0},         {"a/b/c.bin", 250000},
        {"a/b/deep/x.dat", 100000}, {"a/b/deep/y.dat", 100001}, {"a/name with blanks.txt", 5},
    };
    for (size_t i = 0; i < files.size(); ++i)
        WriteFileBytes(src + files[i].first, Pattern(files[i].second, static_cast<uint32_t>(i)));

    CParamList list;
    list.SetString(1, "a header value before the entries");
    Packer packer = {&list};
    ASSERT_EQ(WalkFolder(CTextBuf(src.c_str()), CTextBuf(""), AddEntry, 0,
                         static_cast<int>(reinterpret_cast<intptr_t>(&packer)), 0),
              0);
    ASSERT_EQ(list.GetCount(), 1 + 6 + 4); // the value, files, folders

    Bytes out;
    ASSERT_EQ(WriteList(list, src, &out), 0);

    const std::string dst = Folder("elsewhere/dst/");
    CParamList back;
    ASSERT_EQ(ReadList(out, dst, back), 0);
    ASSERT_EQ(back.GetCount(), list.GetCount());
    EXPECT_STREQ(back.GetAt(0)->GetText(), "a header value before the entries");

    EXPECT_EQ(Listing(dst), Listing(src));
    for (const auto& file : files) {
        Bytes a, b;
        ASSERT_TRUE(ReadFileBytes(src + file.first, &a));
        ASSERT_TRUE(ReadFileBytes(dst + file.first, &b)) << file.first;
        EXPECT_TRUE(a == b) << file.first;
    }
}

// ---- hostile entries ------------------------------------------------------

struct NameCase {
    const char* label;
    uint8_t kind;
    const char* folder;
    const char* name;
};

// Each would leave the base folder, name a drive, a stream or a device.
const NameCase kHostile[] = {
    {"parent in name", PARAMFILE_ISFILE, "", "../evil.txt"},
    {"parent with backslash", PARAMFILE_ISFILE, "", "..\\evil.txt"},
    {"parents in folder", PARAMFILE_ISFILE, "../../", "evil.txt"},
    {"parent inside folder", PARAMFILE_ISFILE, "a/../../../", "evil.txt"},
    {"parent as folder entry", PARAMFILE_ISFOLDER, "../evil/", ""},
    {"parent with trailing blank", PARAMFILE_ISFILE, ".. /", "evil.txt"},
    {"three dots", PARAMFILE_ISFILE, ".../", "evil.txt"},
    {"dot", PARAMFILE_ISFILE, "./", "evil.txt"},
    {"drive letter", PARAMFILE_ISFILE, "", "C:evil.txt"},
    {"drive path", PARAMFILE_ISFILE, "C:/", "evil.txt"},
    {"stream", PARAMFILE_ISFILE, "", "evil.txt:hidden"},
    {"colon in folder", PARAMFILE_ISFOLDER, "a:b/", ""},
    {"leading slash name", PARAMFILE_ISFILE, "", "/evil.txt"},
    {"leading slash folder", PARAMFILE_ISFILE, "/tmp/", "evil.txt"},
    {"leading backslash", PARAMFILE_ISFILE, "\\evil\\", "evil.txt"},
    {"share", PARAMFILE_ISFILE, "//server/share/", "evil.txt"},
    {"CON", PARAMFILE_ISFILE, "", "CON"},
    {"con with extension", PARAMFILE_ISFILE, "", "con.txt"},
    {"Nul mixed case", PARAMFILE_ISFILE, "", "Nul"},
    {"aux two extensions", PARAMFILE_ISFILE, "", "aux.tar.gz"},
    {"prn with blank", PARAMFILE_ISFILE, "", "prn .txt"},
    {"COM1", PARAMFILE_ISFILE, "", "COM1"},
    {"com9 extension", PARAMFILE_ISFILE, "", "com9.log"},
    {"LPT1", PARAMFILE_ISFILE, "", "LPT1"},
    {"lpt9 extension", PARAMFILE_ISFILE, "", "lpt9.x"},
    {"device as folder", PARAMFILE_ISFILE, "CON/", "evil.txt"},
    {"device deeper", PARAMFILE_ISFILE, "a/b/nul.dir/", "evil.txt"},
    {"device folder entry", PARAMFILE_ISFOLDER, "a/AUX/", ""},
    {"device with backslash", PARAMFILE_ISFILE, "a\\com1\\", "evil.txt"},
};

// Near misses that are ordinary names and must be written.
const NameCase kOrdinary[] = {
    {"dots inside", PARAMFILE_ISFILE, "", "a..b.txt"},
    {"dots leading", PARAMFILE_ISFILE, "", "..leading"},
    {"console", PARAMFILE_ISFILE, "", "console.txt"},
    {"COM10", PARAMFILE_ISFILE, "", "COM10.txt"},
    {"CONx", PARAMFILE_ISFILE, "", "CONx"},
    {"nul inside", PARAMFILE_ISFILE, "", "xnul.txt"},
    {"dotted folder", PARAMFILE_ISFILE, "sub.dir/", "f.txt"},
};

TEST_F(ParamFileTest, HostileNamesAreRefusedAndNothingIsWritten)
{
    const Bytes content = Pattern(64, 5);
    int index = 0;
    for (const NameCase& c : kHostile) {
        // base lies three levels down in a container of its own, so that
        // every escape the table tries would land in the container.
        const std::string container = Folder("case" + std::to_string(index++) + "/");
        const std::string base = Folder("case" + std::to_string(index - 1) + "/x/y/base/");
        // Folders a parent step could pass through, made in advance.
        Folder("case" + std::to_string(index - 1) + "/x/y/base/a/b/");
        const Bytes stream = ListRecord({
            EntryRecord(c.kind, c.folder, c.name, static_cast<uint32_t>(content.size()), content),
            EntryRecord(PARAMFILE_ISFILE, "", "after.txt", static_cast<uint32_t>(content.size()),
                        content),
        });
        CParamList back;
        EXPECT_EQ(ReadList(stream, base, back), PARAMFILE_BADNAME) << c.label;
        const std::vector<std::string> expected = {"x/", "x/y/", "x/y/base/", "x/y/base/a/",
                                                   "x/y/base/a/b/"};
        EXPECT_EQ(Listing(container), expected) << c.label;
    }
}

TEST_F(ParamFileTest, OrdinaryNearMissesAreWritten)
{
    const Bytes content = Pattern(64, 6);
    const std::string base = Folder("base/");
    Folder("base/sub.dir/");
    for (const NameCase& c : kOrdinary) {
        const Bytes stream = ListRecord({EntryRecord(
            c.kind, c.folder, c.name, static_cast<uint32_t>(content.size()), content)});
        CParamList back;
        EXPECT_EQ(ReadList(stream, base, back), 0) << c.label;
        Bytes got;
        EXPECT_TRUE(ReadFileBytes(base + c.folder + c.name, &got)) << c.label;
        EXPECT_TRUE(got == content) << c.label;
    }
}

TEST_F(ParamFileTest, PathsTooLongForTheSystemAreRefusedBeforeAnyLevelIsMade)
{
    const Bytes content = Pattern(64, 7);
    const std::string base = Folder("base/");
    const size_t room = OS_MAX_PATH - base.size(); // characters up to the limit
    // A relative folder of exactly n characters (n > 2): "cc/" when n is
    // odd, then "b/" up to the length.
    auto levels = [](size_t n) {
        std::string folder = n % 2 ? "cc/" : "";
        while (folder.size() < n)
            folder += "b/";
        return folder;
    };
    std::string hostile;
    for (int i = 0; i < 20000; ++i)
        hostile += "a/";
    ASSERT_EQ(levels(room).size(), room);
    struct Case {
        const char* label;
        uint8_t kind;
        std::string folder, name;
    };
    const Case cases[] = {
        {"twenty thousand levels", PARAMFILE_ISFOLDER, hostile, ""},
        {"folder entry at the limit", PARAMFILE_ISFOLDER, levels(room), ""},
        {"file under twenty thousand levels", PARAMFILE_ISFILE, hostile, "f.txt"},
        {"name at the limit", PARAMFILE_ISFILE, "", std::string(room, 'n')},
        {"folder and name at the limit", PARAMFILE_ISFILE, "s/", std::string(room - 2, 'n')},
    };
    for (const Case& c : cases) {
        const Bytes stream = ListRecord({
            EntryRecord(c.kind, c.folder.c_str(), c.name.c_str(),
                        static_cast<uint32_t>(content.size()), content),
            EntryRecord(PARAMFILE_ISFILE, "", "after.txt", static_cast<uint32_t>(content.size()),
                        content),
        });
        CParamList back;
        EXPECT_EQ(ReadList(stream, base, back), PARAMFILE_BADNAME) << c.label;
        EXPECT_TRUE(Listing(base).empty()) << c.label;
    }

    // Below the limit the entries are made: every level of a deep folder,
    // and a file whose path is one character short of the limit.
    const std::string deep = levels(room - 40);
    const std::string name(room - 1 - 2, 'f');
    const Bytes stream = ListRecord({
        EntryRecord(PARAMFILE_ISFOLDER, deep.c_str(), "", 0, {}),
        EntryRecord(PARAMFILE_ISFOLDER, "s/", "", 0, {}),
        EntryRecord(PARAMFILE_ISFILE, "s/", name.c_str(), static_cast<uint32_t>(content.size()),
                    content),
    });
    CParamList back;
    EXPECT_EQ(ReadList(stream, base, back), 0);
    EXPECT_TRUE(FolderExists(CTextBuf((base + deep).c_str())));
    Bytes got;
    EXPECT_TRUE(ReadFileBytes(base + "s/" + name, &got));
    EXPECT_TRUE(got == content);
}

// ---- streams that end early or lie ----------------------------------------

TEST_F(ParamFileTest, LengthBeyondAKnownStreamCreatesNoFile)
{
    const std::string base = Folder("base/");
    const Bytes stream = ListRecord({
        EntryRecord(PARAMFILE_ISFILE, "", "long.bin", 150000, Pattern(120000, 1)),
        EntryRecord(PARAMFILE_ISFILE, "", "after.bin", 0, {}),
    });
    CParamList back;
    EXPECT_EQ(ReadList(stream, base, back, true), PARAMAR_MALFORMED);
    EXPECT_FALSE(Exists(base + "long.bin"));
    EXPECT_FALSE(Exists(base + "after.bin"));
    EXPECT_TRUE(Listing(base).empty());
}

TEST_F(ParamFileTest, StreamEndingInTheBytesStopsWithShortRead)
{
    // The stream hides its size: the first chunk arrives whole, the second
    // is cut. The partly written file stays; nothing after it is read.
    const std::string base = Folder("base/");
    const Bytes content = Pattern(120000, 2);
    const Bytes stream = ListRecord({
        EntryRecord(PARAMFILE_ISFILE, "", "cut.bin", 150000, content),
    });
    CParamList back;
    EXPECT_EQ(ReadList(stream, base, back, false), PARAMAR_SHORTREAD);
    Bytes got;
    ASSERT_TRUE(ReadFileBytes(base + "cut.bin", &got));
    EXPECT_EQ(got.size(), 100000u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), content.begin()));

    // A stream that ends before the length field.
    Bytes record = EntryRecord(PARAMFILE_ISFILE, "", "nolength.bin", 1, {0});
    record.resize(record.size() - 3);
    CParamFile f;
    ParamArchiveTarget t = Target(base);
    CMemParamArchive ar(false);
    Bytes payload(record.begin() + 8, record.end());
    ar.OpenRead(payload, &t);
    EXPECT_EQ(f.Serialize(ar), PARAMAR_SHORTREAD);
    EXPECT_FALSE(Exists(base + "nolength.bin"));
}

TEST_F(ParamFileTest, EntriesNestedInEntriesAreBounded)
{
    // An entry whose list record is itself an entry, again and again: the
    // reader gives up at the nesting limit instead of running out of stack.
    const std::string base = Folder("base/");
    Bytes stream;
    for (int i = 0; i < 100000; ++i) {
        PutU16(stream, PARAM_FILE);
        PutU16(stream, 0);
        PutU32(stream, 0);
    }
    CParamValue v;
    ParamArchiveTarget t = Target(base);
    CMemParamArchive ar;
    ar.OpenRead(stream, &t);
    EXPECT_EQ(v.Serialize(ar), PARAMAR_MALFORMED);

    // A record that is no list at all.
    Bytes text;
    PutU16(text, PARAM_TEXT);
    PutU16(text, 0);
    PutU32(text, 1);
    text.push_back(0);
    CParamFile f;
    CMemParamArchive ar2;
    ar2.OpenRead(text, &t);
    EXPECT_EQ(f.Serialize(ar2), PARAMAR_MALFORMED);
}

} // namespace
