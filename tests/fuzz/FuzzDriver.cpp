// Runs a fuzz target without libFuzzer (GCC has none): the target's seeds, their truncated
// and bit-flipped variants, then pseudo-random mutations of them from a fixed seed, so that
// a failing input is found again by the same command line. A failure names the seed, the
// input's number and its bytes.
//
//   fuzz_<target> [--runs N] [--seed S] [file ...]
// With files, each file's bytes are one input and nothing else runs (a crash reproducer).

#include "FuzzSupport.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

// The sanitizer runtime defines it only when the program is built with a sanitizer; the
// compiler ships the header either way, so its presence says nothing. Weak, it is null
// in a plain build, and the driver then relies on its signal handlers alone.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

constexpr std::size_t MAX_INPUT = 300;

// Written before each input, printed only when the process dies on it.
char g_current[64 + 3 * MAX_INPUT] = "";

void printCurrent()
{
    const ssize_t written = write(STDERR_FILENO, g_current, std::strlen(g_current));
    (void)written;
}

void onFatalSignal(int signal)
{
    printCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void describe(unsigned seed, long index, const FuzzInput &input)
{
    int at = std::snprintf(g_current, sizeof g_current, "failing input: seed %u, input %ld, bytes:", seed, index);
    for (std::uint8_t byte : input) {
        if (at >= int(sizeof g_current) - 5)
            break;
        at += std::snprintf(g_current + at, sizeof g_current - std::size_t(at), " %02x", byte);
    }
    std::snprintf(g_current + at, sizeof g_current - std::size_t(at), "\n");
}

class Mutator
{
public:
    explicit Mutator(unsigned seed) : m_random(seed) {}

    FuzzInput mutate(const std::vector<FuzzInput> &pool)
    {
        FuzzInput input = pool[pick(pool.size())];
        const int steps = 1 + int(pick(6));
        for (int i = 0; i < steps; ++i)
            step(input, pool);
        if (input.size() > MAX_INPUT)
            input.resize(MAX_INPUT);
        return input;
    }

private:
    std::size_t pick(std::size_t bound) { return bound == 0 ? 0 : std::size_t(m_random() % bound); }

    void step(FuzzInput &input, const std::vector<FuzzInput> &pool)
    {
        // Values the frame format gives meaning to: markers and length boundaries.
        static constexpr std::uint8_t interesting[] = {0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xA3, 0x7F,
                                                       0x80, 0xFF, 53,   54,   55,   56,   116,  117,  118};
        switch (pick(7)) {
        case 0: // flip a bit
            if (!input.empty())
                input[pick(input.size())] ^= std::uint8_t(1u << pick(8));
            break;
        case 1: // any byte value
            if (!input.empty())
                input[pick(input.size())] = std::uint8_t(m_random());
            break;
        case 2: // a meaningful value
            if (!input.empty())
                input[pick(input.size())] = interesting[pick(sizeof interesting)];
            break;
        case 3: // insert a byte
            input.insert(input.begin() + std::ptrdiff_t(pick(input.size() + 1)), std::uint8_t(m_random()));
            break;
        case 4: // drop a run of bytes
            if (!input.empty()) {
                const std::size_t from = pick(input.size());
                const std::size_t count = 1 + pick(std::min<std::size_t>(8, input.size() - from));
                input.erase(input.begin() + std::ptrdiff_t(from), input.begin() + std::ptrdiff_t(from + count));
            }
            break;
        case 5: // cut the tail
            input.resize(pick(input.size() + 1));
            break;
        default: { // splice in a run of another input
            const FuzzInput &other = pool[pick(pool.size())];
            if (other.empty())
                break;
            const std::size_t from = pick(other.size());
            const std::size_t count = 1 + pick(other.size() - from);
            input.insert(input.begin() + std::ptrdiff_t(pick(input.size() + 1)), other.begin() + std::ptrdiff_t(from),
                         other.begin() + std::ptrdiff_t(from + count));
            break;
        }
        }
    }

    std::mt19937 m_random;
};

std::vector<FuzzInput> seedVariants(const std::vector<FuzzInput> &seeds)
{
    std::vector<FuzzInput> inputs;
    for (const FuzzInput &seed : seeds) {
        inputs.push_back(seed);
        for (std::size_t cut = 0; cut < seed.size(); ++cut)
            inputs.emplace_back(seed.begin(), seed.begin() + std::ptrdiff_t(cut));
        for (std::size_t at = 0; at < seed.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                FuzzInput flipped = seed;
                flipped[at] ^= std::uint8_t(1u << bit);
                inputs.push_back(std::move(flipped));
            }
        }
    }
    return inputs;
}

void run(unsigned seed, long index, const FuzzInput &input)
{
    describe(seed, index, input);
    // An input of its own heap block, so that a read past its end is caught.
    auto *bytes = new std::uint8_t[input.size() + (input.empty() ? 1 : 0)];
    if (!input.empty())
        std::memcpy(bytes, input.data(), input.size());
    LLVMFuzzerTestOneInput(bytes, input.size());
    delete[] bytes;
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 20000;
    unsigned seed = 20261214;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else
            files.push_back(arg);
    }

    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(printCurrent);
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);

    if (!files.empty()) {
        long index = 0;
        for (const std::string &file : files) {
            std::ifstream in(file, std::ios::binary);
            const FuzzInput input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            run(seed, index++, input);
        }
        std::printf("ran %ld file inputs\n", index);
        return 0;
    }

    const std::vector<FuzzInput> seeds = fuzzSeeds();
    const std::vector<FuzzInput> variants = seedVariants(seeds);
    long index = 0;
    for (const FuzzInput &input : variants)
        run(seed, index++, input);
    Mutator mutator(seed);
    for (long i = 0; i < runs; ++i)
        run(seed, index++, mutator.mutate(seeds));
    std::printf("ran %ld inputs (%zu seeds, %zu seed variants, %ld mutations, seed %u)\n", index, seeds.size(),
                variants.size(), runs, seed);
    return 0;
}
