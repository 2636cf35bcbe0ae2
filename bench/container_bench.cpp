// Packing and unpacking about 100 MB of mixed files into a container file
// through our portable core, beside a reference that does the same work
// with zlib's compress2 at level 9 on 65535-byte blocks and libcrypto's
// AES-128-CBC: read the files as one stream, compress it in blocks of 65535
// bytes (raw where zlib gains nothing), encrypt and write it; unpacking
// reads, decrypts, expands and writes the files back.
//
// The input: text files, already-compressed (random) data, and many small
// files, generated under a scratch folder. The run prints both speeds in
// MB/s of input, their ratio (ours / reference), the compression ratios, and
// how many times each input byte was read from the disk during a pack (the
// bytes the process read, from /proc/self/io, over the input size), without
// and with a progress sink.
//
// As in crypto_bench, libcrypto's hardware paths are switched off unless
// OPENSSL_ia32cap is set already, so that integer code meets integer code.
//
//   build/host-bench/bench/container_bench [megabytes, default 100] [scratch folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <openssl/evp.h>
#include <zlib.h>

#include "common/filetools.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/tests/folderlisting.h"

namespace {

const char kSoftwareOnly[] = "~0x1200020200000000:~0x20000020";
const char kPassword[] = "benchmark password";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

uint64_t BytesRead()
{
    FILE* f = std::fopen("/proc/self/io", "r");
    if (!f)
        return 0;
    char line[128];
    unsigned long long v = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "rchar: %llu", &v) == 1)
            break;
    std::fclose(f);
    return v;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    const size_t slash = path.rfind('/');
    CreatePath(CTextBuf(path.substr(0, slash + 1).c_str()));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

std::string ReadFile(const std::string& path)
{
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    std::fseek(f, 0, SEEK_END);
    out.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (!out.empty() && std::fread(&out[0], 1, out.size(), f) != out.size())
        out.clear();
    std::fclose(f);
    return out;
}

// Text of words in lines; some variety so that zlib has work to do.
std::string Text(size_t n, std::mt19937& rng)
{
    static const char* words[] = {"container", "the", "of", "record", "block", "cipher", "a",
                                  "password", "folder", "and", "file", "stream", "to", "zlib",
                                  "header", "value", "list", "in", "chain", "key", "is", "data"};
    std::string s;
    s.reserve(n + 16);
    while (s.size() < n) {
        s += words[rng() % (sizeof words / sizeof *words)];
        s += (rng() % 12 == 0) ? '\n' : ' ';
        if (rng() % 40 == 0)
            s += std::to_string(rng() % 100000);
    }
    s.resize(n);
    return s;
}

std::string Random(size_t n, std::mt19937& rng)
{
    std::string s(n, 0);
    for (size_t i = 0; i + 4 <= n; i += 4) {
        const uint32_t w = rng();
        std::memcpy(&s[i], &w, 4);
    }
    return s;
}

struct Input {
    std::vector<std::string> files; // relative paths
    uint64_t bytes = 0;
};

Input Generate(const std::string& root, uint64_t total)
{
    std::mt19937 rng(12345);
    Input in;
    auto add = [&](const std::string& rel, const std::string& bytes) {
        WriteFile(root + rel, bytes);
        in.files.push_back(rel);
        in.bytes += bytes.size();
    };
    const uint64_t text = total * 40 / 100, random = total * 40 / 100, small = total - text - random;
    for (uint64_t done = 0, i = 0; done < text; ++i) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(4 << 20, text - done));
        add("text/doc" + std::to_string(i) + ".txt", Text(n, rng));
        done += n;
    }
    for (uint64_t done = 0, i = 0; done < random; ++i) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(5 << 20, random - done));
        add("media/clip" + std::to_string(i) + ".bin", Random(n, rng));
        done += n;
    }
    for (uint64_t done = 0, i = 0; done < small; ++i) {
        const size_t n = 512 + rng() % 7000;
        const std::string rel = "small/" + std::to_string(i % 40) + "/f" + std::to_string(i) +
                                (i % 3 ? ".txt" : ".dat");
        add(rel, i % 3 ? Text(n, rng) : Random(n, rng));
        done += n;
    }
    return in;
}

// ---- the reference -------------------------------------------------------

struct Cipher {
    EVP_CIPHER_CTX* ctx;
    Cipher(bool encrypt)
    {
        static const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        static const uint8_t iv[16] = {0};
        ctx = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv, encrypt ? 1 : 0);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
    }
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
    void Run(uint8_t* p, size_t n)
    {
        int out = 0;
        EVP_CipherUpdate(ctx, p, &out, p, static_cast<int>(n));
    }
};

// The files as one stream (each a u32 length and its bytes), cut into
// blocks of 65535 bytes as a container cuts its content: each block
// compressed (flag, u32 stored length, bytes; raw where zlib gains nothing),
// the blocks encrypted in 1 MB pieces (zero-padded at the end).
uint64_t ReferencePack(const std::string& root, const Input& in, const std::string& out)
{
    FILE* f = std::fopen(out.c_str(), "wb");
    Cipher aes(true);
    std::vector<uint8_t> stream;
    std::vector<uint8_t> block;
    block.reserve(65535);
    std::vector<uint8_t> packed(compressBound(65535));
    uint64_t written = 0;
    auto flush = [&](bool all) {
        const size_t n =
            all ? (stream.size() + 15) / 16 * 16 : stream.size() / (1 << 20) * (1 << 20);
        stream.resize(std::max(n, stream.size()), 0);
        if (n == 0)
            return;
        aes.Run(stream.data(), n);
        std::fwrite(stream.data(), 1, n, f);
        written += n;
        stream.erase(stream.begin(), stream.begin() + static_cast<long>(n));
    };
    auto put = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        stream.insert(stream.end(), b, b + n);
    };
    auto pack = [&]() {
        const uLong len = static_cast<uLong>(block.size());
        uLongf z = static_cast<uLongf>(packed.size());
        const bool gain = compress2(packed.data(), &z, block.data(), len, 9) == Z_OK && z < len;
        const uint8_t flag = gain ? 1 : 0;
        const uint32_t stored = gain ? static_cast<uint32_t>(z) : static_cast<uint32_t>(len);
        put(&flag, 1);
        put(&stored, 4);
        put(gain ? packed.data() : block.data(), stored);
        block.clear();
        flush(false);
    };
    auto add = [&](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        while (n) {
            const size_t take = std::min(n, 65535 - block.size());
            block.insert(block.end(), b, b + take);
            b += take;
            n -= take;
            if (block.size() == 65535)
                pack();
        }
    };
    for (const std::string& rel : in.files) {
        const std::string bytes = ReadFile(root + rel);
        const uint32_t n = static_cast<uint32_t>(bytes.size());
        add(&n, 4);
        add(bytes.data(), bytes.size());
    }
    if (!block.empty())
        pack();
    flush(true);
    std::fclose(f);
    return written;
}

void ReferenceUnpack(const std::string& container, const Input& in, const std::string& root)
{
    std::string all = ReadFile(container);
    Cipher aes(false);
    aes.Run(reinterpret_cast<uint8_t*>(&all[0]), all.size() / 16 * 16);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(all.data());
    const uint8_t* end = p + all.size();
    std::vector<uint8_t> block(65535);
    const uint8_t* data = nullptr; // the current block's plaintext
    size_t have = 0;
    auto next = [&]() {
        const uint8_t flag = *p++;
        uint32_t stored;
        std::memcpy(&stored, p, 4);
        p += 4;
        if (flag) {
            uLongf len = 65535;
            uncompress(block.data(), &len, p, stored);
            data = block.data();
            have = len;
        } else {
            data = p;
            have = stored;
        }
        p += stored;
    };
    // Takes n plaintext bytes, handing each piece to use.
    auto take = [&](size_t n, auto&& use) {
        while (n) {
            if (have == 0) {
                if (p >= end)
                    return;
                next();
            }
            const size_t k = std::min(n, have);
            use(data, k);
            data += k;
            have -= k;
            n -= k;
        }
    };
    for (const std::string& rel : in.files) {
        uint8_t length[4];
        size_t at = 0;
        take(4, [&](const uint8_t* b, size_t k) {
            std::memcpy(length + at, b, k);
            at += k;
        });
        uint32_t n;
        std::memcpy(&n, length, 4);
        const std::string path = root + rel;
        const size_t slash = path.rfind('/');
        CreatePath(CTextBuf(path.substr(0, slash + 1).c_str()));
        FILE* f = std::fopen(path.c_str(), "wb");
        take(n, [&](const uint8_t* b, size_t k) { std::fwrite(b, 1, k, f); });
        std::fclose(f);
    }
}

// ---- ours ----------------------------------------------------------------

uint32_t OursPack(const std::string& root, const std::string& container, ProgressSink* sink)
{
    auto services = CreateHostContainerServices();
    CParamList header, content;
    kapseltest::BuildFolderContent(root.c_str(), content);
    return ProcessContainer(*services, CONTAINER_WRITE, CONTAINER_KIND_FILE, 0, container.c_str(),
                            kPassword, root.c_str(), &header, &content, sink, COMPRESSION_ZLIB);
}

uint32_t OursUnpack(const std::string& container, const std::string& root)
{
    auto services = CreateHostContainerServices();
    CParamList header, content;
    CreatePath(CTextBuf(root.c_str()));
    return ProcessContainer(*services, CONTAINER_READ, CONTAINER_KIND_FILE, 0, container.c_str(),
                            kPassword, root.c_str(), &header, &content, nullptr, 0);
}

uint32_t Quiet(uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }

bool SameTree(const std::string& a, const std::string& b, const Input& in)
{
    for (const std::string& rel : in.files)
        if (ReadFile(a + rel) != ReadFile(b + rel))
            return false;
    return true;
}

void Remove(const std::string& folder) { DeleteFolderTree(CTextBuf(folder.c_str())); }

uint64_t FileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n > 0 ? static_cast<uint64_t>(n) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("OPENSSL_ia32cap")) {
        setenv("OPENSSL_ia32cap", kSoftwareOnly, 1);
        execv("/proc/self/exe", argv);
    }
    const uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
    const char* tmp = std::getenv("TMPDIR");
    const std::string scratch = argc > 2 ? std::string(argv[2]) + "/"
                                         : std::string(tmp && *tmp ? tmp : "/tmp") +
                                               "/container_bench_" + std::to_string(getpid()) + "/";
    const std::string source = scratch + "source/";
    std::printf("generating %llu MB under %s\n", static_cast<unsigned long long>(megabytes),
                scratch.c_str());
    const Input in = Generate(source, megabytes << 20);
    const double mb = static_cast<double>(in.bytes) / (1 << 20);
    std::printf("input: %zu files, %.1f MB\n", in.files.size(), mb);

    // A warm-up read so that both sides meet the page cache alike.
    for (const std::string& rel : in.files)
        ReadFile(source + rel);

    const int rounds = 3;
    double oursPack = 1e30, oursUnpack = 1e30, refPack = 1e30, refUnpack = 1e30;
    double readsPlain = 0, readsSink = 0, oursPackSink = 1e30;
    uint64_t oursSize = 0, refSize = 0;
    bool identical = true;
    for (int r = 0; r < rounds; ++r) {
        const std::string ours = scratch + "ours.vxp", ref = scratch + "ref.bin";
        std::remove(ours.c_str());

        uint64_t before = BytesRead();
        auto t0 = Clock::now();
        if (OursPack(source, ours, nullptr) != 0) {
            std::fprintf(stderr, "pack failed\n");
            return 1;
        }
        auto t1 = Clock::now();
        readsPlain = static_cast<double>(BytesRead() - before) / static_cast<double>(in.bytes);
        oursPack = std::min(oursPack, Seconds(t0, t1));
        oursSize = FileSize(ours);

        ProgressSink sink = {Quiet, 0, 0, 0};
        before = BytesRead();
        t0 = Clock::now();
        if (OursPack(source, ours, &sink) != 0) {
            std::fprintf(stderr, "pack with progress failed\n");
            return 1;
        }
        t1 = Clock::now();
        readsSink = static_cast<double>(BytesRead() - before) / static_cast<double>(in.bytes);
        oursPackSink = std::min(oursPackSink, Seconds(t0, t1));

        Remove(scratch + "out/");
        t0 = Clock::now();
        if (OursUnpack(ours, scratch + "out/") != 0) {
            std::fprintf(stderr, "unpack failed\n");
            return 1;
        }
        t1 = Clock::now();
        oursUnpack = std::min(oursUnpack, Seconds(t0, t1));
        identical = identical && SameTree(source, scratch + "out/", in);

        t0 = Clock::now();
        refSize = ReferencePack(source, in, ref);
        t1 = Clock::now();
        refPack = std::min(refPack, Seconds(t0, t1));
        Remove(scratch + "refout/");
        t0 = Clock::now();
        ReferenceUnpack(ref, in, scratch + "refout/");
        t1 = Clock::now();
        refUnpack = std::min(refUnpack, Seconds(t0, t1));
        identical = identical && SameTree(source, scratch + "refout/", in);
    }
    std::printf("best of %d rounds\n", rounds);
    std::printf("pack     ours %7.2f MB/s  reference %7.2f MB/s  ours/reference %.2f  (bar 0.90)\n",
                mb / oursPack, mb / refPack, refPack / oursPack);
    std::printf("unpack   ours %7.2f MB/s  reference %7.2f MB/s  ours/reference %.2f  (bar 0.80)\n",
                mb / oursUnpack, mb / refUnpack, refUnpack / oursUnpack);
    std::printf("pack with a progress sink: ours %7.2f MB/s (ours/reference %.2f)\n",
                mb / oursPackSink, refPack / oursPackSink);
    std::printf("size     ours %.1f MB (%.3f of the input)  reference %.1f MB (%.3f)\n",
                static_cast<double>(oursSize) / (1 << 20),
                static_cast<double>(oursSize) / static_cast<double>(in.bytes),
                static_cast<double>(refSize) / (1 << 20),
                static_cast<double>(refSize) / static_cast<double>(in.bytes));
    std::printf("reads of each input byte during a pack: %.3f (no sink), %.3f (progress sink)"
                "  (target <= 2)\n",
                readsPlain, readsSink);
    std::printf("unpacked trees identical: %s\n", identical ? "yes" : "NO");
    Remove(scratch);
    return identical ? 0 : 1;
}
