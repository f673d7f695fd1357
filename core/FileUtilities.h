#pragma once
// Small C-stream and file helpers: byte swapping for files written in the
// other byte order, 64-bit positions, opening by wide name, temporary file
// names, and a null-safe case-insensitive comparison.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace Kve
{

/// Byte-order codes of `fread_swapped` and `fwrite_swapped`.
enum ByteOrderCode : int
{
    ByteOrderSwapped = 0, // the file's order differs from this machine's
    ByteOrderNative = 1,
};

/// Reverses the bytes of each of `count` items of `itemSize` bytes in place;
/// nothing for items below 2 bytes.
void SwapBytes(void* address, std::size_t itemSize, std::size_t count);

/// code 0: `fread`, then each item read is byte-swapped; code 1: plain
/// `fread`; any other code reads nothing. Returns the items read.
std::size_t fread_swapped(void* buffer, std::size_t itemSize, std::size_t count, std::FILE* stream,
                          int byteOrder);
/// code 0: writes a byte-swapped copy (the data stays as it is); code 1:
/// plain `fwrite`; any other code writes nothing. Returns the items written.
std::size_t fwrite_swapped(const void* data, std::size_t itemSize, std::size_t count, std::FILE* stream,
                           int byteOrder);

/// 0 on success, as `fseek`.
int fseek64(std::FILE* stream, std::int64_t offset, int origin);
std::int64_t ftell64(std::FILE* stream);

/// Opens the file with an `fopen` mode such as "rb"; null on failure.
std::FILE* wfopen(const std::filesystem::path& fileName, const char* mode);

/// A copy of the value of the first of "JYXTMP", "TEMP", "TMPDIR", "TMP"
/// that is set; null when none is.
std::unique_ptr<char[]> TempVariableName();

/// Creates a new, empty file named `prefix` and a unique suffix in the
/// temporary folder (the first of the variables above that is set and not
/// empty, else the system's) and returns its name; empty when no file could
/// be created. The file is created here, so no other process can take the
/// name between choosing and opening it.
std::string MakeTempFileName(const std::string& prefix);

/// -1 when `a` is null, else 1 when `b` is null, else the case-insensitive
/// comparison of the two.
int stricmp_null(const char* a, const char* b);

enum class WholeFileRead
{
    Read,
    CannotOpen, // missing, not a regular file, or refused
    Failed,     // opened, but reading broke off
};

/// Reads a whole regular file into `bytes`. Anything else (a folder, a FIFO,
/// a device) counts as not openable: opening or reading it to its end could
/// wait for ever.
WholeFileRead ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

} // namespace Kve
