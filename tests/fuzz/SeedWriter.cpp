// Writes a fuzz target's seed inputs, one file each, into a fresh corpus folder, so that
// libFuzzer starts from the frames the target knows rather than from nothing.
//
//   fuzz_<target>_seeds DIR

#include "FuzzSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code error;
    // libFuzzer adds what it finds to the folder: every run starts from the seeds alone.
    std::filesystem::remove_all(dir, error);
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    const std::vector<FuzzInput> seeds = fuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream file(dir / ("seed-" + std::to_string(i)), std::ios::binary);
        file.write(reinterpret_cast<const char *>(seeds[i].data()), std::streamsize(seeds[i].size()));
        if (!file) {
            std::fprintf(stderr, "cannot write seed %zu\n", i);
            return 1;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), argv[1]);
    return seeds.empty() ? 1 : 0;
}
