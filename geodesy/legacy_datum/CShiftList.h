#pragma once
// The shift definition list: what a shift id of the older datum layer
// stands for (kind, parameters or file, spheroids, file name, description,
// accuracy or a prime meridian's longitude).
//
// Source 1 (every deliverable): the list starts empty and makes each
// definition when its id is first asked for, from the built-in shifts, the
// prime meridians 8901 to 8920, or the geodesy library's shift models.
// Source 0: the text file "SHIFTS.DAT" (current directory), read whole:
// comment lines "#..." on top, a header line ("V<n>" gives version n, else
// 0; never a record), then one record per line, fields separated by ",":
//   id, definition type (A parameters, F file), [version >= 1: kind,]
//   from spheroid, to spheroid (the projection type for kind 15), file name,
//   description, value
// A prime meridian's value is packed DDD.MMSS.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{
class grid_model_parameters;
}

class CShiftInfo
{
public:
    std::int32_t id = -1;
    std::int32_t kind = -1;
    std::int32_t definitionType = -1; // 1 parameters, 2 file, 0 other
    std::int32_t parameterCount = 0;
    std::int32_t fromSpheroid = -1;
    std::int32_t toSpheroid = -1;
    std::int32_t projectionType = -1;
    std::string name;
    std::string description;
    double value = 0.0; // accuracy in metres, or a meridian's degrees

    void Reset() { *this = CShiftInfo(); }
    /// Both spheroids among {a, b} and the id equal.
    bool Links(int a, int b, int id) const;
    bool ParseLine(const std::string& line, int version);
    /// Fills the record from a shift model of the geodesy library's registry.
    void FromModel(Kve::geo2::grid_model_parameters parameters);
};

bool IsBuiltinShiftId(int id);
bool IsMeridianShiftId(int id);
/// The built-in record, a prime meridian record, or the defaults.
CShiftInfo GetBuiltinShiftInfo(int id);
CShiftInfo GetMeridianShiftInfo(int id);

/// The process-wide source of shift lists: 1 the geodesy library (the
/// default), 0 the file "SHIFTS.DAT", other values none.
int GetShiftListSource();
void SetShiftListSource(int source);

class CShiftList
{
public:
    static constexpr const char* FileName = "SHIFTS.DAT";

    void RemoveAll() { m_entries.clear(); }
    std::size_t GetCount() const { return m_entries.size(); }
    bool IsAvailable() const;
    bool Load();
    bool ReadFile(const std::filesystem::path& path = FileName);
    /// Borrowed; with source 1 an unknown id is made on demand.
    CShiftInfo* Find(int id);
    bool GetIdAndKind(int id, std::int32_t& idOut, std::int32_t& kindOut);
    bool GetShift(int id, std::int32_t& idOut, std::int32_t& kindOut, std::int32_t& typeOut,
                  std::int32_t& countOut);
    bool GetIdAndKind(int id, std::int16_t& idOut, std::int16_t& kindOut);
    bool GetShift(int id, std::int16_t& idOut, std::int16_t& kindOut, std::int16_t& typeOut,
                  std::int16_t& countOut);
    CShiftInfo* CreateEntry(int id);

private:
    std::vector<std::unique_ptr<CShiftInfo>> m_entries;
};
