// CAD Bfz object files: the object stream read from memory as a group and
// as a single primitive, and the file form (bare or inside a tagged file)
// read from a path. Only the readers' own errors may escape a read.

#include "cad/bfz/BfzErrors.h"
#include "cad/bfz/CadBfzReader.h"
#include "cad/bfz/MemoryStream.h"
#include "cad/model/Objects.h"
#include "core/BufferReadError.h"
#include "fuzz/FuzzInput.h"

#include <cstring>
#include <string_view>

namespace bfz = Kve::bfz;

namespace
{

template <typename Read>
void OwnErrorsOnly(Read read)
{
    try
    {
        read();
    }
    catch (const bfz::read_error&)
    {
    }
    catch (const Kve::end_of_buffer_read_error&)
    {
    }
    catch (const std::logic_error&) // spline rules, the edge list's length
    {
    }
    catch (const std::runtime_error& e)
    {
        if (std::strstr(e.what(), "bfz::read_line: missing vertex attributes") == nullptr)
            throw;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    OwnErrorsOnly([&] {
        bfz::memory_istream in(bytes);
        Kve::cad::group g(in, 0, 0);
    });
    OwnErrorsOnly([&] {
        bfz::memory_istream in(bytes);
        (void)bfz::read_primitive(in);
    });
    const KveFuzz::MemoryFile file(data, size);
    OwnErrorsOnly([&] { Kve::cad::group g(file.Path()); });
    return 0;
}
