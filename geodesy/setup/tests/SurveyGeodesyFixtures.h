#pragma once
// What the survey database geodesy tests share: model registries of their
// own, coordinate managers of the usual set-ups, the write → read → write
// round trip, and survey database files around a header block.

#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/db_init.h"
#include "geodesy/setup/wdb_formatter.h"
#include "geodesy/setup/wdb_parser.h"

#include "core/Klog.h"

#include <boost/signals2/connection.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace KveTest
{

using namespace Kve::geo2;
using namespace Kve::geo2::db;

/// Registries with the models a test puts in.
class test_registries : public survey_model_registries
{
public:
    bool shift_models_empty() const override { return shifts.empty(); }
    bool geoid_models_empty() const override { return geoids.empty(); }
    std::optional<survey_shift_model> shift_model(std::int64_t key) const override
    {
        for (const survey_shift_model& s : shifts)
            if (s.key == key)
                return s;
        return std::nullopt;
    }
    std::optional<survey_shift_model> shift_model_for_epsg(std::int32_t code) const override
    {
        for (const survey_shift_model& s : shifts)
            if (s.transformation_code == code)
                return s;
        return std::nullopt;
    }
    std::optional<survey_shift_model> shift_model_for_file(const std::string& stem) const override
    {
        // A projection grid model names the stem of its E/N file pair.
        for (const survey_shift_model& s : shifts)
            if (s.file_name == stem || s.file_name + "E" == stem)
                return s;
        return std::nullopt;
    }
    std::shared_ptr<const grid_model_item> geoid_model(std::int64_t key,
                                                       const std::string&) const override
    {
        const auto found = geoids.find(key);
        return found == geoids.end() ? nullptr : found->second;
    }

    std::vector<survey_shift_model> shifts;
    std::map<std::int64_t, std::shared_ptr<const grid_model_item>> geoids;
};

/// Connects registries for one test and disconnects them after.
class connected_registries
{
public:
    explicit connected_registries(std::shared_ptr<test_registries> r)
    {
        set_model_registries(std::move(r));
    }
    ~connected_registries() { set_model_registries(nullptr); }
};

/// The program log lines written while it lives.
class log_capture
{
public:
    log_capture()
        : m_connection(Klog::GetSubscribers().connect(
              [this](const CKVETime&, Klog::eSeverity, const std::string& text)
              { lines.push_back(text); }))
    {
        m_flags = Klog::SetFlags(8);
    }
    ~log_capture()
    {
        Klog::SetFlags(m_flags);
        m_connection.disconnect();
    }
    bool has(const std::string& part) const
    {
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    boost::signals2::connection m_connection;
    std::int32_t m_flags = 0;
};

inline geodetic_datum datum(const std::string& name, const datum_ellipsoid& e)
{
    return geodetic_datum(name, e, datum_meridian::greenwich());
}

/// A manager in the unit with the named datums (the first is the survey datum).
inline void set_up(coordinate_manager& m, const unit_of_measure& unit,
                   const std::vector<geodetic_datum>& datums)
{
    m.set_linear_unit(unit);
    m.set_angular_unit(complete_unit_of_measure(
        unit_of_measure("degrees", "\xC2\xB0", unit_type_angle, 0.017453292519943295, {}),
        unit_type_angle));
    for (const geodetic_datum& d : datums)
        m.add_datum(d);
    m.select_datum(datums.front().name());
}

inline void set_projection(coordinate_manager& m, map_projection* p, const std::string& name,
                           const unit_of_measure& unit)
{
    static_cast<projection_item*>(p)->set_name(name);
    p->set_linear_unit(unit);
    p->set_angular_unit(unit_of_measure::degree());
    m.set_map_projection(p, false);
    m.set_name(component::projection, name);
}

inline geodetic_record_map format(coordinate_manager& m, bool* ok = nullptr)
{
    geodetic_record_map records;
    const bool result = wdb_formatter().convert_geo_hdrlist(m, records);
    if (ok)
        *ok = result;
    return records;
}

/// The manager the records read back into.
inline coordinate_manager read_back(const geodetic_record_map& records,
                                    bool build_operations = false)
{
    const std::vector<std::uint8_t> block = header_block_bytes(records);
    record_index index;
    index_header_block(block.data(), block.size(), index);
    coordinate_manager m;
    init(index, &m, build_operations);
    return m;
}

/// "id:record:byte" of the first byte where the two record maps differ; empty when equal.
inline std::string first_difference(const geodetic_record_map& a, const geodetic_record_map& b)
{
    if (a.size() != b.size())
        return "record ids";
    for (const auto& [id, list] : a)
    {
        const auto found = b.find(id);
        if (found == b.end() || found->second.size() != list.size())
            return std::to_string(id);
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t at = 0; at < list[i].size(); ++at)
                if (list[i][at] != found->second[i][at])
                    return std::to_string(id) + ":" + std::to_string(i) + ":" + std::to_string(at);
    }
    return {};
}

/// A block file: an old header block (id 1) and then block 33.
inline std::string database_bytes(const std::vector<std::uint8_t>& header)
{
    std::string out;
    const auto i32 = [&out](std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    i32(2);
    i32(1);
    i32(4);
    i32(0);
    i32(33);
    i32(static_cast<std::int32_t>(header.size()));
    out.append(reinterpret_cast<const char*>(header.data()), header.size());
    return out;
}

/// A file that is removed with the object.
class temp_file
{
public:
    explicit temp_file(const std::string& bytes)
        : path((std::filesystem::temp_directory_path() /
                ("kve-wdb-" + std::to_string(getpid()) + "-" + std::to_string(counter()++) + ".db"))
                   .string())
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~temp_file() { std::filesystem::remove(path); }
    void rewrite(const std::string& bytes) const
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string path;

private:
    static int& counter()
    {
        static int n = 0;
        return n;
    }
};

} // namespace KveTest
