// Throughput of our SHA-1, AES-128-CBC, Blowfish-CBC and 2048-bit modular
// power beside OpenSSL's libcrypto and GMP, in one run. Each pair is
// measured on the same buffers; each part of the run prints one line per
// pair with both speeds (medians of the repetitions) and ours / reference,
// and the end of the run all of them side by side.
//
// SHA-1 and AES have two paths on each side: ours with the processor's SHA
// and AES instructions or in integer code (selected through
// Sha1SelectPath()/AesSelectPath()), libcrypto with its hardware paths on or
// off. libcrypto reads OPENSSL_ia32cap once, when it is loaded, so the
// program runs itself twice as a child:
//   - hardware: OPENSSL_ia32cap unset (libcrypto uses what the processor
//     has), against our SHA-1 and AES on the instructions;
//   - software: OPENSSL_ia32cap=kSoftwareOnly, so that integer code meets
//     integer code, against our table AES and integer SHA-1, with
//     Blowfish and the modular power.
// The mask clears, in the first capability word, AES-NI (bit 57), AVX (60),
// SSSE3 (41, which also gates the SIMD SHA-1 and the vector-permute AES) and
// PCLMULQDQ (33); in the extended word, SHA (bit 29) and AVX2 (bit 5).
// Set OPENSSL_ia32cap yourself to measure something else: the program then
// runs once, both of our paths against libcrypto under that mask.
//
//   build/host-bench/bench/crypto_bench [Google Benchmark options]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "security/cipher/aes.h"
#include "security/cipher/bignum.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/dh.h"
#include "security/cipher/sha1.h"

namespace {

const char kSoftwareOnly[] = "~0x1200020200000000:~0x20000020";
const size_t kBufferSize = 64 * 1024;

// The child's part ("hardware" or "software"; unset in the parent) and the
// descriptor it writes its rates to, one "name rate" line each.
const char kRoleVariable[] = "VX_CRYPTO_BENCH_ROLE";
const char kResultsVariable[] = "VX_CRYPTO_BENCH_RESULTS";

// Selects our paths for one benchmark and back to the automatic choice
// after it.
struct OurPaths {
    OurPaths(bool hardware)
    {
        Sha1SelectPath(hardware ? SHA1_PATH_HARDWARE : SHA1_PATH_INTEGER);
        AesSelectPath(hardware ? AES_PATH_HARDWARE : AES_PATH_TABLE);
    }
    ~OurPaths()
    {
        Sha1SelectPath(SHA1_PATH_AUTO);
        AesSelectPath(AES_PATH_AUTO);
    }
};

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = uint8_t(rng());
    return v;
}

// ---------------------------------------------------------------------------
// SHA-1

void Sha1Ours(benchmark::State& state, bool hardware)
{
    const OurPaths paths(hardware);
    const std::vector<uint8_t> data = RandomBytes(kBufferSize, 1);
    uint8_t digest[SHA1_DIGEST_SIZE];
    Sha1Context sha;
    for (auto _ : state) {
        sha.Start();
        sha.Add(data.data(), data.size());
        sha.Finish(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void Sha1OpenSsl(benchmark::State& state)
{
    const std::vector<uint8_t> data = RandomBytes(kBufferSize, 1);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, digest, &n);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(ctx);
    EVP_MD_free(md);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// ---------------------------------------------------------------------------
// CBC ciphers: one stream carried on from call to call, 64 KiB a call.

template <uint8_t Algorithm, bool Encrypt>
void CbcOurs(benchmark::State& state, bool hardware)
{
    const OurPaths paths(hardware);
    const std::vector<uint8_t> data = RandomBytes(kBufferSize, 2);
    std::vector<uint8_t> out(kBufferSize);
    const std::vector<uint8_t> iv = RandomBytes(CipherEngine::BlockSize(Algorithm), 3);
    CipherEngine engine;
    engine.SetKey(Algorithm, "benchmark password",
                  Encrypt ? CIPHER_DIRECTION_ENCRYPT : CIPHER_DIRECTION_DECRYPT, iv.data(), iv.size());
    for (auto _ : state) {
        const uint32_t result = Encrypt ? engine.Encrypt(data.data(), out.data(), data.size())
                                        : engine.Decrypt(data.data(), out.data(), data.size());
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

template <bool Encrypt>
void CbcOpenSsl(benchmark::State& state, const char* name, size_t blockSize)
{
    const std::vector<uint8_t> data = RandomBytes(kBufferSize, 2);
    std::vector<uint8_t> out(kBufferSize + 64);
    const std::vector<uint8_t> key = RandomBytes(16, 4);
    const std::vector<uint8_t> iv = RandomBytes(blockSize, 3);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!cipher) {
        state.SkipWithError("cipher not available (legacy provider?)");
        return;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, Encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_key_length(ctx, 16);
    EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv.data(), Encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int n = 0;
    for (auto _ : state) {
        EVP_CipherUpdate(ctx, out.data(), &n, data.data(), int(data.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

// ---------------------------------------------------------------------------
// 2048-bit modular power: a random base and exponent modulo the group's
// prime, as in a key agreement.

void ModPowerOurs(benchmark::State& state)
{
    const std::vector<uint8_t> base = RandomBytes(255, 5), exponent = RandomBytes(256, 6);
    BigUnit unit;
    BigNum p, b, e, r;
    unit.FromText(p, kDhPrimeHex, 16);
    unit.FromBytes(b, base.data(), base.size());
    unit.FromBytes(e, exponent.data(), exponent.size());
    for (auto _ : state) {
        unit.ModPower(r, b, e, p, nullptr);
        benchmark::DoNotOptimize(r.Limb(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void ModPowerGmp(benchmark::State& state)
{
    const std::vector<uint8_t> base = RandomBytes(255, 5), exponent = RandomBytes(256, 6);
    mpz_t p, b, e, r;
    mpz_inits(p, b, e, r, nullptr);
    mpz_set_str(p, kDhPrimeHex, 16);
    mpz_import(b, base.size(), 1, 1, 1, 0, base.data());
    mpz_import(e, exponent.size(), 1, 1, 1, 0, exponent.data());
    for (auto _ : state) {
        mpz_powm(r, b, e, p);
        benchmark::DoNotOptimize(mpz_getlimbn(r, 0));
    }
    mpz_clears(p, b, e, r, nullptr);
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// ---------------------------------------------------------------------------
// The pairs, and a reporter that prints their ratios at the end.

struct Pair {
    const char* title;
    const char* ours;
    const char* reference;
    const char* referenceName;
    bool items; // operations per second instead of bytes per second
};

const Pair kPairs[] = {
    {"SHA-1", "sha1/ours_hardware", "sha1/openssl", "OpenSSL", false},
    {"SHA-1", "sha1/ours_integer", "sha1/openssl", "OpenSSL", false},
    {"AES-128-CBC encrypt", "aes128cbc_encrypt/ours_hardware", "aes128cbc_encrypt/openssl", "OpenSSL", false},
    {"AES-128-CBC encrypt", "aes128cbc_encrypt/ours_table", "aes128cbc_encrypt/openssl", "OpenSSL", false},
    {"AES-128-CBC decrypt", "aes128cbc_decrypt/ours_hardware", "aes128cbc_decrypt/openssl", "OpenSSL", false},
    {"AES-128-CBC decrypt", "aes128cbc_decrypt/ours_table", "aes128cbc_decrypt/openssl", "OpenSSL", false},
    {"Blowfish-CBC encrypt", "bfcbc_encrypt/ours", "bfcbc_encrypt/openssl", "OpenSSL", false},
    {"Blowfish-CBC decrypt", "bfcbc_decrypt/ours", "bfcbc_decrypt/openssl", "OpenSSL", false},
    {"modpow 2048-bit", "modpow2048/ours", "modpow2048/gmp", "GMP", true},
};

// "ours_hardware" of a name like "sha1/ours_hardware", "" when none.
std::string Variant(const char* name)
{
    const char* slash = std::strchr(name, '/');
    const std::string v = slash ? slash + 1 : name;
    return v == "ours" ? std::string() : v.substr(v.find('_') + 1);
}

void PrintRate(const char* title, const std::string& who, double ours, const std::string& refWho, double ref,
               bool items)
{
    const double scale = items ? 1.0 : 1e6;
    const char* unit = items ? "op/s" : "MB/s";
    std::printf("  %-22s %-15s %9.2f %s   %-20s %9.2f %s   ratio %.2f\n", title, who.c_str(), ours / scale, unit,
                refWho.c_str(), ref / scale, unit, ours / ref);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(int resultsFd) : resultsFd_(resultsFd) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The median when there are repetitions, else the single run.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single)
                continue;
            const std::string name = run.run_name.function_name;
            for (const char* counter : {"bytes_per_second", "items_per_second"}) {
                auto it = run.counters.find(counter);
                if (it != run.counters.end())
                    rates_[name] = it->second.value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char* mask = std::getenv("OPENSSL_ia32cap");
        std::printf("\nOurs against the references (OPENSSL_ia32cap=%s):\n", mask ? mask : "(unset)");
        for (const Pair& pair : kPairs) {
            auto ours = rates_.find(pair.ours);
            auto reference = rates_.find(pair.reference);
            if (ours == rates_.end() || reference == rates_.end() || reference->second <= 0)
                continue;
            const std::string variant = Variant(pair.ours);
            PrintRate(pair.title, variant.empty() ? "ours" : "ours " + variant, ours->second, pair.referenceName,
                      reference->second, pair.items);
        }
        std::fflush(stdout);
        if (resultsFd_ >= 0) {
            std::string lines;
            char line[200];
            for (const auto& rate : rates_) {
                std::snprintf(line, sizeof line, "%s %.17g\n", rate.first.c_str(), rate.second);
                lines += line;
            }
            for (size_t done = 0; done < lines.size();) {
                const ssize_t n = write(resultsFd_, lines.data() + done, lines.size() - done);
                if (n <= 0)
                    break;
                done += size_t(n);
            }
        }
    }

private:
    int resultsFd_;
    std::map<std::string, double> rates_;
};

void Register(const char* name, void (*fn)(benchmark::State&))
{
    benchmark::RegisterBenchmark(name, fn)->Repetitions(5)->ReportAggregatesOnly(true);
}

template <typename Lambda>
void Register(const char* name, Lambda fn)
{
    benchmark::RegisterBenchmark(name, fn)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Our SHA-1 and AES on one path, against libcrypto.
void RegisterSha1AndAes(bool hardware, bool integer)
{
    if (hardware && Sha1HardwareAvailable())
        Register("sha1/ours_hardware", [](benchmark::State& s) { Sha1Ours(s, true); });
    if (integer)
        Register("sha1/ours_integer", [](benchmark::State& s) { Sha1Ours(s, false); });
    Register("sha1/openssl", Sha1OpenSsl);
    if (hardware && AesHardwareAvailable())
        Register("aes128cbc_encrypt/ours_hardware",
                 [](benchmark::State& s) { CbcOurs<CIPHER_AES128, true>(s, true); });
    if (integer)
        Register("aes128cbc_encrypt/ours_table", [](benchmark::State& s) { CbcOurs<CIPHER_AES128, true>(s, false); });
    Register("aes128cbc_encrypt/openssl", [](benchmark::State& s) { CbcOpenSsl<true>(s, "AES-128-CBC", 16); });
    if (hardware && AesHardwareAvailable())
        Register("aes128cbc_decrypt/ours_hardware",
                 [](benchmark::State& s) { CbcOurs<CIPHER_AES128, false>(s, true); });
    if (integer)
        Register("aes128cbc_decrypt/ours_table",
                 [](benchmark::State& s) { CbcOurs<CIPHER_AES128, false>(s, false); });
    Register("aes128cbc_decrypt/openssl", [](benchmark::State& s) { CbcOpenSsl<false>(s, "AES-128-CBC", 16); });
}

void RegisterOthers()
{
    Register("bfcbc_encrypt/ours", [](benchmark::State& s) { CbcOurs<CIPHER_BLOWFISH, true>(s, false); });
    Register("bfcbc_encrypt/openssl", [](benchmark::State& s) { CbcOpenSsl<true>(s, "BF-CBC", 8); });
    Register("bfcbc_decrypt/ours", [](benchmark::State& s) { CbcOurs<CIPHER_BLOWFISH, false>(s, false); });
    Register("bfcbc_decrypt/openssl", [](benchmark::State& s) { CbcOpenSsl<false>(s, "BF-CBC", 8); });
    Register("modpow2048/ours", ModPowerOurs);
    Register("modpow2048/gmp", ModPowerGmp);
}

// One part of the run (or the whole run under the caller's mask).
int Measure(int argc, char** argv, const char* role)
{
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");

    const std::string part = role ? role : "";
    if (part == "hardware") {
        RegisterSha1AndAes(true, false);
    } else if (part == "software") {
        RegisterSha1AndAes(false, true);
        RegisterOthers();
    } else {
        RegisterSha1AndAes(true, true);
        RegisterOthers();
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const char* fd = std::getenv(kResultsVariable);
    RatioReporter reporter(fd ? std::atoi(fd) : -1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (legacy)
        OSSL_PROVIDER_unload(legacy);
    if (deflt)
        OSSL_PROVIDER_unload(deflt);
    return 0;
}

// Runs this program again as the child of one role; its rates go into
// rates under "role:name". Returns the child's exit code, or -1.
int RunPart(char** argv, const char* role, const char* mask, std::map<std::string, double>& rates)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        return -1;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return -1;
    }
    if (pid == 0) {
        close(fds[0]);
        char fd[16];
        std::snprintf(fd, sizeof fd, "%d", fds[1]);
        setenv(kRoleVariable, role, 1);
        setenv(kResultsVariable, fd, 1);
        if (mask)
            setenv("OPENSSL_ia32cap", mask, 1);
        else
            unsetenv("OPENSSL_ia32cap");
        execv("/proc/self/exe", argv);
        std::perror("starting the benchmark part");
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        const size_t space = line.find(' ');
        if (space != std::string::npos)
            rates[std::string(role) + ":" + line.substr(0, space)] = std::atof(line.c_str() + space + 1);
        at = end + 1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both parts, then every figure side by side.
int Drive(char** argv)
{
    std::map<std::string, double> rates;
    std::printf("=== libcrypto with its hardware paths (OPENSSL_ia32cap unset), ours on the instructions\n");
    const int hw = RunPart(argv, "hardware", nullptr, rates);
    std::printf("\n=== libcrypto without them (OPENSSL_ia32cap=%s), ours in integer code\n", kSoftwareOnly);
    const int sw = RunPart(argv, "software", kSoftwareOnly, rates);
    if (hw != 0 || sw != 0)
        return 1;

    std::printf("\nAll figures (%ld processors online; AES instructions: %s, SHA instructions: %s):\n",
                sysconf(_SC_NPROCESSORS_ONLN), AesHardwareAvailable() ? "yes" : "no",
                Sha1HardwareAvailable() ? "yes" : "no");
    struct Row {
        const char* title;
        const char* prefix;
        const char* ourPaths[2]; // hardware, integer
    };
    const Row rows[] = {
        {"SHA-1", "sha1/", {"ours_hardware", "ours_integer"}},
        {"AES-128-CBC encrypt", "aes128cbc_encrypt/", {"ours_hardware", "ours_table"}},
        {"AES-128-CBC decrypt", "aes128cbc_decrypt/", {"ours_hardware", "ours_table"}},
    };
    auto find = [&](const std::string& key) {
        auto it = rates.find(key);
        return it == rates.end() ? 0.0 : it->second;
    };
    for (const Row& row : rows) {
        const std::string p = row.prefix;
        const double refHw = find("hardware:" + p + "openssl"), refSw = find("software:" + p + "openssl");
        const double oursHw = find("hardware:" + p + row.ourPaths[0]);
        const double oursInt = find("software:" + p + row.ourPaths[1]);
        const std::string hwName = std::string("ours ") + Variant(row.ourPaths[0]).c_str();
        const std::string intName = std::string("ours ") + Variant(row.ourPaths[1]).c_str();
        if (oursHw > 0 && refHw > 0)
            PrintRate(row.title, hwName, oursHw, "libcrypto hardware", refHw, false);
        if (oursInt > 0 && refSw > 0)
            PrintRate(row.title, intName, oursInt, "libcrypto software", refSw, false);
        if (oursInt > 0 && refHw > 0)
            PrintRate(row.title, intName, oursInt, "libcrypto hardware", refHw, false);
        if (oursHw > 0 && refSw > 0)
            PrintRate(row.title, hwName, oursHw, "libcrypto software", refSw, false);
    }
    for (const Pair& pair : kPairs) {
        if (!Variant(pair.ours).empty())
            continue;
        const double ours = find(std::string("software:") + pair.ours);
        const double ref = find(std::string("software:") + pair.reference);
        if (ours > 0 && ref > 0)
            PrintRate(pair.title, "ours", ours, pair.referenceName, ref, pair.items);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* role = std::getenv(kRoleVariable);
    if (!role && !std::getenv("OPENSSL_ia32cap"))
        return Drive(argv);
    return Measure(argc, argv, role);
}
