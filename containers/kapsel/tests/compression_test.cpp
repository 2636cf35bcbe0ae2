// The compression core: the blob form with the object's codes and limits,
// and the buffer form the block layer uses (kept streams give the bytes of
// compress2).
#include "containers/kapsel/compression.h"
#include "testing/testbytes.h"

#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(CompressionBlob, RoundTripOfText)
{
    const Bytes text = ProseBytes(200000);
    // Both blob calls work in place: v holds the text, then the stream, then the text again.
    // 200000 bytes of prose have to shrink below 50000.
    CParamValue v = Blob(text);
    ASSERT_EQ(CompressBlob(COMPRESSION_ZLIB, v), COMPRESSION_OK);
    EXPECT_LT(v.GetLength(), text.size() / 4);
    // The bytes of compress2 at level 9.
    uLongf n = compressBound(static_cast<uLong>(text.size()));
    // compressBound gives the worst case, and compress2 then sets n to the real length. Without
    // the resize below, the unused tail would make the comparison fail.
    Bytes ref(n);
    ASSERT_EQ(compress2(ref.data(), &n, text.data(), static_cast<uLong>(text.size()), 9), Z_OK);
    ref.resize(n);
    EXPECT_EQ(BlobBytes(v), ref);
    ASSERT_EQ(ExpandBlob(COMPRESSION_ZLIB, v), COMPRESSION_OK);
    EXPECT_EQ(BlobBytes(v), text);
}

TEST(CompressionBlob, RandomDataGainsNothing)
{
    const Bytes random = NoiseBytes(65535, 1);
    CParamValue v = Blob(random);
    // Noise does not shrink, and a result that is no shorter than its input counts as a failure.
    // The value must then still hold the original bytes.
    EXPECT_EQ(CompressBlob(COMPRESSION_ZLIB, v), COMPRESSION_FAILED);
    EXPECT_EQ(BlobBytes(v), random);
}

TEST(CompressionBlob, EmptyBlobsAndStoredMethod)
{
    CParamValue empty;
    // The value needs the blob type first, because values of another type are refused, as the text
    // value in RefusedInputs shows.
    empty.SetType(PARAM_BLOB);
    EXPECT_EQ(CompressBlob(COMPRESSION_ZLIB, empty), COMPRESSION_OK);
    EXPECT_EQ(empty.GetLength(), 0u);
    // Method 0 leaves everything as it is, in both directions.
    const Bytes text = ProseBytes(1000);
    CParamValue v = Blob(text);
    EXPECT_EQ(CompressBlob(COMPRESSION_STORED, v), COMPRESSION_OK);
    EXPECT_EQ(ExpandBlob(COMPRESSION_STORED, v), COMPRESSION_OK);
    EXPECT_EQ(BlobBytes(v), text);
    // An expansion to nothing is allowed by the blob form.
    uLongf n = 64;
    Bytes z(n);
    // The source length is 0, so nothing is read from z although it is also the destination. The
    // stream for no data is not empty itself: it has a header, an end mark and a checksum.
    ASSERT_EQ(compress2(z.data(), &n, z.data(), 0, 9), Z_OK);
    z.resize(n);
    CParamValue none = Blob(z);
    EXPECT_EQ(ExpandBlob(COMPRESSION_ZLIB, none), COMPRESSION_OK);
    EXPECT_EQ(none.GetLength(), 0u);
}

TEST(CompressionBlob, RefusedInputs)
{
    struct Case {
        const char* what;
        CParamValue value;
        uint8_t method;
        uint32_t compress;
        uint32_t expand;
    };
    CParamValue text;
    text.SetString("not a blob");
    // One byte above the limit, the smallest length that both directions must refuse before they
    // look at the data.
    CParamValue big = Blob(Bytes(COMPRESSION_LIMIT + 1, 'a'));
    CParamValue some = Blob(ProseBytes(100));
    CParamValue garbage = Blob(NoiseBytes(100, 2));
    const Case cases[] = {
        {"text value", text, COMPRESSION_ZLIB, COMPRESSION_BADINPUT, COMPRESSION_BADEXPANDINPUT},
        {"above the limit", big, COMPRESSION_ZLIB, COMPRESSION_BADINPUT,
         COMPRESSION_BADEXPANDINPUT},
        {"method 2", some, 2, COMPRESSION_UNKNOWNMETHOD, COMPRESSION_UNKNOWNMETHOD},
        {"no zlib stream", garbage, COMPRESSION_ZLIB, COMPRESSION_FAILED, COMPRESSION_FAILED},
    };
    for (const Case& c : cases) {
        // Two copies, since each call may change its value in place. After a refusal both must
        // still equal the original.
        CParamValue a = c.value, b = c.value;
        EXPECT_EQ(CompressBlob(c.method, a), c.compress) << c.what;
        EXPECT_EQ(ExpandBlob(c.method, b), c.expand) << c.what;
        EXPECT_EQ(a.Compare(c.value), 0) << c.what;
        EXPECT_EQ(b.Compare(c.value), 0) << c.what;
    }
    EXPECT_EQ(IsCompressionMethodSupported(0), 1);
    EXPECT_EQ(IsCompressionMethodSupported(1), 1);
    EXPECT_EQ(IsCompressionMethodSupported(2), 0);
}

TEST(CompressionBlob, ExpansionAboveTheLimitFails)
{
    // Equal bytes deflate to a tiny fraction of their length, so the stream itself is far below
    // the limit. Only the expanded length, one byte too many, can cause the failure.
    const Bytes zeros(COMPRESSION_LIMIT + 1, 0);
    uLongf n = compressBound(static_cast<uLong>(zeros.size()));
    Bytes z(n);
    ASSERT_EQ(compress2(z.data(), &n, zeros.data(), static_cast<uLong>(zeros.size()), 9), Z_OK);
    z.resize(n);
    CParamValue v = Blob(z);
    EXPECT_EQ(ExpandBlob(COMPRESSION_ZLIB, v), COMPRESSION_FAILED);
    EXPECT_EQ(BlobBytes(v), z);
}

TEST(CompressionBuffer, KeptStreamsGiveTheOneShotBytes)
{
    // One engine serves all four rounds, so state left over from an earlier input would show up as
    // different bytes in a later one.
    CompressionEngine engine;
    Bytes out(65535), back(65535);
    for (uint32_t seed = 0; seed < 4; ++seed) {
        // The lengths are 65535, 64535, 63535 and 62535, so a shorter input always follows a
        // longer one.
        Bytes in = ProseBytes(65535 - seed * 1000);
        in[seed] = static_cast<uint8_t>(seed); // each input its own
        uint32_t n = 0;
        ASSERT_EQ(engine.Compress(COMPRESSION_ZLIB, in.data(), static_cast<uint32_t>(in.size()),
                                  out.data(), static_cast<uint32_t>(out.size()), &n),
                  COMPRESSION_OK);
        // RoundTripOfText ties CompressBlob to compress2 at level 9, so equality with the blob
        // form ties the engine to it as well.
        CParamValue ref = Blob(in);
        ASSERT_EQ(CompressBlob(COMPRESSION_ZLIB, ref), COMPRESSION_OK);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), BlobBytes(ref));
        uint32_t m = 0;
        ASSERT_EQ(engine.Expand(COMPRESSION_ZLIB, out.data(), n, back.data(), 65535, &m),
                  COMPRESSION_OK);
        EXPECT_EQ(Bytes(back.begin(), back.begin() + m), in);
    }
}

TEST(CompressionBuffer, NoGainAndNoRoom)
{
    CompressionEngine engine;
    Bytes out(70000);
    uint32_t n = 0;
    const Bytes random = NoiseBytes(65535, 3);
    EXPECT_EQ(engine.Compress(COMPRESSION_ZLIB, random.data(), 65535, out.data(), 70000, &n),
              COMPRESSION_FAILED);
    // A single byte cannot get shorter.
    EXPECT_EQ(engine.Compress(COMPRESSION_ZLIB, random.data(), 1, out.data(), 70000, &n),
              COMPRESSION_FAILED);
    // An expansion larger than the room fails instead of writing past it.
    const Bytes zeros(65536, 0);
    ASSERT_EQ(engine.Compress(COMPRESSION_ZLIB, zeros.data(), 65536, out.data(), 70000, &n),
              COMPRESSION_OK);
    // The stream expands to 65536 bytes and the room is 65535, so it is short by a single byte.
    Bytes small(65535);
    uint32_t m = 0;
    EXPECT_EQ(engine.Expand(COMPRESSION_ZLIB, out.data(), n, small.data(), 65535, &m),
              COMPRESSION_FAILED);
    // Stored: a copy that must fit.
    EXPECT_EQ(engine.Compress(COMPRESSION_STORED, random.data(), 100, out.data(), 100, &n),
              COMPRESSION_OK);
    EXPECT_EQ(n, 100u);
    // The stored method checks the room too: 100 bytes fit into 100 above, but not into 99.
    EXPECT_EQ(engine.Expand(COMPRESSION_STORED, random.data(), 100, out.data(), 99, &n),
              COMPRESSION_FAILED);
    EXPECT_EQ(engine.Compress(5, random.data(), 100, out.data(), 100, &n),
              COMPRESSION_UNKNOWNMETHOD);
}

} // namespace
