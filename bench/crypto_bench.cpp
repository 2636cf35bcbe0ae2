// Throughput of our SHA-1, AES-128-CBC, Blowfish-CBC and 2048-bit modular
// power beside OpenSSL's libcrypto and GMP, in one run. Each pair is
// measured on the same buffers; the end of the run prints one line per pair
// with both speeds (medians of the repetitions) and ours / reference.
//
// OpenSSL's hardware paths are switched off so that integer code meets
// integer code: unless OPENSSL_ia32cap is set already, the program sets it
// to kSoftwareOnly and starts itself again (libcrypto reads the variable
// when it is loaded). The mask clears, in the first capability word, AES-NI
// (bit 57), AVX (60), SSSE3 (41, which also gates the SIMD SHA-1 and the
// vector-permute AES) and PCLMULQDQ (33); in the extended word, SHA (bit 29)
// and AVX2 (bit 5). Set OPENSSL_ia32cap yourself to measure something else.
//
//   build/host-gcc/bench/crypto_bench [Google Benchmark options]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <gmp.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include "security/cipher/bignum.h"
#include "security/cipher/cipherengine.h"
#include "security/cipher/dh.h"
#include "security/cipher/sha1.h"

namespace {

const char kSoftwareOnly[] = "~0x1200020200000000:~0x20000020";
const size_t kBufferSize = 64 * 1024;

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

void Sha1Ours(benchmark::State& state)
{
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
void CbcOurs(benchmark::State& state)
{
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
    {"SHA-1", "sha1/ours", "sha1/openssl", "OpenSSL", false},
    {"AES-128-CBC encrypt", "aes128cbc_encrypt/ours", "aes128cbc_encrypt/openssl", "OpenSSL", false},
    {"AES-128-CBC decrypt", "aes128cbc_decrypt/ours", "aes128cbc_decrypt/openssl", "OpenSSL", false},
    {"Blowfish-CBC encrypt", "bfcbc_encrypt/ours", "bfcbc_encrypt/openssl", "OpenSSL", false},
    {"Blowfish-CBC decrypt", "bfcbc_decrypt/ours", "bfcbc_decrypt/openssl", "OpenSSL", false},
    {"modpow 2048-bit", "modpow2048/ours", "modpow2048/gmp", "GMP", true},
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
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
            const double scale = pair.items ? 1.0 : 1e6;
            const char* unit = pair.items ? "op/s" : "MB/s";
            std::printf("  %-22s ours %9.2f %s   %-7s %9.2f %s   ratio %.2f\n", pair.title,
                        ours->second / scale, unit, pair.referenceName, reference->second / scale, unit,
                        ours->second / reference->second);
        }
        std::fflush(stdout);
    }

private:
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

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("OPENSSL_ia32cap")) {
        setenv("OPENSSL_ia32cap", kSoftwareOnly, 1);
        execv("/proc/self/exe", argv);
        std::perror("restarting with OPENSSL_ia32cap set");
        return 1;
    }
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");

    Register("sha1/ours", Sha1Ours);
    Register("sha1/openssl", Sha1OpenSsl);
    Register("aes128cbc_encrypt/ours", CbcOurs<CIPHER_AES128, true>);
    Register("aes128cbc_encrypt/openssl",
             [](benchmark::State& s) { CbcOpenSsl<true>(s, "AES-128-CBC", 16); });
    Register("aes128cbc_decrypt/ours", CbcOurs<CIPHER_AES128, false>);
    Register("aes128cbc_decrypt/openssl",
             [](benchmark::State& s) { CbcOpenSsl<false>(s, "AES-128-CBC", 16); });
    Register("bfcbc_encrypt/ours", CbcOurs<CIPHER_BLOWFISH, true>);
    Register("bfcbc_encrypt/openssl", [](benchmark::State& s) { CbcOpenSsl<true>(s, "BF-CBC", 8); });
    Register("bfcbc_decrypt/ours", CbcOurs<CIPHER_BLOWFISH, false>);
    Register("bfcbc_decrypt/openssl", [](benchmark::State& s) { CbcOpenSsl<false>(s, "BF-CBC", 8); });
    Register("modpow2048/ours", ModPowerOurs);
    Register("modpow2048/gmp", ModPowerGmp);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (legacy)
        OSSL_PROVIDER_unload(legacy);
    if (deflt)
        OSSL_PROVIDER_unload(deflt);
    return 0;
}
