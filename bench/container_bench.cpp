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
// Ours runs with one worker (the calling thread alone) and with one worker
// a core; the reference runs on one thread and with its blocks compressed
// (packing) or expanded (unpacking) on as many threads, a bounded window of
// them in flight. The peak memory of a pack is measured in a fresh process
// (this program again, with --peak): the resident set's high-water mark at
// the end over the resident set before the pack, for the whole input and for
// its text folder alone (a bound set by the ring shows as the same figure).
//
// As in crypto_bench, libcrypto's hardware paths are switched off unless
// OPENSSL_ia32cap is set already, and ours run on the AES tables and the
// integer SHA-1, so that integer code meets integer code. With
// OPENSSL_ia32cap set to another mask (OPENSSL_ia32cap=~0: nothing cleared)
// both sides use what the processor has.
//
//   build/host-bench/bench/container_bench [megabytes, default 100] [scratch folder]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <future>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <openssl/evp.h>
#include <zlib.h>

#include "bench/benchinput.h"
#include "common/filetools.h"
#include "containers/kapsel/container.h"
#include "containers/kapsel/containerstreams.h"
#include "containers/kapsel/tests/folderlisting.h"
#include "security/cipher/aes.h"
#include "security/cipher/sha1.h"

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

// VmRSS or VmHWM of the process in kB.
uint64_t StatusKb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[128];
    unsigned long long v = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && std::sscanf(line + n, ": %llu", &v) == 1)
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

struct Input {
    std::vector<std::string> files; // relative paths
    uint64_t bytes = 0;
};

Input Generate(const std::string& root, uint64_t total)
{
    Input in;
    GenerateBenchInput(total, [&](const std::string& rel, const std::string& bytes) {
        WriteFile(root + rel, bytes);
        in.files.push_back(rel);
        in.bytes += bytes.size();
    });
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
// A block compressed as the reference does it: flag, u32 stored length and
// the stored bytes.
std::vector<uint8_t> ReferenceBlock(const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> packed(compressBound(65535));
    const uLong len = static_cast<uLong>(block.size());
    uLongf z = static_cast<uLongf>(packed.size());
    const bool gain = compress2(packed.data(), &z, block.data(), len, 9) == Z_OK && z < len;
    const uint32_t stored = gain ? static_cast<uint32_t>(z) : static_cast<uint32_t>(len);
    std::vector<uint8_t> out(5 + stored);
    out[0] = gain ? 1 : 0;
    std::memcpy(&out[1], &stored, 4);
    std::memcpy(&out[5], gain ? packed.data() : block.data(), stored);
    return out;
}

// threads 1: each block compressed in turn; more: the blocks go to as many
// threads, at most twice as many in flight, and are taken back in order.
uint64_t ReferencePack(const std::string& root, const Input& in, const std::string& out,
                       unsigned threads)
{
    FILE* f = std::fopen(out.c_str(), "wb");
    Cipher aes(true);
    std::vector<uint8_t> stream;
    std::vector<uint8_t> block;
    block.reserve(65535);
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
    std::deque<std::future<std::vector<uint8_t>>> window;
    auto drain = [&](size_t keep) {
        while (window.size() > keep) {
            const std::vector<uint8_t> b = window.front().get();
            window.pop_front();
            put(b.data(), b.size());
            flush(false);
        }
    };
    auto pack = [&]() {
        if (threads <= 1) {
            const std::vector<uint8_t> b = ReferenceBlock(block);
            put(b.data(), b.size());
            flush(false);
        } else {
            drain(2 * threads - 1);
            window.push_back(std::async(std::launch::async, ReferenceBlock, block));
        }
        block.clear();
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
    drain(0);
    flush(true);
    std::fclose(f);
    return written;
}

// threads 1: each block expanded when it is needed; more: the blocks ahead
// go to as many threads, at most twice as many in flight.
void ReferenceUnpack(const std::string& container, const Input& in, const std::string& root,
                     unsigned threads)
{
    std::string all = ReadFile(container);
    Cipher aes(false);
    aes.Run(reinterpret_cast<uint8_t*>(&all[0]), all.size() / 16 * 16);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(all.data());
    const uint8_t* end = p + all.size();
    std::vector<uint8_t> block(65535);
    const uint8_t* data = nullptr; // the current block's plaintext
    size_t have = 0;
    struct Ahead {
        bool flag;
        const uint8_t* raw;
        uint32_t stored;
        std::future<std::vector<uint8_t>> expanded;
    };
    std::deque<Ahead> window;
    std::vector<uint8_t> current;
    auto expand = [](const uint8_t* in, uint32_t stored) {
        std::vector<uint8_t> out(65535);
        uLongf len = 65535;
        uncompress(out.data(), &len, in, stored);
        out.resize(len);
        return out;
    };
    auto next = [&]() {
        if (threads <= 1) {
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
            return;
        }
        while (window.size() < 2 * threads && p + 5 <= end) {
            Ahead a;
            a.flag = *p++ != 0;
            std::memcpy(&a.stored, p, 4);
            p += 4;
            a.raw = p;
            if (a.flag)
                a.expanded = std::async(std::launch::async, expand, p, a.stored);
            p += a.stored;
            window.push_back(std::move(a));
        }
        if (window.empty()) {
            have = 0;
            p = end; // only padding left
            return;
        }
        Ahead a = std::move(window.front());
        window.pop_front();
        if (a.flag) {
            current = a.expanded.get();
            data = current.data();
            have = current.size();
        } else {
            data = a.raw;
            have = a.stored;
        }
    };
    // Takes n plaintext bytes, handing each piece to use.
    auto take = [&](size_t n, auto&& use) {
        while (n) {
            if (have == 0) {
                if (p >= end && window.empty())
                    return;
                next();
                if (have == 0)
                    continue;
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
    const bool software = std::strcmp(std::getenv("OPENSSL_ia32cap"), kSoftwareOnly) == 0;
    AesSelectPath(software ? AES_PATH_TABLE : AES_PATH_AUTO);
    Sha1SelectPath(software ? SHA1_PATH_INTEGER : SHA1_PATH_AUTO);
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) {
        // One pack of folder argv[3] into argv[4] with argv[2] workers; prints
        // the growth of the resident set's high-water mark in kB.
        SetContainerWorkers(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
        const uint64_t rss = StatusKb("VmRSS");
        if (OursPack(argv[3], argv[4], nullptr) != 0)
            return 1;
        const uint64_t hwm = StatusKb("VmHWM");
        std::printf("%llu\n", static_cast<unsigned long long>(hwm > rss ? hwm - rss : 0));
        std::remove(argv[4]);
        return 0;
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

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const uint32_t workers = std::min<uint32_t>(cores, CONTAINER_WORKERS_MAX);
    const int rounds = 3;
    struct Best {
        double seconds = 1e30;
        void Take(Clock::time_point a, Clock::time_point b) { seconds = std::min(seconds, Seconds(a, b)); }
    };
    Best pack1, packN, packSink, unpack1, unpackN, refPack1, refPackN, refUnpack1, refUnpackN;
    double readsPlain = 0, readsSink = 0;
    uint64_t oursSize = 0, refSize = 0;
    bool identical = true;
    const std::string ours = scratch + "ours.vxp", ref = scratch + "ref.bin";
    auto packOnce = [&](uint32_t n, ProgressSink* sink, Best& best) {
        SetContainerWorkers(n);
        std::remove(ours.c_str());
        const uint64_t before = BytesRead();
        const auto t0 = Clock::now();
        if (OursPack(source, ours, sink) != 0) {
            std::fprintf(stderr, "pack failed (%u workers)\n", n);
            std::exit(1);
        }
        const auto t1 = Clock::now();
        best.Take(t0, t1);
        return static_cast<double>(BytesRead() - before) / static_cast<double>(in.bytes);
    };
    auto unpackOnce = [&](uint32_t n, Best& best) {
        SetContainerWorkers(n);
        Remove(scratch + "out/");
        const auto t0 = Clock::now();
        if (OursUnpack(ours, scratch + "out/") != 0) {
            std::fprintf(stderr, "unpack failed (%u workers)\n", n);
            std::exit(1);
        }
        best.Take(t0, Clock::now());
        identical = identical && SameTree(source, scratch + "out/", in);
    };
    for (int r = 0; r < rounds; ++r) {
        packOnce(1, nullptr, pack1);
        const uint64_t size1 = FileSize(ours);
        unpackOnce(1, unpack1);
        ProgressSink sink = {Quiet, 0, 0, 0};
        readsSink = packOnce(workers, &sink, packSink);
        readsPlain = packOnce(workers, nullptr, packN);
        oursSize = FileSize(ours);
        identical = identical && oursSize == size1;
        unpackOnce(workers, unpackN);

        for (unsigned threads : {1u, cores}) {
            auto t0 = Clock::now();
            refSize = ReferencePack(source, in, ref, threads);
            auto t1 = Clock::now();
            (threads == 1 ? refPack1 : refPackN).Take(t0, t1);
            Remove(scratch + "refout/");
            t0 = Clock::now();
            ReferenceUnpack(ref, in, scratch + "refout/", threads);
            t1 = Clock::now();
            (threads == 1 ? refUnpack1 : refUnpackN).Take(t0, t1);
            identical = identical && SameTree(source, scratch + "refout/", in);
        }
    }
    SetContainerWorkers(0);
    auto speed = [&](const Best& b) { return mb / b.seconds; };
    std::printf("best of %d rounds; %u cores; ours with 1 and %u workers, the reference on 1 and "
                "%u threads; OPENSSL_ia32cap=%s, our AES on the %s\n",
                rounds, cores, workers, cores, std::getenv("OPENSSL_ia32cap"),
                AesCurrentPath() == AES_PATH_HARDWARE ? "instructions" : "tables");
    std::printf("pack     ours 1: %7.2f MB/s  ours %u: %7.2f MB/s   reference 1: %7.2f MB/s  "
                "reference %u: %7.2f MB/s\n",
                speed(pack1), workers, speed(packN), speed(refPack1), cores, speed(refPackN));
    std::printf("         ours %u / reference 1 %.2f (bar 6)   ours %u / reference %u %.2f (bar 0.8)"
                "   ours 1 / reference 1 %.2f\n",
                workers, refPack1.seconds / packN.seconds, workers, cores,
                refPackN.seconds / packN.seconds, refPack1.seconds / pack1.seconds);
    std::printf("unpack   ours 1: %7.2f MB/s  ours %u: %7.2f MB/s   reference 1: %7.2f MB/s  "
                "reference %u: %7.2f MB/s\n",
                speed(unpack1), workers, speed(unpackN), speed(refUnpack1), cores,
                speed(refUnpackN));
    std::printf("         ours %u / reference 1 %.2f (bar 2)   ours %u / reference %u %.2f"
                "   ours 1 / reference 1 %.2f\n",
                workers, refUnpack1.seconds / unpackN.seconds, workers, cores,
                refUnpackN.seconds / unpackN.seconds, refUnpack1.seconds / unpack1.seconds);
    std::printf("pack with a progress sink, %u workers: %7.2f MB/s (/ reference 1 %.2f)\n", workers,
                speed(packSink), refPack1.seconds / packSink.seconds);
    // The peaks in fresh processes.
    char self[4096] = {0};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        std::strcpy(self, argv[0]);
    auto peak = [&](uint32_t n, const std::string& folder) -> double {
        const std::string command = std::string(self) + " --peak " + std::to_string(n) + " " +
                                    folder + " " + scratch + "peak.vxp";
        FILE* p = popen(command.c_str(), "r");
        unsigned long long kb = 0;
        if (!p || std::fscanf(p, "%llu", &kb) != 1)
            kb = 0;
        if (p)
            pclose(p);
        return static_cast<double>(kb) / 1024;
    };
    std::printf("peak memory of a pack over the resident set before it: %u workers %.1f MB "
                "(%.1f MB input), %.1f MB (its text folder, %.1f MB); 1 worker %.1f MB (text "
                "folder); the ring of %u workers: %u blocks of 2 x 64 KB, %.1f MB\n",
                workers, peak(workers, source), mb, peak(workers, source + "text/"),
                static_cast<double>(in.bytes * 40 / 100) / (1 << 20), peak(1, source + "text/"),
                workers, 2 * workers, 2.0 * workers * (65535 + 65540) / (1 << 20));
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
