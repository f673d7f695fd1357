// The .wkt model descriptions of a list of folders. One folder that cannot
// be listed or one description that cannot be read never costs the others:
// each is skipped and logged by path.

#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/shift_model_info.h"

#include "core/Klog.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Kve::geo2
{

namespace
{

namespace fs = std::filesystem;

std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The regular ".wkt" files of the folder in listing order; none (logged)
/// when the folder cannot be listed.
std::vector<fs::path> description_files(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error))
        if (entry->is_regular_file(error) && entry->path().extension() == ".wkt")
            files.push_back(entry->path());
    if (error)
    {
        Klog::Write(Klog::Error, "Model folder %s cannot be listed: %s", folder.c_str(),
                    error.message().c_str());
        return {};
    }
    return files;
}

template <class Description>
std::vector<std::shared_ptr<Description>> read_descriptions(const std::vector<std::string>& folders)
{
    std::vector<std::shared_ptr<Description>> descriptions;
    for (const std::string& folder : folders)
        for (const fs::path& file : description_files(folder))
        {
            auto description = std::make_shared<Description>();
            try
            {
                if (!description->read_wkt(file_text(file)))
                {
                    Klog::Write(Klog::Warning, "Model description %s skipped: not a model",
                                file.string().c_str());
                    continue;
                }
            }
            catch (const std::exception& error)
            {
                Klog::Write(Klog::Warning, "Model description %s skipped: %s",
                            file.string().c_str(), error.what());
                continue;
            }
            description->file_path = file.string();
            descriptions.push_back(std::move(description));
        }
    return descriptions;
}

} // namespace

std::vector<std::shared_ptr<geoid_model_info>>
read_geoid_model_infos(const std::vector<std::string>& folders)
{
    return read_descriptions<geoid_model_info>(folders);
}

std::vector<std::shared_ptr<shift_model_info>>
read_shift_model_infos(const std::vector<std::string>& folders)
{
    return read_descriptions<shift_model_info>(folders);
}

} // namespace Kve::geo2
