#pragma once
// One processed point-data file (".ywd") on disk: the format descriptor bound
// to a record file, with one read and one write operation per part.
//
// | part                 | stream key                   | type | version |
// |----------------------|------------------------------|------|---------|
// | meta data            | (1000, 0, 0)                 | 11   | 1       |
// | system extents       | (1005, 0, 0)                 | 12   | 2       |
// | history items        | (1010, 0, 0)                 | 15   | 3       |
// | survey line          | (1020, 0, 0)                 | 16   | 5       |
// | coverage             | (1025, 0, 0)                 | 17   | 2       |
// | fixes                | (2000, 0, 0)                 | 13   | 2       |
// | node positions       | (2005, node id, second key)  | 14   | 4       |
// | validated pings      | (2010, system, transducer)   | 19   | 7       |
// | raw footprints       | (2011, system, transducer)   | 20   | 1       |
// | uncertainty values   | (2012, system, transducer)   | 21   | 1       |
// | launch angles        | (2013, system, transducer)   | 22   | 1       |
// | attribute k          | (3000+k, system, transducer) | 23   | 1       |

#include "core/CKVETime.h"
#include "pointdata/genbin2/File.h"
#include "pointdata/ywd2/AttributeStreamTable.h"
#include "pointdata/ywd2/FileFormat.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CSurveyLine;

namespace Kve::YWD2
{

class CFixData;
class CHistory;
class CHistoryItem;
class CPing;
class CSystem;
class CYWDCoverageContainer;
class CYWDNodeData;
class MetaData;
class SystemExtentsContainer;
class SpatialIndex;

struct PingStreamSummary
{
    std::int32_t systemId = 0;
    std::int32_t transducerId = 0;
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>
        streams; // kind -> (slot, count)
};

class YWDFile
{
public:
    enum OpenMode
    {
        ReadOnly = 0,
        Append = 1,
        Create = 2
    };

    YWDFile() : YWDFile(false) {}
    explicit YWDFile(bool mapped);
    ~YWDFile();
    YWDFile(const YWDFile&) = delete;
    YWDFile& operator=(const YWDFile&) = delete;

    bool Open(const std::string& path, int mode);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    GenBin2::File& RecordFile() { return file_; }
    const AttributeStreamTable& AttributeStreams() const { return *attributes_; }

    bool ReadMetaData(MetaData& m);
    bool WriteMetaData(const MetaData& m);
    bool ReadExtents(SystemExtentsContainer& e);
    bool WriteExtents(const SystemExtentsContainer& e);
    bool HasExtents() const;
    bool ReadSurveyLine(CSurveyLine& line);
    bool WriteSurveyLine(const CSurveyLine& line);
    bool ReadCoverage(CYWDCoverageContainer& c);
    bool WriteCoverage(const CYWDCoverageContainer& c);
    bool HasCoverage() const;
    bool ReadSpatialIndex(SpatialIndex& index);
    bool WriteSpatialIndex(const SpatialIndex& index);
    bool HasSpatialIndex() const { return file_.FindStream({1035, 0, 0}) != nullptr; }

    bool ReadHistory(CHistory& history);
    bool UpdateHistory(const CHistory& history);
    bool AppendHistoryItem(const CHistoryItem& item);
    bool ReadFirstHistoryItem(CHistoryItem& item);
    bool HasHistory() const;
    bool GetRecordingTimes(CKVETime& start, CKVETime& end);

    bool AppendFix(const CFixData& fix);
    // The first and last fix events; false (both cleared) without fixes or
    // when they cannot be read.
    bool ReadFixRange(CFixData& first, CFixData& last);
    bool AppendNodeData(std::int32_t nodeId, std::int32_t secondKey, const CYWDNodeData& record);
    std::vector<GenBin2::StreamEntry> ListNodeStreams() const;
    GenBin2::StreamEntry FindNodeStream(std::int32_t nodeId) const;
    bool ReadNodeRange(std::int32_t nodeId, CYWDNodeData& first, CYWDNodeData& last);
    bool ReadFirstNodeRange(CYWDNodeData& first, CYWDNodeData& last)
    {
        return ReadNodeRange(1, first, last);
    }
    bool GetNodeTimeSpan(CKVETime& first, CKVETime& last);

    // part: 0 ping, 1 uncertainties, 2 raw footprints, 3 launch angles,
    // 4 attribute values.
    bool AppendPingPart(std::int32_t systemId, std::int32_t transducerId, const CPing& ping,
                        std::uint32_t part);
    bool RewritePing(std::int32_t systemId, std::int32_t transducerId, const CPing& ping);
    // -1 matches any value of a key part.
    std::int32_t CountRecords(std::uint32_t kind, std::int32_t part2, std::int32_t part3) const;
    std::int32_t CountAttributeRecords(const Attribute* attribute) const;
    std::int32_t CountAttributeRecords(const Attribute* attribute, std::int32_t part2,
                                       std::int32_t part3) const;
    std::vector<const AttributeStreamEntry*> ListAttributeStreams() const
    {
        return attributes_->ListAll();
    }
    std::vector<PingStreamSummary> ListPingStreams() const;
    bool LacksExtendedPingData(const CSystem& system);
    bool HasExtendedPingData(const CSystem& system);

private:
    bool ReadSingle(void* object, std::uint32_t kind, std::uint16_t type);
    bool WriteSingle(const void* object, std::uint32_t kind, std::uint16_t type,
                     std::uint8_t version);
    bool FirstPingWord1(const CSystem& system, std::uint16_t& word1);
    bool AppendFirstAttributes(std::int32_t systemId, std::int32_t transducerId, const CPing& ping);
    bool AppendAttribute(const GenBin2::StreamKey& key, const Attribute* attribute, const CPing& ping);

    FileFormat format_;
    GenBin2::File file_;
    std::unique_ptr<AttributeStreamTable> attributes_;
};

} // namespace Kve::YWD2
