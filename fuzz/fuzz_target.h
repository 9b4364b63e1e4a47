// What every fuzz target is: one function that takes any bytes and must
// neither crash, hang, leak nor break its own promises on them. libFuzzer
// calls it with inputs it grows from the seed corpus; without libFuzzer the
// smoke driver calls it with the seeds and a fixed series of mutations.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace zr::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise is a crash, so the fuzzer keeps the input that shows it.
[[noreturn]] inline void broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: promise broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace zr::fuzz

#define ZR_FUZZ_CHECK(condition) \
    ((condition) ? void() : ::zr::fuzz::broken(#condition, __FILE__, __LINE__))
