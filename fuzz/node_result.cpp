// The controller's node result record: the input is one item of a node
// block as the live results buffer holds it. A record that was read must
// write and read again to the same fields.

#include "layout/ControllerNodeResult.h"

#include <cstring>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader is given exactly the bytes there are: a copy, so that a
    // read past the input is seen by the sanitizer.
    const std::vector<std::uint8_t> record(data, data + size);
    ControllerNodeResult result;
    if (!ReadControllerNodeResult(record.data(), record.size(), result))
        return 0;
    std::uint8_t written[kControllerNodeResultSize];
    WriteControllerNodeResult(result, written);
    ControllerNodeResult again;
    if (!ReadControllerNodeResult(written, sizeof written, again))
        throw std::logic_error("a written node result does not read");
    std::uint8_t rewritten[kControllerNodeResultSize];
    WriteControllerNodeResult(again, rewritten);
    if (std::memcmp(written, rewritten, sizeof written) != 0)
        throw std::logic_error("a node result changes when written and read again");
    return 0;
}
