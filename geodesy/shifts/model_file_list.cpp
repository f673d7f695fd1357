/*
 * Tracks model files by resolved path and answers which of them are unusable. A record checks the
 * disk once, when it is constructed from a name; a later file error enters by storing a record
 * with that state through put_record. Searches run linearly in list order and return the first
 * match as an index and a copy. The failure queries share one test for a failed state, so an unset
 * record counts as neither found nor failed.
 */
#include "geodesy/shifts/model_file_list.h"

#include "geodesy/shifts/loader.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace Kve::geo2
{
namespace
{

// An unset state is not a failure: a default-constructed record has never been checked.
bool failed(const model_file_record& r)
{
    return r.state == model_file_states::not_found || r.state == model_file_states::file_error;
}

/// The first record that matches, with its index.
template <typename Match>
bool find_first(const std::vector<model_file_record>& records, Match match, std::size_t& index,
                model_file_record& record)
{
    // Without a match, index and record keep the values the caller gave them. The index holds only
    // until the list is next changed.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (match(records[i])) {
            index = i;
            record = records[i];
            return true;
        }
    return false;
}

} // namespace

model_file_record::model_file_record(const std::string& name, std::int32_t r)
    : path(loader::resolve_name(name)), registered_at(static_cast<std::int64_t>(std::time(nullptr))), role(r)
{
    // The error_code overload does not throw; a path that cannot be examined yields false and is
    // recorded as not found.
    std::error_code error;
    state = std::filesystem::exists(path, error) ? model_file_states::found : model_file_states::not_found;
}

void model_file_list::add_file(const std::string& name, std::int32_t role) { put_record({name, role}); }

void model_file_list::put_record(const model_file_record& record)
{
    // Replacing in place keeps the record's index. The whole record is overwritten, role included,
    // so one path cannot hold two roles: adding it as role 1 and then as role 3 leaves only role
    // 3. Paths are compared exactly, including case.
    for (model_file_record& r : records)
        if (r.path == record.path) {
            r = record;
            return;
        }
    records.push_back(record);
}

bool model_file_list::find_by_role(std::int32_t role, std::size_t& index, model_file_record& record) const
{
    return find_first(records, [role](const model_file_record& r) { return r.role == role; }, index, record);
}

std::string model_file_list::path_of_role(std::int32_t role) const
{
    std::size_t index = 0;
    model_file_record record;
    return find_by_role(role, index, record) ? record.path : std::string();
}

bool model_file_list::find_by_path(const std::string& path, std::size_t& index, model_file_record& record) const
{
    return find_first(records, [&path](const model_file_record& r) { return r.path == path; }, index, record);
}

std::size_t model_file_list::failed_count() const
{
    std::size_t n = 0;
    for (const model_file_record& r : records)
        n += failed(r) ? 1 : 0;
    return n;
}

std::string model_file_list::failure_text() const
{
    std::string text;
    // Messages follow list order and each ends in a space, as in "a.gsb not found. b.las file
    // error. "; with no failures the text is empty.
    for (const model_file_record& r : records) {
        if (r.state == model_file_states::not_found)
            text += r.path + " not found. ";
        else if (r.state == model_file_states::file_error)
            text += r.path + " file error. ";
    }
    return text;
}

bool model_file_list::position_files_failed() const
{
    for (const model_file_record& r : records)
        if (failed(r) && (r.role == model_file_roles::first_position_file ||
                          r.role == model_file_roles::second_position_file))
            return true;
    return false;
}

bool model_file_list::height_files_failed() const
{
    for (const model_file_record& r : records)
        if (failed(r) && r.role == model_file_roles::height_file)
            return true;
    return false;
}

} // namespace Kve::geo2
