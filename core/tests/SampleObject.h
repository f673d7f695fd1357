#pragma once
// Test support: a small class-library object, an int32 and a counted name
// (10 bytes stored for the name "Kp 12").

#include "core/CArchive.h"
#include "core/CObject.h"

#include <cstdint>
#include <string>

namespace KveTest
{

struct SampleObject final : CObject
{
    std::int32_t number = 0;
    std::string name;

    void Serialize(CArchive& archive) override
    {
        if (archive.IsStoring())
        {
            archive << number;
            archive.WriteString(name);
        }
        else
        {
            archive >> number;
            archive.ReadString(name);
        }
    }
};

} // namespace KveTest
