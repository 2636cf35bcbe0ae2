// The block layer's workers against the calling thread alone: the same
// container bytes for contents around the block boundaries, the same
// progress notifications (from the calling thread), the same result and
// temporary file on a cancel, and the same codes for damaged blocks and a
// failing write, the first in order winning.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "common/filetools.h"
#include "containers/kapsel/compression.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerstreams.h"
#include "containers/kapsel/tests/folderlisting.h"
#include "testing/hostservices.h"
#include "testing/memparamarchive.h"
#include "testing/tempfolder.h"
#include "testing/testbytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t kIv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
// More workers than most test machines have cores, and a few.
const uint32_t kWorkerCounts[] = {3, 13};

// The portable services with a fixed random source, so that two writes of
// the same content give the same file.
class FixedServices : public CForwardingServices {
public:
    uint32_t RandomBytes(uint8_t* out, uint32_t n) override
    {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = static_cast<uint8_t>(0x5A + i);
        return 0;
    }
};

class WorkersTest : public ::testing::Test {
protected:
    void TearDown() override { SetContainerWorkers(0); }

    // The data stream's bytes for plain written in pieces of piece bytes
    // (0: at once) with the given workers.
    Bytes Pack(const Bytes& plain, uint32_t workers, uint8_t algorithm, size_t piece = 0)
    {
        SetContainerWorkers(workers);
        CMemParamArchive mem;
        mem.OpenWrite();
        CContainerDataStream data(services);
        EXPECT_EQ(data.Open(&mem, "pw", kIv, algorithm == 2 ? 16 : 8, algorithm, COMPRESSION_ZLIB),
                  0);
        EXPECT_EQ(data.m_block.WorkerCount(), workers > 1 ? workers : 0u);
        for (size_t at = 0; at < plain.size();) {
            const size_t n = piece ? std::min(piece, plain.size() - at) : plain.size() - at;
            EXPECT_EQ(data.Write(plain.data() + at, static_cast<int>(n)), 0);
            at += n;
        }
        EXPECT_EQ(data.Flush(), 0);
        if (workers > 1 && plain.size() > CONTAINER_BLOCK_MAX) {
            EXPECT_GT(data.m_block.PeakBlocksInFlight(), 0u);
        }
        EXPECT_LE(data.m_block.PeakBlocksInFlight(), 2 * workers);
        data.Close();
        return mem.Bytes();
    }

    // The plaintext back in pieces of piece bytes; rc the first error.
    Bytes Unpack(const Bytes& stream, size_t length, uint32_t workers, uint8_t algorithm,
                 size_t piece, int* rc)
    {
        SetContainerWorkers(workers);
        CMemParamArchive mem;
        mem.OpenRead(stream);
        CContainerDataStream data(services);
        *rc = data.Open(&mem, "pw", kIv, algorithm == 2 ? 16 : 8, algorithm, COMPRESSION_ZLIB);
        Bytes back;
        Bytes buf(piece);
        while (*rc == 0 && back.size() < length) {
            const size_t n = std::min(piece, length - back.size());
            *rc = data.Read(buf.data(), static_cast<int>(n));
            if (*rc == 0)
                back.insert(back.end(), buf.begin(), buf.begin() + static_cast<long>(n));
        }
        const int flush = data.Flush();
        if (*rc == 0)
            *rc = flush;
        data.Close();
        return back;
    }

    FixedServices services;
};

Bytes Mixed(size_t n)
{
    // Stretches of text and of noise that straddle the block boundaries.
    Bytes out;
    for (uint32_t seed = 1; out.size() < n; ++seed) {
        const Bytes part = seed % 2 ? ProseBytes(40000 + seed * 311) : NoiseBytes(30000, seed);
        out.insert(out.end(), part.begin(), part.end());
    }
    out.resize(n);
    return out;
}

TEST_F(WorkersTest, WorkersWriteTheBytesOfTheCallingThreadAndReadThemBack)
{
    const size_t B = CONTAINER_BLOCK_MAX;
    struct Case {
        const char* what;
        Bytes plain;
        uint8_t algorithm;
    };
    const Case cases[] = {
        {"nothing", {}, 2},
        {"one byte", {42}, 2},
        {"a block less one", ProseBytes(B - 1), 2},
        {"one block", ProseBytes(B), 2},
        {"one block and a byte", Mixed(B + 1), 2},
        {"noise, several blocks", NoiseBytes(3 * B + 7, 4), 2},
        {"text, several blocks", ProseBytes(5 * B), 2},
        {"mixed, over a record", Mixed(22 * B + 100), 2},
        {"mixed, Blowfish records", Mixed(12 * B + 3), 0},
    };
    for (const Case& c : cases) {
        const Bytes one = Pack(c.plain, 1, c.algorithm);
        ASSERT_FALSE(one.empty()) << c.what;
        for (uint32_t workers : kWorkerCounts) {
            EXPECT_TRUE(Pack(c.plain, workers, c.algorithm) == one) << c.what << ", " << workers;
            EXPECT_TRUE(Pack(c.plain, workers, c.algorithm, 1000) == one)
                << c.what << ", " << workers << " in pieces";
        }
        for (uint32_t workers : {1u, kWorkerCounts[0], kWorkerCounts[1]})
            for (size_t piece : {size_t(777), size_t(3 * B)}) {
                int rc = -1;
                EXPECT_TRUE(Unpack(one, c.plain.size(), workers, c.algorithm, piece, &rc) == c.plain)
                    << c.what << ", " << workers << " reading " << piece;
                EXPECT_EQ(rc, 0) << c.what;
            }
    }
}

struct Notes {
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    std::thread::id thread;
    bool otherThread = false;
    uint32_t cancelAt = 0; // SETPOS value from which the sink answers 40; 0 never
#if !defined(_WIN32)
    // From the SETPOS value failAt on (0 never), the process may grow no
    // file beyond the size growing now has (a full disk).
    uint32_t failAt = 0;
    std::string growing;
    bool full = false;
#endif
};

uint32_t Note(uint32_t code, uint32_t value, uint32_t user, uint32_t)
{
    auto* n = reinterpret_cast<Notes*>(static_cast<uintptr_t>(user));
    n->seen.emplace_back(code, value);
    if (std::this_thread::get_id() != n->thread)
        n->otherThread = true;
#if !defined(_WIN32)
    struct stat st;
    if (n->failAt && code == PROGRESS_SETPOS && value >= n->failAt && !n->full &&
        stat(n->growing.c_str(), &st) == 0) {
        rlimit limit;
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(st.st_size);
        n->full = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
#endif
    return n->cancelAt && code == PROGRESS_SETPOS && value >= n->cancelAt ? 40 : 0;
}

class WorkersFileTest : public WorkersTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.Ok());
        work = tmp.Folder("work");
        tmp.File("work/prose.txt", ProseText(7 * CONTAINER_BLOCK_MAX + 11));
        tmp.File("work/noise.bin", NoiseText(3 * CONTAINER_BLOCK_MAX, 8));
        tmp.File("work/empty.txt", "");
        tmp.File("work/sub/one.txt", "1");
        tmp.File("work/sub/block.bin", NoiseText(CONTAINER_BLOCK_MAX, 9));
        // The entries carry their access times: one pass over the files
        // first, after which reading them again leaves the times as they are
        // (the access time is not moved again while it is past the
        // modification time). The pause puts that pass past the system's
        // coarse clock tick of the files' creation: at the same tick the
        // two times would be equal and the next read would move it again.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Notes none;
        ASSERT_EQ(Write(tmp / "warm.vxp", 1, none), 0u);
    }

    uint32_t Write(const std::string& path, uint32_t workers, Notes& notes)
    {
        SetContainerWorkers(workers);
        CParamList header, content;
        EXPECT_EQ(kapseltest::BuildFolderContent(work.c_str(), content), 0);
        notes.thread = std::this_thread::get_id();
        ProgressSink sink = {Note, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&notes)),
                             0};
        return ProcessContainer(services, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0, path.c_str(),
                                "pw", work.c_str(), &header, &content, &sink, COMPRESSION_ZLIB);
    }

    uint32_t Read(const std::string& path, const std::string& out, uint32_t workers, Notes& notes)
    {
        SetContainerWorkers(workers);
        CParamList header, content;
        notes.thread = std::this_thread::get_id();
        ProgressSink sink = {Note, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&notes)),
                             0};
        return ProcessContainer(services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, path.c_str(), "pw",
                                out.c_str(), &header, &content, &sink, 0);
    }

    CTempFolder tmp;
    std::string work;
};

TEST_F(WorkersFileTest, ContainerFilesAndProgressAreThoseOfTheCallingThread)
{
    for (uint32_t workers : kWorkerCounts) {
        // Each against a write on the calling thread just before it.
        const std::string tag = std::to_string(workers);
        Notes oneWrite;
        const std::string onePath = tmp / ("one" + tag + ".vxp");
        ASSERT_EQ(Write(onePath, 1, oneWrite), 0u);
        ASSERT_GT(oneWrite.seen.size(), 10u);
        Notes write;
        const std::string path = tmp / ("n" + tag + ".vxp");
        ASSERT_EQ(Write(path, workers, write), 0u);
        EXPECT_TRUE(CTempFolder::ReadPath(path) == CTempFolder::ReadPath(onePath)) << workers;
        EXPECT_EQ(write.seen, oneWrite.seen) << workers;
        EXPECT_FALSE(write.otherThread) << workers;

        Notes oneRead;
        ASSERT_EQ(Read(onePath, tmp.Folder("one" + tag), 1, oneRead), 0u);
        Notes read;
        const std::string out = tmp.Folder("out" + tag);
        ASSERT_EQ(Read(onePath, out, workers, read), 0u);
        EXPECT_EQ(read.seen, oneRead.seen) << workers;
        EXPECT_FALSE(read.otherThread) << workers;
        for (const char* rel : {"prose.txt", "noise.bin", "empty.txt", "sub/one.txt", "sub/block.bin"})
            EXPECT_TRUE(CTempFolder::ReadPath(out + rel) == CTempFolder::ReadPath(work + rel))
                << workers << " " << rel;
    }
}

TEST_F(WorkersFileTest, ACancelEndsAsOnTheCallingThread)
{
    const std::string path = tmp / "c.vxp";
    Notes first;
    ASSERT_EQ(Write(path, 1, first), 0u);
    const std::string old = CTempFolder::ReadPath(path);

    for (uint32_t workers : kWorkerCounts) {
        // Each against a cancel on the calling thread just before it.
        std::remove((path + ".tmp").c_str());
        Notes one;
        one.cancelAt = 50;
        ASSERT_EQ(Write(path, 1, one), 40u);
        const std::string oneTemp = CTempFolder::ReadPath(path + ".tmp");
        ASSERT_FALSE(oneTemp.empty());
        std::remove((path + ".tmp").c_str());
        Notes n;
        n.cancelAt = 50;
        EXPECT_EQ(Write(path, workers, n), 40u) << workers;
        EXPECT_EQ(n.seen, one.seen) << workers;
        EXPECT_TRUE(CTempFolder::ReadPath(path + ".tmp") == oneTemp) << workers;
        EXPECT_TRUE(CTempFolder::ReadPath(path) == old) << workers;
    }

    // Reading: the same notifications up to the cancel, and the same code.
    Notes readOne;
    readOne.cancelAt = 30;
    EXPECT_EQ(Read(path, tmp.Folder("r1"), 1, readOne), 40u);
    for (uint32_t workers : kWorkerCounts) {
        Notes n;
        n.cancelAt = 30;
        EXPECT_EQ(Read(path, tmp.Folder("r" + std::to_string(workers)), workers, n), 40u);
        EXPECT_EQ(n.seen, readOne.seen) << workers;
    }
}

// Records decrypted ahead: a container of several records, whole and with
// faults in its later records (a cut, a changed length block, changed cipher
// text), reads with the workers as on the calling thread alone: the same
// code, the same notifications and the same files left in the out folder.
// Every file is compared, the unchanged ones and any left half written.
TEST_F(WorkersFileTest, RecordsReadAheadFailAsOnTheCallingThread)
{
    const std::string big = tmp.Folder("big");
    const char* const names[] = {"a.bin", "b.txt", "c.bin", "d.txt", "e.bin"};
    tmp.File("big/a.bin", NoiseText(1200000, 21));
    tmp.File("big/b.txt", ProseText(5000));
    tmp.File("big/c.bin", NoiseText(900000, 22));
    tmp.File("big/d.txt", "d");
    tmp.File("big/e.bin", NoiseText(1100000, 23));
    work = big;
    const std::string path = tmp / "big.vxp";
    Notes written;
    ASSERT_EQ(Write(path, 1, written), 0u);
    const std::string whole = CTempFolder::ReadPath(path);

    // Where the records start: after the header and the check value.
    const size_t record = 16 + 16 * size_t(CONTAINER_RECORD_BLOCKS);
    size_t start = 0;
    {
        SetContainerWorkers(kWorkerCounts[0]);
        CParamList header;
        const std::string probe = tmp.Folder("probe");
        ParamArchiveTarget target = {probe.c_str(), nullptr, 0};
        CContainerFile file(services);
        ASSERT_EQ(file.Open(CParamArchive::modeRead, path.c_str(), "pw", &header, &target, 0), 0);
        EXPECT_EQ(file.m_data.m_cipher.DecryptWorkerCount(), kWorkerCounts[0]);
        start = file.m_file.m_nByteCount;
        file.Finish();
    }
    ASSERT_GT(start, 20u);
    ASSERT_GT(whole.size(), start + 3 * record) << "at least four records";

    struct Damage {
        const char* what;
        size_t at;
        bool cut; // else the byte at is changed
    };
    const Damage damages[] = {
        {"whole", 0, false},
        {"cut in the second record's length block", start + record + 5, true},
        {"cut in the third record's data", start + 2 * record + 700000, true},
        {"cut before the last record", start + 3 * record, true},
        {"cut in the last record", whole.size() - 10, true},
        {"second record's length block", start + record + 2, false},
        {"third record's length block", start + 2 * record + 3, false},
        {"last record's length block", start + 3 * record + 1, false},
        {"third record's data", start + 2 * record + 16 + 400000, false},
        {"last record's data", whole.size() - 20, false},
    };
    const std::string damaged = tmp / "damaged.vxp";
    for (const Damage& d : damages) {
        std::string bytes = whole;
        if (d.at != 0 && d.cut)
            bytes.resize(d.at);
        else if (d.at != 0)
            bytes[d.at] = static_cast<char>(bytes[d.at] ^ 0x5A);
        tmp.File("damaged.vxp", bytes);
        Notes one;
        const std::string oneOut = tmp.Folder(std::string("o1-") + std::to_string(d.at));
        const uint32_t rc = Read(damaged, oneOut, 1, one);
        // A changed byte of raw stored noise changes the file, no code.
        if (d.at == 0) {
            EXPECT_EQ(rc, 0u);
        } else if (d.cut) {
            EXPECT_NE(rc, 0u) << d.what;
        }
        for (uint32_t workers : kWorkerCounts) {
            Notes n;
            const std::string out =
                tmp.Folder("o" + std::to_string(workers) + "-" + std::to_string(d.at));
            EXPECT_EQ(Read(damaged, out, workers, n), rc) << d.what << " " << workers;
            EXPECT_EQ(n.seen, one.seen) << d.what << " " << workers;
            EXPECT_FALSE(n.otherThread) << d.what << " " << workers;
            for (const char* name : names) {
                bool oneOk = false, ok = false;
                const std::string oneBytes = CTempFolder::ReadPath(oneOut + name, &oneOk);
                const std::string got = CTempFolder::ReadPath(out + name, &ok);
                EXPECT_EQ(ok, oneOk) << d.what << " " << workers << " " << name;
                EXPECT_TRUE(got == oneBytes) << d.what << " " << workers << " " << name;
                if (d.at == 0) {
                    EXPECT_TRUE(got == CTempFolder::ReadPath(big + name)) << name;
                }
            }
        }
    }
}

#if !defined(_WIN32)
// A file write that fails in the middle of a pack (the disk full from some
// point of the content on): the workers give the code, the notifications
// up to the failure and the temporary file of the calling thread alone.
TEST_F(WorkersFileTest, AWriteFailingMidPackNotifiesAsOnTheCallingThread)
{
    work = tmp.Folder("big");
    tmp.File("big/a.bin", NoiseText(1500000, 31));
    tmp.File("big/b.txt", ProseText(300000));
    tmp.File("big/c.bin", NoiseText(1300000, 32));
    tmp.File("big/d.bin", NoiseText(900000, 33));
    const std::string path = tmp / "f.vxp";
    rlimit before;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
    auto write = [&](uint32_t workers, uint32_t failAt, Notes& notes) {
        std::remove((path + ".tmp").c_str());
        notes.failAt = failAt;
        notes.growing = path + ".tmp";
        const uint32_t rc = Write(path, workers, notes);
        setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_TRUE(notes.full) << failAt << " " << workers;
        return rc;
    };
    for (uint32_t failAt : {10u, 40u, 75u, 99u}) {
        Notes one;
        const uint32_t rc = write(1, failAt, one);
        EXPECT_NE(rc, 0u) << failAt;
        ASSERT_GT(one.seen.size(), 20u);
        bool oneKept = false;
        const std::string oneTemp = CTempFolder::ReadPath(path + ".tmp", &oneKept);
        for (uint32_t workers : kWorkerCounts) {
            Notes n;
            EXPECT_EQ(write(workers, failAt, n), rc) << failAt << " " << workers;
            EXPECT_EQ(n.seen, one.seen) << failAt << " " << workers;
            EXPECT_FALSE(n.otherThread);
            bool kept = false;
            const std::string temp = CTempFolder::ReadPath(path + ".tmp", &kept);
            EXPECT_EQ(kept, oneKept) << failAt << " " << workers;
            EXPECT_TRUE(temp == oneTemp) << failAt << " " << workers;
        }
        EXPECT_FALSE(FileExists(CTextBuf(path.c_str()))) << failAt;
    }
    std::signal(SIGXFSZ, SIG_DFL);
}
#endif

// Expansions of stored bytes that begin with 0xE1 or 0xE2 fail with 801 or
// 802, on the calling thread and in the workers alike.
uint32_t Marked(const uint8_t* in, uint32_t n)
{
    return n && (in[0] == 0xE1 || in[0] == 0xE2) ? 800u + (in[0] - 0xE0) : 0u;
}

class MarkedCompressor : public ContainerCompressor {
public:
    uint32_t Compress(uint8_t m, const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap,
                      uint32_t* outN) override
    {
        return m_core->Compress(m, in, n, out, cap, outN);
    }
    uint32_t Expand(uint8_t m, const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap,
                    uint32_t* outN) override
    {
        *outN = 0;
        const uint32_t rc = Marked(in, n);
        return rc ? rc : m_core->Expand(m, in, n, out, cap, outN);
    }

private:
    std::unique_ptr<ContainerCompressor> m_core = CreateCoreCompressor();
};

class MarkedServices : public FixedServices {
public:
    uint32_t Expand(uint8_t m, const uint8_t* in, uint32_t n, uint8_t* out, uint32_t cap,
                    uint32_t* outN) override
    {
        *outN = 0;
        const uint32_t rc = Marked(in, n);
        return rc ? rc : FixedServices::Expand(m, in, n, out, cap, outN);
    }
    std::unique_ptr<ContainerCompressor> CreateCompressor() override
    {
        return std::unique_ptr<ContainerCompressor>(new MarkedCompressor);
    }
};

TEST_F(WorkersTest, DamagedBlocksGiveTheFirstErrorInOrder)
{
    MarkedServices marked;
    // Blocks as the block layer writes them, two of them marked, all in one
    // record of the cipher layer.
    const Bytes good = ProseBytes(CONTAINER_BLOCK_MAX);
    Bytes packed(CONTAINER_BLOCK_MAX);
    uint32_t packedLength = 0;
    ASSERT_EQ(CompressBuffer(COMPRESSION_ZLIB, good.data(), CONTAINER_BLOCK_MAX, packed.data(),
                             CONTAINER_BLOCK_MAX, &packedLength),
              0u);
    packed.resize(packedLength);
    auto block = [](const Bytes& stored) {
        const uint32_t n = static_cast<uint32_t>(stored.size());
        Bytes b = {1, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                   static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
        b.insert(b.end(), stored.begin(), stored.end());
        return b;
    };
    Bytes plain;
    for (const Bytes& b : {block(packed), block(packed), block({0xE2, 1, 2, 3}), block(packed),
                           block({0xE1, 4, 5}), block(packed)})
        plain.insert(plain.end(), b.begin(), b.end());
    CMemParamArchive mem;
    mem.OpenWrite();
    {
        CContainerCipherStream cipher(marked);
        ASSERT_EQ(cipher.Open(&mem, "pw", kIv, 16, 2), 0);
        ASSERT_EQ(cipher.Write(plain.data(), static_cast<int>(plain.size())), 0);
        ASSERT_EQ(cipher.Flush(), 0);
        ASSERT_EQ(cipher.RecordCount(), 1u);
    }
    const Bytes stream = mem.Bytes();

    for (uint32_t workers : {1u, kWorkerCounts[0], kWorkerCounts[1]}) {
        SetContainerWorkers(workers);
        for (size_t want : {size_t(2) * CONTAINER_BLOCK_MAX, size_t(6) * CONTAINER_BLOCK_MAX}) {
            CMemParamArchive in;
            in.OpenRead(stream);
            CContainerDataStream data(marked);
            ASSERT_EQ(data.Open(&in, "pw", kIv, 16, 2, COMPRESSION_ZLIB), 0);
            Bytes buf(CONTAINER_BLOCK_MAX / 5);
            size_t served = 0;
            int rc = 0;
            while (rc == 0 && served < want) {
                const size_t n = std::min(buf.size(), want - served);
                rc = data.Read(buf.data(), static_cast<int>(n));
                if (rc == 0)
                    served += n;
            }
            // The good blocks come out whole; the first marked block stops
            // the read, and one never reached fails nothing.
            EXPECT_EQ(served, 2u * CONTAINER_BLOCK_MAX) << workers;
            const int expected = want > served ? 802 : 0;
            EXPECT_EQ(rc, expected) << workers << " " << want;
            EXPECT_EQ(data.Flush(), expected) << workers << " " << want;
            data.Close();
        }
    }
}

// A lower archive that takes limit bytes and fails every write after them.
class FullArchive : public CMemParamArchive {
public:
    explicit FullArchive(size_t limit) : m_limit(limit) {}
    int Write(const void* buf, int n) override
    {
        if (m_nError == 0 && Bytes().size() + static_cast<size_t>(n) > m_limit)
            return SetError(CONTAINER_SHORTWRITE);
        return CMemParamArchive::Write(buf, n);
    }

private:
    size_t m_limit;
};

TEST_F(WorkersTest, AFailingWriteGivesTheSameCode)
{
    const Bytes plain = Mixed(60 * CONTAINER_BLOCK_MAX);
    auto run = [&](uint32_t workers, size_t limit, Bytes* taken) {
        SetContainerWorkers(workers);
        FullArchive lower(limit);
        lower.OpenWrite();
        int rc;
        {
            CContainerDataStream data(services);
            rc = data.Open(&lower, "pw", kIv, 16, 2, COMPRESSION_ZLIB);
            for (size_t at = 0; rc == 0 && at < plain.size(); at += 10000)
                rc = data.Write(plain.data() + at,
                                static_cast<int>(std::min<size_t>(10000, plain.size() - at)));
            const int flush = data.Flush();
            if (rc == 0)
                rc = flush;
        }
        *taken = lower.Bytes();
        return rc;
    };
    Bytes whole;
    ASSERT_EQ(run(1, size_t(1) << 30, &whole), 0);
    ASSERT_GT(whole.size(), 1048576u) << "more than one record";
    // In the first record, in a later one, in the last (written by the
    // flush), and none.
    for (size_t limit : {size_t(1000), whole.size() - 300000, whole.size() - 1, whole.size()}) {
        Bytes one;
        const int rc = run(1, limit, &one);
        EXPECT_EQ(rc, limit < whole.size() ? CONTAINER_SHORTWRITE : 0) << limit;
        for (uint32_t workers : kWorkerCounts) {
            Bytes taken;
            EXPECT_EQ(run(workers, limit, &taken), rc) << workers << " " << limit;
            EXPECT_TRUE(taken == one) << workers << " " << limit;
        }
    }
}

} // namespace
