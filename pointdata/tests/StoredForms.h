#pragma once
// A record's stored form through the archive, and the error code of a
// stored form the record refuses.

#include "core/ByteVectorArchive.h"
#include "core/IArchive.h"

#include <vector>

namespace PointDataTest
{

template <typename T> std::vector<char> Store(const T& object, unsigned version = 0)
{
    std::vector<char> bytes;
    Kve::ByteVectorArchive ar(bytes);
    object.serialize_to(ar, version);
    return bytes;
}

template <typename T> void Load(T& object, std::vector<char> bytes)
{
    Kve::ByteVectorArchive ar(bytes);
    object.serialize_from(ar);
}

/// The archive error's code, or -1 where the bytes are read without one.
template <typename T> int Refusal(T& object, const std::vector<char>& bytes)
{
    try
    {
        Load(object, bytes);
    }
    catch (const Kve::IArchiveException& e)
    {
        return e.code();
    }
    return -1;
}

} // namespace PointDataTest
