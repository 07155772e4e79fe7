// libFuzzer entry (clang with -fsanitize=fuzzer); see tests/fuzz/README.md.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnel::fuzz::FuzzOne(data, size);
    return 0;
}
