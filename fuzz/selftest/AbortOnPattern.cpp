// A target that crashes on one byte pattern: its replay must fail, which
// proves a regression input cannot pass the test run silently.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.find("FUZZ-CRASH") != std::string_view::npos)
        std::abort();
    return 0;
}
