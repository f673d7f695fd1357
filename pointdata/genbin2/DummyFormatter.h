#pragma once
// Pass-through descriptor: record objects are plain byte vectors
// (std::vector<char>) holding the payload as it is.

#include "pointdata/genbin2/IFileFormat.h"

namespace Kve::GenBin2
{

class DummyFormatter : public IFileFormat
{
public:
    std::string Name() const override { return "DUMMY"; }
    std::int32_t Version() const override { return 0; }
    bool IsStreamKind(std::uint32_t) const override { return true; }
    std::string StreamKindName(std::uint32_t) const override { return {}; }
    bool IsRecordType(std::uint32_t) const override { return true; }
    std::string RecordTypeName(std::uint32_t) const override { return {}; }
    void* CreateRecord(std::uint32_t type) const override;
    void DeleteRecord(std::uint32_t type, void* object) const override;
    std::string DescribeRecord(std::uint32_t, std::uint16_t, const std::vector<char>&,
                               Json::Value&) const override
    {
        return "Unknown Packet Details";
    }
    bool DecodeRecord(void* object, std::uint16_t type, std::uint16_t version,
                      const std::vector<char>& payload, Json::Value& metadata) const override;
    bool EncodeRecord(const void* object, std::uint16_t type, std::uint16_t version,
                      std::vector<char>& payload, Json::Value& metadata) const override;
};

} // namespace Kve::GenBin2
