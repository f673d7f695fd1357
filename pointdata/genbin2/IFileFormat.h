#pragma once
// Format descriptor of a record file: names the file kind and turns record
// payloads into objects and back. Record objects travel as untyped pointers;
// only the descriptor that made one knows its type.

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::GenBin2
{

class IFileFormat
{
public:
    virtual ~IFileFormat() = default;

    virtual std::string Name() const = 0;
    virtual std::int32_t Version() const = 0;
    virtual bool IsStreamKind(std::uint32_t kind) const = 0;
    virtual std::string StreamKindName(std::uint32_t kind) const = 0;
    virtual bool IsRecordType(std::uint32_t type) const = 0;
    virtual std::string RecordTypeName(std::uint32_t type) const = 0;
    // A new empty object, or null; release it with DeleteRecord.
    virtual void* CreateRecord(std::uint32_t type) const = 0;
    virtual void DeleteRecord(std::uint32_t type, void* object) const = 0;
    virtual std::string DescribeRecord(std::uint32_t type, std::uint16_t version,
                                       const std::vector<char>& payload,
                                       Json::Value& metadata) const = 0;
    virtual bool DecodeRecord(void* object, std::uint16_t type, std::uint16_t version,
                              const std::vector<char>& payload, Json::Value& metadata) const = 0;
    virtual bool EncodeRecord(const void* object, std::uint16_t type, std::uint16_t version,
                              std::vector<char>& payload, Json::Value& metadata) const = 0;
};

} // namespace Kve::GenBin2
