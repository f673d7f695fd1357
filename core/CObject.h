#pragma once
// Base of the objects the online programs carry through the blocks of the
// shared-memory buffers: each one writes and reads itself through a
// class-library archive, in the direction the archive says.

#include <cstdint>
#include <vector>

class CArchive;

/// The class library's growable byte array.
using CByteArray = std::vector<std::uint8_t>;

class CObject
{
public:
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& archive) = 0;
};
