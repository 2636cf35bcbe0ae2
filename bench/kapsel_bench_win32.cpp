// Packing and unpacking a folder of about 100 MB through Kapsel.dll (the
// container object, with the registered Cipher, Shredder and Groundwork
// behind it), once with the block layer's work on the calling thread alone
// and once with a worker a core, and the speeds of both in MB/s of input.
//
// The input is of the kind container_bench makes: text files, random data
// and many small files. The worker count reaches the library through
// VX_CONTAINER_WORKERS, which the block layer reads when it opens.
//
//   scripts/wine-run.sh build/win32/bench/kapsel_bench.exe [megabytes, default 100]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/benchinput.h"
#include "common/clients.h"
#include "common/filetools.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    const size_t slash = path.rfind('/');
    CreatePath(CTextBuf(path.substr(0, slash + 1).c_str()));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// 40% text, 40% random, the rest small files; the bytes written.
uint64_t Generate(const std::string& root, uint64_t total)
{
    uint64_t bytes = 0;
    GenerateBenchInput(total, [&](const std::string& rel, const std::string& data) {
        if (!WriteBytes(root + rel, data)) {
            std::fprintf(stderr, "cannot write %s\n", (root + rel).c_str());
            std::exit(1);
        }
        bytes += data.size();
    });
    return bytes;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main(int argc, char** argv)
{
    const uint64_t megabytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100;
    char temp[MAX_PATH] = {0};
    GetTempPathA(sizeof temp, temp);
    std::string scratch = std::string(temp) + "kapsel_bench_" + std::to_string(GetCurrentProcessId());
    std::replace(scratch.begin(), scratch.end(), '\\', '/');
    scratch += "/";
    const std::string source = scratch + "source/";
    std::printf("generating %llu MB under %s\n", static_cast<unsigned long long>(megabytes),
                scratch.c_str());
    const uint64_t bytes = Generate(source, megabytes << 20);
    const double mb = static_cast<double>(bytes) / (1 << 20);

    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int status = 0;
    {
        ClientBlock block;
        std::memset(&block, 0, sizeof block);
        block.m_pszCaption = "kapsel bench";
        CKapselClient kapsel;
        if (kapsel.Create(&block) != 1) {
            std::fprintf(stderr, "Kapsel.dll cannot be had: are the modules registered?\n");
            CoUninitialize();
            return 1;
        }
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        double pack[2] = {0, 0}, unpack[2] = {0, 0};
        const unsigned counts[2] = {1, cores};
        for (int i = 0; i < 2 && status == 0; ++i) {
            const std::string setting = "VX_CONTAINER_WORKERS=" + std::to_string(counts[i]);
            _putenv(setting.c_str());
            const std::string container = scratch + "bench" + std::to_string(i) + ".vxp";
            const std::string out = scratch + "out" + std::to_string(i) + "/";
            auto t0 = Clock::now();
            uint32_t rc = kapsel.CreateContainer(container.c_str(), "bench password",
                                                 source.c_str(), 0, nullptr, nullptr);
            auto t1 = Clock::now();
            if (rc) {
                std::fprintf(stderr, "pack with %u workers: %u\n", counts[i], rc);
                status = 1;
                break;
            }
            pack[i] = mb / Seconds(t0, t1);
            t0 = Clock::now();
            rc = kapsel.Extract(container.c_str(), "bench password", out.c_str(), nullptr, nullptr);
            t1 = Clock::now();
            if (rc) {
                std::fprintf(stderr, "unpack with %u workers: %u\n", counts[i], rc);
                status = 1;
                break;
            }
            unpack[i] = mb / Seconds(t0, t1);
        }
        if (status == 0) {
            std::printf("Kapsel.dll, %.1f MB, %u cores\n", mb, cores);
            std::printf("pack     1 worker %7.2f MB/s   %u workers %7.2f MB/s   ratio %.2f\n", pack[0],
                        cores, pack[1], pack[1] / pack[0]);
            std::printf("unpack   1 worker %7.2f MB/s   %u workers %7.2f MB/s   ratio %.2f\n",
                        unpack[0], cores, unpack[1], unpack[1] / unpack[0]);
        }
        kapsel.Release();
    }
    CoUninitialize();
    DeleteFolderTree(CTextBuf(scratch.c_str()));
    return status;
}
