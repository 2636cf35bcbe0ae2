// The stream layers of a container over memory archives, with the portable
// services: record and block boundaries, the layout of both, and records or
// blocks whose lengths lie.
#include "containers/kapsel/containerstreams.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "containers/kapsel/container.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/passwordmath.h"
#include "testing/memparamarchive.h"
#include "testing/testbytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

const uint8_t kIv16[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class LayersTest : public ::testing::Test {
protected:
    std::unique_ptr<ContainerServices> services = CreateHostContainerServices();

    // The bytes a cipher layer writes for plain.
    Bytes CipherWrite(const Bytes& plain, uint8_t algorithm, uint32_t* records)
    {
        CMemParamArchive mem;
        mem.OpenWrite();
        CContainerCipherStream cipher(*services);
        const uint32_t bs = algorithm == 2 ? 16 : 8;
        EXPECT_EQ(cipher.Open(&mem, "pw", kIv16, bs, algorithm), 0);
        EXPECT_EQ(cipher.Write(plain.data(), static_cast<int>(plain.size())), 0);
        EXPECT_EQ(cipher.Flush(), 0);
        *records = cipher.RecordCount();
        cipher.Close();
        return mem.Bytes();
    }

    // Decrypts a length block of the stream with a fresh length chain.
    uint32_t FirstRecordLength(const Bytes& stream, uint8_t algorithm)
    {
        CipherEngine engine;
        const uint32_t bs = CipherEngine::BlockSize(algorithm);
        engine.SetKey(algorithm, "pw", CIPHER_DIRECTION_DECRYPT, kIv16, bs);
        uint8_t block[16];
        std::memcpy(block, stream.data() + 2, bs);
        engine.Decrypt(block, block, bs);
        for (uint32_t i = 4; i < bs; ++i)
            EXPECT_EQ(block[i], 0) << "length block padding";
        return U32(block);
    }
};

TEST_F(LayersTest, ARecordOfExactlyTheMaximumIsFollowedByNoEmptyRecord)
{
    struct Case {
        uint8_t algorithm;
        uint32_t bs;
    };
    for (const Case c : {Case{2, 16}, Case{0, 8}}) {
        const uint32_t max = c.bs * 65536;
        const Bytes plain = NoiseBytes(max, c.algorithm);
        uint32_t records = 0;
        const Bytes stream = CipherWrite(plain, c.algorithm, &records);
        EXPECT_EQ(records, 1u);
        EXPECT_EQ(stream.size(), 2 + c.bs + max);
        EXPECT_EQ(FirstRecordLength(stream, c.algorithm), max);
        const uint16_t check = PasswordCheckValue("pw", nullptr);
        EXPECT_EQ(stream[0] | stream[1] << 8, check);

        // One byte more: a second record of one byte, padded to a block.
        Bytes more = plain;
        more.push_back(0x42);
        const Bytes stream2 = CipherWrite(more, c.algorithm, &records);
        EXPECT_EQ(records, 2u);
        EXPECT_EQ(stream2.size(), 2 + c.bs + max + c.bs + c.bs);

        // Read back: exactly the bytes, then the end of the stream.
        CMemParamArchive mem;
        mem.OpenRead(stream2);
        CContainerCipherStream cipher(*services);
        ASSERT_EQ(cipher.Open(&mem, "pw", kIv16, c.bs, c.algorithm), 0);
        Bytes back(more.size());
        ASSERT_EQ(cipher.Read(back.data(), static_cast<int>(back.size())), 0);
        EXPECT_EQ(back, more);
        uint8_t extra;
        EXPECT_EQ(cipher.Read(&extra, 1), PARAMAR_SHORTREAD);
    }
}

TEST_F(LayersTest, CipherLayerOpenFailures)
{
    CMemParamArchive mem;
    mem.OpenRead({0x00, 0x00});
    CContainerCipherStream cipher(*services);
    // A wrong check value: 711 before any record.
    EXPECT_EQ(cipher.Open(&mem, "pw", kIv16, 16, 2), CONTAINER_WRONGPASSWORD);
    EXPECT_EQ(cipher.GetMode(), CParamArchive::modeClosed);
    // No check value at all.
    CMemParamArchive empty;
    empty.OpenRead({0x01});
    EXPECT_EQ(cipher.Open(&empty, "pw", kIv16, 16, 2), CONTAINER_CHECKIO);
    // Algorithms that cannot be used.
    CMemParamArchive w;
    w.OpenWrite();
    EXPECT_EQ(cipher.Open(&w, "pw", kIv16, 16, 1), CONTAINER_UNAVAILABLE);
    EXPECT_EQ(cipher.Open(&w, "pw", kIv16, 16, 9), CONTAINER_UNAVAILABLE);
    // The cipher's own code: an IV that is not one block.
    EXPECT_EQ(cipher.Open(&w, "pw", kIv16, 8, 2), static_cast<int>(CIPHER_BADVECTOR));
    // No lower archive, or a closed one.
    EXPECT_EQ(cipher.Open(nullptr, "pw", kIv16, 16, 2), CONTAINER_NOOBJECT);
    CMemParamArchive closed;
    EXPECT_EQ(cipher.Open(&closed, "pw", kIv16, 16, 2), CONTAINER_NOOBJECT);
}

TEST_F(LayersTest, RecordLengthsThatLieAreRefused)
{
    // A stream whose first length block claims max + 1, and one whose data
    // part ends early.
    const uint16_t check = PasswordCheckValue("pw", nullptr);
    auto withLength = [&](uint32_t length, size_t dataBytes) {
        CipherEngine engine;
        engine.SetKey(2, "pw", CIPHER_DIRECTION_ENCRYPT, kIv16, 16);
        uint8_t block[16] = {0};
        block[0] = static_cast<uint8_t>(length);
        block[1] = static_cast<uint8_t>(length >> 8);
        block[2] = static_cast<uint8_t>(length >> 16);
        block[3] = static_cast<uint8_t>(length >> 24);
        engine.Encrypt(block, block, 16);
        Bytes s(2 + 16 + dataBytes, 0xEE);
        s[0] = static_cast<uint8_t>(check);
        s[1] = static_cast<uint8_t>(check >> 8);
        std::memcpy(&s[2], block, 16);
        return s;
    };
    struct Case {
        uint32_t length;
        size_t dataBytes;
        int code;
    };
    const Case cases[] = {
        {16 * 65536 + 1, 0, CONTAINER_BADRECORD},
        {0xFFFFFFFFu, 1 << 20, CONTAINER_BADRECORD},
        {1000, 500, PARAMAR_SHORTREAD},
    };
    for (const Case& c : cases) {
        CMemParamArchive mem;
        mem.OpenRead(withLength(c.length, c.dataBytes));
        CContainerCipherStream cipher(*services);
        ASSERT_EQ(cipher.Open(&mem, "pw", kIv16, 16, 2), 0);
        uint8_t b[4];
        EXPECT_EQ(cipher.Read(b, 4), c.code) << c.length;
        EXPECT_EQ(cipher.Read(b, 1), c.code) << "sticky";
    }
}

// The block layer over a plain memory archive, so its layout shows.
Bytes BlockWrite(ContainerServices& s, const Bytes& plain, uint8_t method, uint32_t* blocks,
                 size_t piece = 0)
{
    CMemParamArchive mem;
    mem.OpenWrite();
    CContainerBlockStream block(s);
    EXPECT_EQ(block.Open(&mem, method), 0);
    if (piece == 0)
        piece = plain.size();
    for (size_t at = 0; at < plain.size(); at += piece) {
        const size_t n = std::min(piece, plain.size() - at);
        EXPECT_EQ(block.Write(plain.data() + at, static_cast<int>(n)), 0);
    }
    EXPECT_EQ(block.Flush(), 0);
    *blocks = block.BlockCount();
    block.Close();
    return mem.Bytes();
}

TEST_F(LayersTest, BlocksHoldAtMost65535Bytes)
{
    uint32_t blocks = 0;
    // Method 0: the bytes pass through the compression unchanged: flag 1.
    const Bytes exact = NoiseBytes(65535, 5);
    Bytes s = BlockWrite(*services, exact, COMPRESSION_STORED, &blocks);
    EXPECT_EQ(blocks, 1u);
    ASSERT_EQ(s.size(), 5u + 65535);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(U32(&s[1]), 65535u);
    EXPECT_TRUE(std::equal(exact.begin(), exact.end(), s.begin() + 5));

    Bytes plus = exact;
    plus.push_back(7);
    for (size_t piece : {size_t(0), size_t(1000), size_t(65536)}) {
        s = BlockWrite(*services, plus, COMPRESSION_STORED, &blocks, piece);
        EXPECT_EQ(blocks, 2u) << piece;
        ASSERT_EQ(s.size(), 5u + 65535 + 5 + 1) << piece;
        EXPECT_EQ(U32(&s[65541]), 1u);
        EXPECT_EQ(s.back(), 7);
    }

    // Method 1: random bytes gain nothing and are stored raw (flag 0);
    // zeros are compressed (flag 1, stored length as zlib gives it).
    s = BlockWrite(*services, exact, COMPRESSION_ZLIB, &blocks);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(U32(&s[1]), 65535u);
    const Bytes zeros(65535 * 2 + 10, 0);
    s = BlockWrite(*services, zeros, COMPRESSION_ZLIB, &blocks);
    EXPECT_EQ(blocks, 3u);
    EXPECT_EQ(s[0], 1);
    const uint32_t first = U32(&s[1]);
    Bytes expanded(65535);
    uLongf n = 65535;
    ASSERT_EQ(uncompress(expanded.data(), &n, &s[5], first), Z_OK);
    EXPECT_EQ(n, 65535u);

    // And back through the reading side.
    CMemParamArchive mem;
    mem.OpenRead(s);
    CContainerBlockStream reader(*services);
    ASSERT_EQ(reader.Open(&mem, COMPRESSION_ZLIB), 0);
    Bytes back(zeros.size(), 1);
    ASSERT_EQ(reader.Read(back.data(), static_cast<int>(back.size())), 0);
    EXPECT_EQ(back, zeros);
    EXPECT_EQ(reader.BlockCount(), 3u);
}

TEST_F(LayersTest, BlocksThatLieAreRefused)
{
    auto block = [](uint8_t flag, uint32_t length, const Bytes& bytes) {
        Bytes b = {flag, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                   static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
        b.insert(b.end(), bytes.begin(), bytes.end());
        return b;
    };
    auto zlib = [](const Bytes& in) {
        uLongf n = compressBound(static_cast<uLong>(in.size()));
        Bytes out(n);
        compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), 9);
        out.resize(n);
        return out;
    };
    const Bytes toNothing = zlib({});
    const Bytes tooMuch = zlib(Bytes(65536, 0));
    struct Case {
        const char* what;
        Bytes stream;
        int code;
    };
    const Case cases[] = {
        {"stored length 65536", block(0, 65536, Bytes(65536, 1)), CONTAINER_BADBLOCK},
        {"length beyond the stream", block(0, 1000, Bytes(10, 1)), PARAMAR_SHORTREAD},
        {"no zlib stream", block(1, 10, Bytes(10, 0xAA)), CONTAINER_BADBLOCK},
        {"expands to nothing", block(1, static_cast<uint32_t>(toNothing.size()), toNothing),
         CONTAINER_BADBLOCK},
        {"expands beyond 65535", block(1, static_cast<uint32_t>(tooMuch.size()), tooMuch),
         CONTAINER_BADBLOCK},
        {"flag 1 and no bytes", block(1, 0, {}), CONTAINER_BADBLOCK},
        {"a short header", Bytes{0, 1, 0}, PARAMAR_SHORTREAD},
    };
    for (const Case& c : cases) {
        CMemParamArchive mem;
        mem.OpenRead(c.stream);
        CContainerBlockStream reader(*services);
        ASSERT_EQ(reader.Open(&mem, COMPRESSION_ZLIB), 0);
        uint8_t b[2];
        EXPECT_EQ(reader.Read(b, 2), c.code) << c.what;
        EXPECT_EQ(reader.Read(b, 1), c.code) << c.what << " (sticky)";
    }
}

TEST_F(LayersTest, DataStreamCarriesAListAndClosesTopDown)
{
    CParamList list;
    list.SetString(1, "one");
    const Bytes blob = NoiseBytes(3 * 65535 + 17, 9);
    CParamValue v;
    v.SetData(blob.data(), static_cast<int>(blob.size()));
    list.SetValue(2, v);

    CMemParamArchive mem;
    mem.OpenWrite();
    CContainerDataStream data(*services);
    ASSERT_EQ(data.Open(&mem, "secret", kIv16, 16, 2, COMPRESSION_ZLIB), 0);
    ASSERT_EQ(list.Serialize(data), 0);
    // Nothing but the check value reached the far end before the close.
    EXPECT_EQ(mem.Bytes().size(), 2u);
    data.Close();
    EXPECT_GT(mem.Bytes().size(), blob.size());

    CMemParamArchive in;
    in.OpenRead(mem.Bytes());
    CContainerDataStream reader(*services);
    ASSERT_EQ(reader.Open(&in, "secret", kIv16, 16, 2, COMPRESSION_ZLIB), 0);
    CParamList back;
    ASSERT_EQ(back.Serialize(reader), 0);
    EXPECT_EQ(back.Compare(list), 0);
    reader.Close();

    CMemParamArchive wrong;
    wrong.OpenRead(mem.Bytes());
    EXPECT_EQ(reader.Open(&wrong, "Secret", kIv16, 16, 2, COMPRESSION_ZLIB),
              CONTAINER_WRONGPASSWORD);
    EXPECT_EQ(reader.GetMode(), CParamArchive::modeClosed);
    EXPECT_EQ(reader.m_cipher.GetMode(), CParamArchive::modeClosed);
}

} // namespace
