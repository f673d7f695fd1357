#pragma once
// The base of every model-file reader: the file's path, the resolution of a
// bare name against the library's data folders and the process-wide policy
// for missing files ("loader_quiet_fail": quiet by default, the reader then
// reports false and stays unloaded).

#include "core/FileOpenError.h"
#include "geodesy/operations/geo_error.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kve::geo2
{

class file_not_found : public geo_error
{
public:
    explicit file_not_found(const std::string& path)
        : geo_error("geo2::error: file '" + path + "' cannot be found"), path(path)
    {
    }
    std::string path;
};

class loader
{
public:
    loader();
    loader(const loader&) = default;
    loader& operator=(const loader&) = default;
    virtual ~loader() = default;

    virtual void reset();
    /// Enters a prototype of the concrete class into the loader registry.
    virtual void register_prototype() const = 0;
    /// Resolves the name against the data folders; a missing file is
    /// reported through fail.
    virtual void set_file(const std::string& name);
    virtual const std::string& get_file_path() const { return file_path; }

    /// Nothing when loaders fail quietly, else throws file_not_found.
    static void fail(const std::string& path);
    static bool quiet_fail();
    static void set_quiet_fail(bool quiet);
    /// The folder in which the name exists followed by the name, or the
    /// name itself when no data folder holds it.
    static std::string resolve_name(const std::string& name);

    std::string file_path;
    bool loaded = false;
    bool file_found = true;
    std::int32_t byte_order = 0;

protected:
    /// Resolves and checks the name; the full path, whether found or not.
    std::string resolve_and_check(const std::string& name);
};

} // namespace Kve::geo2
