#pragma once
// Reading a list whose count comes from the file: the list grows only as the
// archive really delivers elements, so a false count cannot make us allocate
// more than the data holds (the archive throws when the bytes run out).

#include "core/IArchive.h"
#include "core/LittleEndian.h"
#include "core/ByteVectorArchive.h"
#include "pointdata/ywd2/SpareList.h"

#include <cstdlib>
#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <cstdint>
#include <string>
#include <vector>

namespace Kve::YWD2
{

// A negative count is damage: the record is refused as unreadable (code 7)
// with a text that says so, not with the bare tag of a version refusal.
[[noreturn]] inline void ReportNegativeCount(IArchive& ar, std::int64_t n, const char* tag)
{
    ar.ReportError(7, std::string(tag) + ": negative count " + std::to_string(n));
    std::abort(); // ReportError throws; the compiler cannot see through the virtual call
}

template <typename T, typename ReadOne>
void ReadCounted(IArchive& ar, std::int64_t n, std::vector<T>& out, ReadOne readOne,
                 const char* tag)
{
    if (n < 0)
        ReportNegativeCount(ar, n, tag);
    std::vector<T> items;
    items.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, 4096)));
    for (std::int64_t i = 0; i < n; ++i)
    {
        T item{};
        readOne(ar, item);
        items.push_back(std::move(item));
    }
    out = std::move(items);
}

// The archive as one that reads a payload in memory, or null. The class is
// final, so its type alone tells: a dynamic_cast walks the class hierarchy
// at a cost that showed in reading each ping.
inline ByteVectorArchive* InMemory(IArchive& ar)
{
    static_assert(std::is_final_v<ByteVectorArchive>);
    return typeid(ar) == typeid(ByteVectorArchive) ? static_cast<ByteVectorArchive*>(&ar)
                                                   : nullptr;
}

// The next n bytes of the archive: in place where the archive reads a
// payload in memory, else copied into the scratch buffer.
inline const char* ReadBlock(IArchive& ar, std::size_t n, std::vector<char>& scratch)
{
    if (auto* direct = InMemory(ar))
        return direct->Consume(n);
    scratch.resize(n);
    ar.ReadBytes(scratch.data(), n);
    return scratch.data();
}

// The next n bytes in place when `direct` (the archive, if it reads a
// payload in memory) holds them all; else null with nothing consumed, for
// the caller to read them one by one as a damaged record has always been
// read (each field up to the damage taken).
inline const char* ConsumeWhole(ByteVectorArchive* direct, std::size_t n)
{
    if (!direct)
        return nullptr;
    try
    {
        return direct->Consume(n);
    }
    catch (const IArchiveException&)
    {
        return nullptr;
    }
}

// A list of fixed-size records whose count comes from the file, read in
// blocks of at most 256 records: one archive read per block instead of one
// per field, and never more memory than the data delivers. The list keeps
// its storage from the last read (a ping object read over and over); when
// the data runs out it is left empty.
template <typename T, typename Parse>
void ReadFixedRecords(IArchive& ar, std::int64_t n, std::size_t recordSize, std::vector<T>& out,
                      Parse parse, const char* tag)
{
    if (n < 0)
        ReportNegativeCount(ar, n, tag);
    constexpr std::int64_t kBlock = 256;
    thread_local std::vector<char> scratch;
    try
    {
        // A payload in memory shows at once whether it holds the records,
        // which are then parsed in one pass.
        if (auto* direct = InMemory(ar))
        {
            const char* p = direct->Consume(static_cast<std::size_t>(n) * recordSize);
            out.clear();
            out.resize(static_cast<std::size_t>(n));
            T* first = out.data();
            for (std::int64_t i = 0; i < n; ++i, p += recordSize)
            {
                // Built in registers and stored whole: stores into the list
                // between the loads of a record would make the compiler load
                // each field apart (the record bytes may alias anything).
                T one{};
                parse(p, one);
                first[i] = one;
            }
            return;
        }
    }
    catch (...)
    {
        out.clear();
        throw;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, 4096)));
    try
    {
        for (std::int64_t done = 0; done < n;)
        {
            const std::int64_t k = std::min(kBlock, n - done);
            const char* p = ReadBlock(ar, static_cast<std::size_t>(k) * recordSize, scratch);
            out.resize(static_cast<std::size_t>(done + k));
            T* first = out.data() + done;
            for (std::int64_t i = 0; i < k; ++i, p += recordSize)
                parse(p, first[i]);
            done += k;
        }
    }
    catch (...)
    {
        out.clear();
        throw;
    }
}

// The n records of recordSize bytes of a payload in memory, each element of
// `out` written whole by `place(bytes, n, out.data())`: the list takes the
// spare's elements rather than having new ones constructed. Thrown as
// ReadFixedRecords throws, the list then left empty.
template <typename T, typename Place>
void PlaceRecords(ByteVectorArchive& direct, std::size_t n, std::size_t recordSize,
                  std::vector<T>& out, Place place)
{
    try
    {
        const char* p = direct.Consume(n * recordSize);
        TakeSpare(out);
        out.resize(n);
        place(p, n, out.data());
    }
    catch (...)
    {
        out.clear();
        throw;
    }
}

// As ReadFixedRecords, for records stored as they lie in memory on this
// machine (a trivially copyable struct of little-endian fields without
// padding): a payload in memory is copied into the list in one piece.
template <typename T, typename Parse>
void ReadStoredRecords(IArchive& ar, std::int64_t n, std::size_t recordSize, std::vector<T>& out,
                       Parse parse, const char* tag)
{
    static_assert(std::is_trivially_copyable_v<T>);
    auto* direct = InMemory(ar);
    if (std::endian::native != std::endian::little || sizeof(T) != recordSize || !direct || n < 0)
    {
        ReadFixedRecords(ar, n, recordSize, out, parse, tag);
        return;
    }
    PlaceRecords(*direct, static_cast<std::size_t>(n), recordSize, out,
                 [recordSize](const char* p, std::size_t count, T* to)
                 {
                     if (count != 0)
                         std::memcpy(to, p, count * recordSize);
                 });
}

} // namespace Kve::YWD2
