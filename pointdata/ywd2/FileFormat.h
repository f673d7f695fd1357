#pragma once
// The processed point-data format ("TOVRA_RESULTS", version 9) on the record
// file: its stream kinds, record types, record classes and record dump.
//
// | kind | stream              | record type                      |
// |------|---------------------|----------------------------------|
// | 1000 | Meta Data           | 11 MetaData                      |
// | 1005 | System Extents      | 12 SystemExtentsContainer        |
// | 1010 | History             | 15 CHistoryItem                  |
// | 1020 | Survey Line         | 16 CSurveyLine                   |
// | 1025 | Coverage            | 17 CYWDCoverageContainer         |
// | 1030 | Systems Information | (none)                           |
// | 1035 | Spatial Index       | 18 spatial index                 |
// | 2000 | Fixes               | 13 CFixData                      |
// | 2005 | Ref Nodes           | 14 CYWDNodeData                  |
// | 2010 | Validated Pings     | 19 CPing                         |
// | 2011 | Raw Ping Data       | 20 CRawFootPrintCollection       |
// | 2012 | TPU                 | 21 CTpuContainer                 |
// | 2013 | (launch angles)     | 22 LaunchAngles                  |
// | 3000+| (attribute values)  | 23 AttributeContainer            |

#include "pointdata/genbin2/IFileFormat.h"

namespace Kve::YWD2
{

class FileFormat : public GenBin2::IFileFormat
{
public:
    static constexpr const char* FormatName = "TOVRA_RESULTS";
    static constexpr std::int32_t FormatVersion = 9;

    std::string Name() const override { return FormatName; }
    std::int32_t Version() const override { return FormatVersion; }
    bool IsStreamKind(std::uint32_t kind) const override;
    std::string StreamKindName(std::uint32_t kind) const override;
    bool IsRecordType(std::uint32_t type) const override { return type >= 11 && type <= 22; }
    std::string RecordTypeName(std::uint32_t type) const override;
    void* CreateRecord(std::uint32_t type) const override;
    void DeleteRecord(std::uint32_t type, void* object) const override;
    std::string DescribeRecord(std::uint32_t type, std::uint16_t version,
                               const std::vector<char>& payload,
                               Json::Value& metadata) const override;
    bool DecodeRecord(void* object, std::uint16_t type, std::uint16_t version,
                      const std::vector<char>& payload, Json::Value& metadata) const override;
    bool EncodeRecord(const void* object, std::uint16_t type, std::uint16_t version,
                      std::vector<char>& payload, Json::Value& metadata) const override;
};

} // namespace Kve::YWD2
