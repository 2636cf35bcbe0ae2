// The input tree of the container benchmarks: 40% text files, 40% random
// files, the rest small files of either kind in 40 folders, always the same
// bytes for the same total. add(relative path, bytes) writes each file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

// Text of words in lines; some variety so that zlib has work to do.
inline std::string BenchText(size_t n, std::mt19937& rng)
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

inline std::string BenchRandom(size_t n, std::mt19937& rng)
{
    std::string s(n, 0);
    for (size_t i = 0; i + 4 <= n; i += 4) {
        const uint32_t w = rng();
        std::memcpy(&s[i], &w, 4);
    }
    return s;
}

template <class Add>
void GenerateBenchInput(uint64_t total, Add add)
{
    std::mt19937 rng(12345);
    const uint64_t text = total * 40 / 100, random = total * 40 / 100, small = total - text - random;
    for (uint64_t done = 0, i = 0; done < text; ++i) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(4 << 20, text - done));
        add("text/doc" + std::to_string(i) + ".txt", BenchText(n, rng));
        done += n;
    }
    for (uint64_t done = 0, i = 0; done < random; ++i) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(5 << 20, random - done));
        add("media/clip" + std::to_string(i) + ".bin", BenchRandom(n, rng));
        done += n;
    }
    for (uint64_t done = 0, i = 0; done < small; ++i) {
        const size_t n = 512 + rng() % 7000;
        const std::string rel = "small/" + std::to_string(i % 40) + "/f" + std::to_string(i) +
                                (i % 3 ? ".txt" : ".dat");
        add(rel, i % 3 ? BenchText(n, rng) : BenchRandom(n, rng));
        done += n;
    }
}
