/*
 * Reads the leading bytes of a grid file for a header decoder and checks whether the file holds
 * enough of them.
 */
#include "geodesy/shifts/grid_data_loader.h"

#include <fstream>

namespace Kve::geo2
{

bool read_file_head(const std::string& path, std::vector<unsigned char>& out, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        throw file_open_error(path);
    in.seekg(0, std::ios::end);
    const auto length = static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0, std::ios::beg);
    // A shorter file shrinks the buffer and gives false; only a failed open or read throws.
    out.resize(std::min(length, n));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (in.fail())
        throw file_read_error(path);
    return length >= n;
}

} // namespace Kve::geo2
