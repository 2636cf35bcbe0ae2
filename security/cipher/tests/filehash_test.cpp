// File and folder digests on real files in a fresh temporary folder, in both
// trees (natively and under Wine): the digests, the include-names switch,
// the progress reports and their arithmetic, the failure codes and what a
// failure leaves in the digest.
#include "security/cipher/filehash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/progress.h"
#include "security/cipher/tests/testhex.h"

#include "testing/osfaults.h"
#include "testing/scratchfolder.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "platform/win32.h"
#endif

namespace fs = std::filesystem;

namespace {

const std::string kZeros(40, '0');
const char kEmptyDigest[] = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
const char kAbcDigest[] = "a9993e364706816aba3e25717850c26c9cd0d89d";

// Each report as code * 1000 + value.
struct Recorder {
    std::vector<uint32_t> codes;
    uint32_t answer = 40; // "stop": never consulted
    ProgressSink sink;

    Recorder() : sink{&Recorder::Sink, 0, uint32_t(uintptr_t(this)), 0} {}
    static uint32_t Sink(uint32_t code, uint32_t value, uint32_t user, uint32_t)
    {
        Recorder* self = reinterpret_cast<Recorder*>(uintptr_t(user));
        self->codes.push_back(code * 1000 + value);
        return self->answer;
    }
};

uint32_t R(uint32_t code, uint32_t value) { return code * 1000 + value; }

std::string Sha1Hex(const std::string& bytes)
{
    uint8_t d[SHA1_DIGEST_SIZE];
    Sha1(bytes.data(), bytes.size(), d);
    return ToHex(d, sizeof d);
}

class FileHashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeScratchFolder("vx_fh", &m_dir, &m_root));
    }

    void TearDown() override
    {
        RemoveScratchFolder(m_dir);
    }

    CTextBuf P(const std::string& rel) const { return CTextBuf((m_root + rel).c_str()); }

    void MakeFile(const std::string& rel, const std::string& content)
    {
        FILE* f = std::fopen((m_root + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    void MakeDir(const std::string& rel) { ASSERT_TRUE(fs::create_directories(m_root + rel)) << rel; }

    fs::path m_dir;
    std::string m_root; // internal form, ends in '/'
};

// The arithmetic in 64 bits. In 32 bits 50 MB x 100 wraps (the first case
// would give 7) and so do 3 GiB x 100 and sizes of 4 GiB and more.
TEST(FileHashArithmetic, PositionsAndShares)
{
    const uint64_t GiB = uint64_t(1) << 30;
    const struct {
        uint64_t a, b;
        uint32_t file, folder, share;
    } cases[] = {
        {0, 0, 0, 0, 0},
        {12000, 25000, 47, 47, 47},
        {25000, 25000, 99, 99, 99},
        {300, 400, 74, 60, 74},
        {100, 400, 24, 20, 24},
        {400, 400, 99, 80, 99},
        {50000000, 100000000, 49, 49, 49},
        {3 * GiB, 6 * GiB, 49, 49, 49},
        {5 * GiB, 6 * GiB, 83, 83, 83},
        {5 * GiB, 5 * GiB, 99, 99, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileHashPosition(c.a, c.b), c.file) << c.a << " " << c.b;
        EXPECT_EQ(FolderHashPosition(c.a, c.b), c.folder) << c.a << " " << c.b;
        EXPECT_EQ(FolderHashShare(c.a, c.b), c.share) << c.a << " " << c.b;
    }
}

TEST_F(FileHashTest, FileDigestsAndTheNameSwitch)
{
    MakeFile("abc.txt", "abc");
    MakeFile("one.txt", "abc");
    MakeFile("empty", "");
    uint8_t d[SHA1_DIGEST_SIZE];

    EXPECT_EQ(HashFile(P("abc.txt"), 0, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), kAbcDigest);
    // The bare name, then the bytes (python3: hashlib.sha1(b'one.txtabc')).
    EXPECT_EQ(HashFile(P("one.txt"), 1, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), "66c482c629a1abcf63ddafb2c274dd93a173110d");
    EXPECT_EQ(HashFile(P("empty"), 0, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), kEmptyDigest);
    EXPECT_EQ(HashFile(P("empty"), 7, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), Sha1Hex("empty"));
    // A path command on a file is the file command.
    EXPECT_EQ(HashPath(P("one.txt"), 1, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), "66c482c629a1abcf63ddafb2c274dd93a173110d");

    // Larger than one piece: the same as the digest of the bytes at once.
    std::string big(30001, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + 3);
    MakeFile("big.bin", big);
    EXPECT_EQ(HashFile(P("big.bin"), 0, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), Sha1Hex(big));
}

// One report per piece of 12000 bytes read; the short read ends the file.
TEST_F(FileHashTest, FileProgress)
{
    const struct {
        size_t size;
        std::vector<uint32_t> positions;
    } cases[] = {
        {0, {0}},
        {1, {50}},
        {12000, {99, 99}},
        {25000, {47, 95, 99}},
    };
    for (const auto& c : cases) {
        MakeFile("f.bin", std::string(c.size, 'x'));
        Recorder rec;
        uint8_t d[SHA1_DIGEST_SIZE];
        ASSERT_EQ(HashFile(P("f.bin"), 0, &rec.sink, d), HASH_OK);
        std::vector<uint32_t> expected = {R(PROGRESS_START, 100)};
        for (uint32_t p : c.positions)
            expected.push_back(R(PROGRESS_SETPOS, p));
        expected.push_back(R(PROGRESS_CLOSE, 0));
        EXPECT_EQ(rec.codes, expected) << c.size;
        EXPECT_EQ(ToHex(d, sizeof d), Sha1Hex(std::string(c.size, 'x'))) << "a stopping sink stops nothing";
    }
}

TEST_F(FileHashTest, MissingAndWrongPaths)
{
    MakeFile("a.txt", "abc");
    MakeDir("sub");
    const struct {
        uint32_t (*hash)(const CTextBuf&, int, const ProgressSink*, uint8_t*);
        std::string path;
        uint32_t rc;
    } cases[] = {
        {HashFile, "missing.txt", HASH_NOFILE},
        {HashFile, "sub/", HASH_NOFILE},
        {HashFile, "", HASH_NOFILE},
        {HashFolder, "missing/", HASH_NOFOLDER},
        {HashFolder, "a.txt", HASH_NOFOLDER},
        {HashFolder, "sub", HASH_NOFOLDER}, // no folder path without its '/'
        {HashFolder, "", HASH_NOFOLDER},
        {HashPath, "missing", HASH_BADPATH},
        {HashPath, "sub", HASH_BADPATH},
        {HashPath, "", HASH_BADPATH},
    };
    for (const auto& c : cases) {
        Recorder rec;
        uint8_t d[SHA1_DIGEST_SIZE];
        std::fill(d, d + sizeof d, 0x5A);
        const CTextBuf path = c.path.empty() ? CTextBuf("") : P(c.path);
        EXPECT_EQ(c.hash(path, 1, &rec.sink, d), c.rc) << c.path;
        EXPECT_EQ(ToHex(d, sizeof d), kZeros) << c.path;
        EXPECT_TRUE(rec.codes.empty()) << c.path;
    }
}

TEST_F(FileHashTest, EmptyFolder)
{
    MakeDir("empty");
    Recorder rec;
    uint8_t d[SHA1_DIGEST_SIZE];
    EXPECT_EQ(HashFolder(P("empty/"), 1, &rec.sink, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), kEmptyDigest);
    EXPECT_EQ(rec.codes, (std::vector<uint32_t>{R(PROGRESS_START, 100), R(PROGRESS_CLOSE, 0)}));
    EXPECT_EQ(HashPath(P("empty/"), 0, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), kEmptyDigest);
}

// Only the bare names count, not the folders: a tree of one file, however
// deep, gives the file's digest; empty folders add nothing.
TEST_F(FileHashTest, FolderOfOneFileEqualsTheFile)
{
    MakeFile("one.txt", "abc");
    MakeDir("tree/a/b");
    MakeDir("tree/c");
    MakeFile("tree/a/b/one.txt", "abc");
    for (int names : {0, 1}) {
        uint8_t file[SHA1_DIGEST_SIZE], folder[SHA1_DIGEST_SIZE];
        ASSERT_EQ(HashFile(P("one.txt"), names, nullptr, file), HASH_OK);
        ASSERT_EQ(HashFolder(P("tree/"), names, nullptr, folder), HASH_OK);
        EXPECT_EQ(ToHex(folder, sizeof folder), ToHex(file, sizeof file)) << names;
    }
}

// The whole-tree digest: one file gives exactly its record, then its name
// (with the switch), then its bytes.
TEST_F(FileHashTest, WholeTreeRecordOfOneFile)
{
    MakeDir("tree");
    MakeFile("tree/one.txt", "abc");
    const std::string record = std::string("Fone.txt") + '\0' + std::string("\x03\0\0\0\0\0\0\0", 8);
    uint8_t d[SHA1_DIGEST_SIZE];
    ASSERT_EQ(HashFolderTree(P("tree/"), 0, 1, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), Sha1Hex(record + "abc"));
    ASSERT_EQ(HashFolderTree(P("tree/"), 1, 1, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), Sha1Hex(record + "one.txt" + "abc"));
    // An empty folder gives the digest of nothing.
    MakeDir("empty");
    ASSERT_EQ(HashFolderTree(P("empty/"), 1, 1, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), kEmptyDigest);
}

// Changes the plain digest does not see and the whole-tree digest does: a
// file moved to another folder, an empty folder added, a file inside a
// recycle folder changed.
TEST_F(FileHashTest, WholeTreeSeesShapeAndSpecialFolders)
{
    MakeDir("t/a");
    MakeDir("t/b");
    MakeDir("t/recycled");
    MakeFile("t/a/x", "abc");
    MakeFile("t/recycled/r", "old");
    auto digest = [&](int tree) {
        uint8_t d[SHA1_DIGEST_SIZE];
        EXPECT_EQ(HashFolderTree(P("t/"), 1, tree, nullptr, d), HASH_OK);
        return ToHex(d, sizeof d);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"moved", [&] { fs::rename(P("t/a/x").GetText(), P("t/b/x").GetText()); }},
        {"empty folder", [&] { MakeDir("t/b/new"); }},
        {"recycled file", [&] { MakeFile("t/recycled/r", "new"); }},
    };
    for (const Change& c : changes) {
        const std::string plain = digest(0), tree = digest(1);
        c.apply();
        EXPECT_EQ(digest(0), plain) << c.what;
        EXPECT_NE(digest(1), tree) << c.what;
    }
}

// Two files in either listing order: the digest of both in that order, and
// the reports around each file.
TEST_F(FileHashTest, FolderOfTwoFiles)
{
    MakeDir("two");
    MakeFile("two/x3", std::string(300, '3'));
    MakeFile("two/y1", std::string(100, '1'));
    Recorder rec;
    uint8_t d[SHA1_DIGEST_SIZE];
    ASSERT_EQ(HashFolder(P("two/"), 1, &rec.sink, d), HASH_OK);

    const std::string x = "x3" + std::string(300, '3'), y = "y1" + std::string(100, '1');
    const bool xFirst = ToHex(d, sizeof d) == Sha1Hex(x + y);
    EXPECT_TRUE(xFirst || ToHex(d, sizeof d) == Sha1Hex(y + x));

    // T = 400: the file's share is S x 100 / 401, the outer position
    // ((D / 100) x 100) / 5.
    auto file = [](uint32_t share, uint32_t pos, uint32_t before, uint32_t after) {
        return std::vector<uint32_t>{R(PROGRESS_SETPOS, before), R(PROGRESS_BEGINSTEP, share),
                                     R(PROGRESS_START, 100),     R(PROGRESS_SETPOS, pos),
                                     R(PROGRESS_CLOSE, 0),       R(PROGRESS_ENDSTEP, 0),
                                     R(PROGRESS_SETPOS, after)};
    };
    std::vector<uint32_t> expected = {R(PROGRESS_START, 100)};
    const std::vector<uint32_t> first = xFirst ? file(74, 99, 0, 60) : file(24, 99, 0, 20);
    const std::vector<uint32_t> second = xFirst ? file(24, 99, 60, 80) : file(74, 99, 20, 80);
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    expected.push_back(R(PROGRESS_CLOSE, 0));
    EXPECT_EQ(rec.codes, expected);

    // Without names: the bytes alone, in the same order.
    ASSERT_EQ(HashFolder(P("two/"), 0, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d),
              xFirst ? Sha1Hex(std::string(300, '3') + std::string(100, '1'))
                     : Sha1Hex(std::string(100, '1') + std::string(300, '3')));
}

// A read that fails after the file was opened answers 204 instead of
// passing off a short digest (or never reaching the end of the file).
TEST_F(FileHashTest, ReadErrorAnswers204)
{
    const std::string path = m_root + "r.bin";
#ifdef _WIN32
    // A read stream over a handle opened for writing only: the reads fail.
    MakeFile("r.bin", std::string(25000, 'r'));
    const int fd = _open(path.c_str(), _O_WRONLY | _O_BINARY);
    ASSERT_GE(fd, 0);
    FILE* f = _fdopen(fd, "rb");
#else
    FILE* f = std::fopen(path.c_str(), "wb"); // open for writing only: reads fail
#endif
    ASSERT_NE(f, nullptr);
    Sha1Context sha;
    std::vector<uint8_t> buffer(HASH_READ_SIZE);
    Recorder rec;
    EXPECT_EQ(HashOpenFile(sha, f, 25000, buffer.data(), &rec.sink), HASH_CANNOTREAD);
    std::fclose(f);
    EXPECT_EQ(rec.codes, (std::vector<uint32_t>{R(PROGRESS_START, 100), R(PROGRESS_SETPOS, 0),
                                                R(PROGRESS_CLOSE, 0)}));
}

// Failures of the file system (a refused open, a seek that fails while the
// file is measured, a read that fails part-way) answer 204; the digest holds
// what was read before the failure.
TEST_F(FileHashTest, FileSystemFailuresAnswer204)
{
    const std::string content(25000, 'q');
    MakeFile("f.bin", content);
    MakeDir("tree");
    MakeFile("tree/f.bin", content);
    const struct {
        OsFault::Kind kind;
        int cause;
        size_t hashed; // bytes in the digest
    } cases[] = {
        {OsFault::Open, OS_ERR_ACCESS, 0}, {OsFault::Open, OS_ERR_SHARING, 0},
        {OsFault::Seek, OS_ERR_IO, 0},     {OsFault::Tell, OS_ERR_IO, 0},
        {OsFault::Read, OS_ERR_IO, HASH_READ_SIZE / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(COsFault::Name(c.kind));
        uint8_t digest[SHA1_DIGEST_SIZE];
        uint8_t folderDigest[SHA1_DIGEST_SIZE];
        Recorder rec;
        uint32_t file, folder;
        {
            COsFault fault(c.kind, c.cause);
            ASSERT_TRUE(fault.Ok());
            file = HashFile(P("f.bin"), 0, &rec.sink, digest);
            folder = HashFolder(P("tree/"), 0, nullptr, folderDigest);
        }
        EXPECT_EQ(file, HASH_CANNOTREAD);
        EXPECT_EQ(folder, HASH_CANNOTREAD);
        EXPECT_EQ(OsGetLastFailure()->code, c.cause);
        const std::string expected = c.hashed ? Sha1Hex(content.substr(0, c.hashed)) : kZeros;
        EXPECT_EQ(ToHex(digest, sizeof digest), expected);
        EXPECT_EQ(ToHex(folderDigest, sizeof folderDigest), expected);
        if (c.kind == OsFault::Read)
            EXPECT_EQ(rec.codes, (std::vector<uint32_t>{R(PROGRESS_START, 100),
                                                        R(PROGRESS_SETPOS, 23),
                                                        R(PROGRESS_CLOSE, 0)}));
        else
            EXPECT_TRUE(rec.codes.empty());
    }
}

// A file of the tree that cannot be opened ends the walk with 204; the
// digest covers what was added before it: nothing (20 zero bytes), or the
// file's name with the switch on.
#ifdef _WIN32
// Held open without sharing by another handle.
struct Unreadable {
    explicit Unreadable(const std::string& path)
        : handle(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~Unreadable()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    bool Ok() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE handle;
};
#else
// A symbolic link to nothing: listed as a file, but no file to open.
struct Unreadable {
    explicit Unreadable(const std::string& path)
    {
        std::error_code ec;
        fs::create_symlink(path + ".gone", path, ec);
        ok = !ec;
    }
    bool Ok() const { return ok; }
    bool ok;
};
#endif

TEST_F(FileHashTest, UnreadableFileInTheTree)
{
    MakeDir("locked");
    Unreadable locked(m_root + "locked/locked.bin");
    ASSERT_TRUE(locked.Ok());
    Recorder rec;
    uint8_t d[SHA1_DIGEST_SIZE];
    EXPECT_EQ(HashFolder(P("locked/"), 0, &rec.sink, d), HASH_CANNOTREAD);
    EXPECT_EQ(ToHex(d, sizeof d), kZeros);
    EXPECT_EQ(rec.codes, (std::vector<uint32_t>{R(PROGRESS_START, 100), R(PROGRESS_SETPOS, 0),
                                                R(PROGRESS_BEGINSTEP, 0), R(PROGRESS_CLOSE, 0)}));
    EXPECT_EQ(HashFolder(P("locked/"), 1, nullptr, d), HASH_CANNOTREAD);
    EXPECT_EQ(ToHex(d, sizeof d), "aa0df5fe917d474d1883ff1e6802b454bc9301a1"); // sha1(b'locked.bin')

    // The single-file command: the file is there but cannot be opened.
    EXPECT_EQ(HashFile(P("locked/locked.bin"), 0, nullptr, d), HASH_CANNOTREAD);
    EXPECT_EQ(ToHex(d, sizeof d), kZeros);
}

#ifndef _WIN32
// A linked folder inside the tree is not entered: its files add nothing.
TEST_F(FileHashTest, LinkedFoldersAreNotEntered)
{
    MakeDir("outside");
    MakeFile("outside/secret.txt", "not part of the tree");
    MakeDir("tree");
    MakeFile("tree/one.txt", "abc");
    std::error_code ec;
    fs::create_directory_symlink(m_dir / "outside", m_dir / "tree" / "link", ec);
    ASSERT_FALSE(ec);
    uint8_t d[SHA1_DIGEST_SIZE];
    ASSERT_EQ(HashFolder(P("tree/"), 0, nullptr, d), HASH_OK);
    EXPECT_EQ(ToHex(d, sizeof d), kAbcDigest);
}
#endif

} // namespace
