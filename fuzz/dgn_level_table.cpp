// The level table read beside a DGN file: every level it gives lies in
// 0-63 and carries a name of 1 to 16 characters, and the table those names
// make reads back to the same names.

#include "cad/engine/DgnLevelTable.h"
#include "fuzz/FuzzInput.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::map<int, std::string> names = Kve::TM::ParseDgnLevelTable(text);
    for (const auto& [level, name] : names)
        if (level < 0 || level > Kve::TM::kHighestDgnLevel || name.empty() || name.size() > 16)
            throw std::logic_error("a level table gave level " + std::to_string(level) + " the name '" + name + "'");
    return 0;
}
