/*
 * Supplies the evaluator tests with item groups, a predictable datum and a folder that removes
 * itself. MakeGroup builds a group, the code under test fills its sub-items, and Sub and HasValue
 * read the outcome back. ScaledDatum replaces a real projection with a plain factor, so expected
 * coordinates can be worked out by hand.
 */
#pragma once
// Helpers of the evaluator tests: group items with their sub-items, a
// datum of a plain east-north grid, and temporary folders.

#include "layout/CRynexItem.h"
#include "layout/IRynexDatum.h"
#include "layout/RynexNodeResult.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <initializer_list>
#include <memory>
#include <string>
#include <unistd.h>

namespace EvaluationTest
{

inline std::unique_ptr<CRynexItem> MakeGroup(int groupId, std::initializer_list<int> subIds)
{
    auto group = std::make_unique<CRynexItem>(groupId);
    for (int id : subIds)
        group->AddSubItem(std::make_unique<CRynexItem>(id));
    return group;
}

// The first match wins. If a group holds two sub-items with the same id, the later one has to be
// reached through subItems itself. An unknown id throws, which fails the running test.
inline CRynexItem& Sub(CRynexItem& group, int id)
{
    for (auto& sub : group.subItems)
        if (sub->itemId == id)
            return *sub;
    throw std::runtime_error("no sub-item " + std::to_string(id));
}

/// A value was set (the setter recorded a value kind).
inline bool HasValue(const CRynexItem& item)
{
    return item.property.valueKind >= 0;
}

/// A datum whose grid is degrees times 100000 (no projection), enough to
/// tell which conversions the evaluators ask for.
class ScaledDatum : public IRynexDatum
{
public:
    bool available = true;
    // Counts calls of GridToGeographic, including those made while the datum is unavailable. It is
    // mutable because the conversion is const.
    mutable int conversions = 0;

    bool GridToGeographic(double e, double n, std::int32_t target, double& lat, double& lon) const override
    {
        ++conversions;
        if (!available)
        {
            // An unavailable datum still returns true and signals its state by -999 in both
            // angles, so a caller can't go by the return value alone.
            lat = lon = -999.0;
            return true;
        }
        // Easting 400000 and northing 5200000 give longitude 4 and latitude 52, or 52.001 for
        // WGS84. The small offset lets a test tell which target was asked for.
        lat = n / 100000.0 + (target == TargetWgs84 ? 0.001 : 0.0);
        lon = e / 100000.0;
        return true;
    }
    bool GeographicToGrid(double lat, double lon, double& e, double& n) const override
    {
        e = lon * 100000.0;
        n = lat * 100000.0;
        return true;
    }
    double GetConvergenceAt(double, double) const override { return 1.5; }
    bool GetEllipsoidalDistance(double lat1, double lon1, double lat2, double lon2, double& d) const override
    {
        d = std::hypot(lat2 - lat1, lon2 - lon1) * 100000.0;
        return true;
    }
    bool GetNodePosition(const sNodeDef&, RynexNodeResult&) const override { return false; }
    void ShiftByTime(RynexNodeResult&, double) const override {}
};

class TempFolder
{
public:
    // The process id keeps test programs running at the same time apart. Two folders of the same
    // name within one process would be the same folder, and the second would empty the first.
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() noexcept
    {
        std::error_code error;
        // The error_code overload reports a failed removal without throwing, which the noexcept
        // destructor could not let out.
        std::filesystem::remove_all(path_, error);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace EvaluationTest
