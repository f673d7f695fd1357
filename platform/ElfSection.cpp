/*
 * Walks the section header table of an ELF file and copies out the bytes of the section with the
 * wanted name. ReadElfSection checks the identification bytes and picks the 64- or 32-bit header
 * types, and Find does the same walk for either. File reads go through ReadAt, which checks them
 * against the size taken at the start. Every failure ends as nullopt, without a reason.
 */
#include "platform/ElfSection.h"

#include <elf.h>

#include <cstring>
#include <fstream>

namespace Kve::Platform
{
namespace
{

bool ReadAt(std::ifstream& in, std::uint64_t offset, void* out, std::size_t size, std::uint64_t fileSize)
{
    // Subtracting after the first test cannot wrap, as offset + size could. In a file of 100
    // bytes, offset 90 with size 20 fails because 20 > 10.
    if (offset > fileSize || size > fileSize - offset)
        return false;
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in.read(static_cast<char*>(out), static_cast<std::streamsize>(size)));
}

struct Section
{
    std::uint32_t nameOffset;
    std::uint64_t offset;
    std::uint64_t size;
};

template <typename Ehdr, typename Shdr>
std::optional<std::vector<char>> Find(std::ifstream& in, std::uint64_t fileSize, const std::string& name)
{
    Ehdr eh;
    if (!ReadAt(in, 0, &eh, sizeof eh, fileSize) || eh.e_shentsize != sizeof(Shdr) || eh.e_shnum == 0 ||
        eh.e_shstrndx >= eh.e_shnum)
        return std::nullopt;
    std::vector<Section> sections;
    for (unsigned i = 0; i < eh.e_shnum; ++i)
    {
        Shdr sh;
        if (!ReadAt(in, eh.e_shoff + std::uint64_t(i) * sizeof(Shdr), &sh, sizeof sh, fileSize))
            return std::nullopt;
        // A SHT_NOBITS section occupies no bytes in the file, so it counts as empty here whatever
        // size its header gives.
        sections.push_back({sh.sh_name, sh.sh_type == SHT_NOBITS ? 0 : std::uint64_t(sh.sh_offset),
                            sh.sh_type == SHT_NOBITS ? 0 : std::uint64_t(sh.sh_size)});
    }
    const Section& strings = sections[eh.e_shstrndx];
    // Caps the allocation at 16 MiB before memory is taken on the word of the header.
    if (strings.size > (1u << 24))
        return std::nullopt;
    // The extra zero byte ends the last name even when the table lacks its terminator, so the
    // comparison below stays inside the buffer.
    std::vector<char> names(strings.size + 1, 0);
    if (!ReadAt(in, strings.offset, names.data(), strings.size, fileSize))
        return std::nullopt;
    for (const Section& s : sections)
    {
        if (s.nameOffset >= strings.size || name != names.data() + s.nameOffset)
            continue;
        if (s.size > (1u << 24))
            return std::nullopt;
        std::vector<char> data(s.size);
        if (!ReadAt(in, s.offset, data.data(), data.size(), fileSize))
            return std::nullopt;
        return data;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<char>> ReadElfSection(const std::filesystem::path& file, const std::string& name)
{
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(file, ec);
    if (ec)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    unsigned char ident[EI_NIDENT];
    if (!ReadAt(in, 0, ident, sizeof ident, fileSize) || std::memcmp(ident, ELFMAG, SELFMAG) != 0 ||
        ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    if (ident[EI_CLASS] == ELFCLASS64)
        return Find<Elf64_Ehdr, Elf64_Shdr>(in, fileSize, name);
    if (ident[EI_CLASS] == ELFCLASS32)
        return Find<Elf32_Ehdr, Elf32_Shdr>(in, fileSize, name);
    return std::nullopt;
}

std::filesystem::path RunningProgramPath()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

} // namespace Kve::Platform
