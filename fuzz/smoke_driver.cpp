// A stand-in for libFuzzer's main where clang's libFuzzer is not used: it
// replays every seed, then a fixed series of mutations of them, the same on
// every run, so the suite can run each target for a few seconds and a
// failure replays exactly.
//
//   fuzz_NAME [-runs=N] [-seed=S] [-max_len=L] FILE_OR_FOLDER...
//
// The flags mean what they mean to libFuzzer (others are ignored); -runs
// counts the mutations after the seeds. A file given alone replays it once.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Settings {
    long runs = 0;
    std::uint64_t seed = 1;
    std::size_t maxLength = 4096;
    std::vector<std::filesystem::path> inputs;
};

bool numberFlag(std::string_view arg, std::string_view name, long long& value) {
    if (arg.substr(0, name.size()) != name) return false;
    value = std::atoll(std::string(arg.substr(name.size())).c_str());
    return true;
}

Settings readArguments(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        long long value = 0;
        if (numberFlag(arg, "-runs=", value)) settings.runs = long(std::max(value, 0LL));
        else if (numberFlag(arg, "-seed=", value)) settings.seed = std::uint64_t(value);
        else if (numberFlag(arg, "-max_len=", value)) settings.maxLength = std::size_t(std::max(value, 1LL));
        else if (!arg.empty() && arg[0] == '-') continue;  // a libFuzzer flag this driver has no use for
        else settings.inputs.emplace_back(arg);
    }
    return settings;
}

Bytes readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> readSeeds(const std::vector<std::filesystem::path>& inputs) {
    std::vector<Bytes> seeds;
    for (const auto& input : inputs) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(input)) {
            for (const auto& entry : std::filesystem::directory_iterator(input))
                if (entry.is_regular_file()) files.push_back(entry.path());
            std::sort(files.begin(), files.end());  // the same order on every machine
        } else {
            files.push_back(input);
        }
        for (const auto& file : files) seeds.push_back(readFile(file));
    }
    return seeds;
}

// splitmix64: small, and the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % n); }

private:
    std::uint64_t state_;
};

// Bytes that mean something to the parsers: separators, signs, markup, and
// the edges of signed and unsigned bytes.
constexpr std::array<std::uint8_t, 20> kTelling = {0, 1, 0x7F, 0x80, 0xFF, '\n', '\r', ' ', ',', '<', '>', '"',
                                                   '-', '+', '#', '=', '&', '/', '9', 0xC3};

void mutateOnce(Bytes& bytes, const std::vector<Bytes>& seeds, Random& random) {
    const std::size_t at = random.below(bytes.size() + 1);
    switch (random.below(8)) {
        case 0:  // flip a bit
            if (!bytes.empty()) bytes[random.below(bytes.size())] ^= std::uint8_t(1u << random.below(8));
            break;
        case 1:  // a telling byte in place
            if (!bytes.empty()) bytes[random.below(bytes.size())] = kTelling[random.below(kTelling.size())];
            break;
        case 2:  // insert a few random bytes
            for (std::size_t n = 1 + random.below(4); n > 0; --n)
                bytes.insert(bytes.begin() + std::ptrdiff_t(at), std::uint8_t(random.next()));
            break;
        case 3:  // insert a telling byte
            bytes.insert(bytes.begin() + std::ptrdiff_t(at), kTelling[random.below(kTelling.size())]);
            break;
        case 4: {  // erase a run
            const std::size_t n = std::min(bytes.size() - std::min(at, bytes.size()), 1 + random.below(16));
            bytes.erase(bytes.begin() + std::ptrdiff_t(std::min(at, bytes.size())),
                        bytes.begin() + std::ptrdiff_t(std::min(at, bytes.size()) + n));
            break;
        }
        case 5: {  // repeat a run
            if (bytes.empty()) break;
            const std::size_t from = random.below(bytes.size());
            const std::size_t n = std::min(bytes.size() - from, 1 + random.below(32));
            const Bytes run(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + n));
            bytes.insert(bytes.begin() + std::ptrdiff_t(at), run.begin(), run.end());
            break;
        }
        case 6: {  // splice in part of another seed
            if (seeds.empty()) break;
            const Bytes& other = seeds[random.below(seeds.size())];
            if (other.empty()) break;
            const std::size_t from = random.below(other.size());
            const std::size_t n = std::min(other.size() - from, 1 + random.below(64));
            bytes.insert(bytes.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(from),
                         other.begin() + std::ptrdiff_t(from + n));
            break;
        }
        default:  // cut short
            bytes.resize(std::min(bytes.size(), at));
            break;
    }
}

void run(const Bytes& bytes) {
    // A copy of its own size, so a read past the input is a read past the buffer.
    const Bytes input(bytes);
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = readArguments(argc, argv);
    std::vector<Bytes> seeds = readSeeds(settings.inputs);
    for (const Bytes& seed : seeds) run(seed);
    const std::size_t replayed = seeds.size();
    if (seeds.empty()) seeds.emplace_back();

    Random random(settings.seed);
    for (long i = 0; i < settings.runs; ++i) {
        Bytes bytes = seeds[random.below(seeds.size())];
        for (std::size_t n = 1 + random.below(4); n > 0; --n) mutateOnce(bytes, seeds, random);
        if (bytes.size() > settings.maxLength) bytes.resize(settings.maxLength);
        run(bytes);
    }
    std::printf("%s: %zu inputs and %ld mutations, no failure\n", argv[0], replayed, settings.runs);
    return 0;
}
