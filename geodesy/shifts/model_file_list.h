#pragma once
// The record the coordinate manager keeps of every model file it uses: the
// resolved path, when it was registered, whether the file was found, and
// its role in the model. The list holds no two records with one path.

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::geo2
{

namespace model_file_states
{
inline constexpr std::int32_t unset = 0;
inline constexpr std::int32_t found = 1;
inline constexpr std::int32_t not_found = 2;
inline constexpr std::int32_t file_error = 3;
} // namespace model_file_states

namespace model_file_roles
{
inline constexpr std::int32_t first_position_file = 1;
inline constexpr std::int32_t second_position_file = 2;
inline constexpr std::int32_t height_file = 3;
} // namespace model_file_roles

struct model_file_record
{
    model_file_record() = default;
    /// The name resolved against the data folders, registered now, found
    /// or not found.
    model_file_record(const std::string& name, std::int32_t role);

    std::string path;
    std::int64_t registered_at = 0; // seconds since 1970-01-01 UTC
    std::int32_t state = model_file_states::unset;
    std::int32_t role = 0;
};

class model_file_list
{
public:
    /// A record for the name, replacing the one with the same path.
    void add_file(const std::string& name, std::int32_t role);
    void put_record(const model_file_record& record);
    bool find_by_role(std::int32_t role, std::size_t& index, model_file_record& record) const;
    std::string path_of_role(std::int32_t role) const;
    bool find_by_path(const std::string& path, std::size_t& index, model_file_record& record) const;
    std::size_t failed_count() const;
    /// Each failed record's path with " not found. " or " file error. ".
    std::string failure_text() const;
    bool position_files_failed() const;
    bool height_files_failed() const;
    void clear() { records.clear(); }

    std::vector<model_file_record> records;
};

} // namespace Kve::geo2
