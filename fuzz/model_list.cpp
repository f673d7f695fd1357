// The geoid model list file: the input placed where the model list is
// searched first (the product folders point into a scratch folder), then
// read as the model lists of both kinds and as single records.

#include "core/Klog.h"
#include "core/ProductFolders.h"
#include "fuzz/FuzzInput.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidList.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string listPath = []
    {
        Klog::SetFlags(0);
        ::setenv("KVE_CONFIG_HOME", (KveFuzz::ScratchFolder() + "/config").c_str(), 1);
        ::setenv("KVE_COMMON_HOME", (KveFuzz::ScratchFolder() + "/common").c_str(), 1);
        SetGeoidModelSource(0);
        std::filesystem::create_directories(std::filesystem::path(UserModelListFilePath()).parent_path());
        return UserModelListFilePath();
    }();
    std::ofstream(listPath, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                       static_cast<std::streamsize>(size));
    for (int kind : {0, 1})
    {
        CGeoidList list(kind, -1, -1, false);
        list.LoadFromModelListFile();
        int walked = 0;
        for (int id = list.GetFirstId(); CGeoidList::IsValidId(id) && walked < 64; id = list.GetNextId(), ++walked)
            (void)id;
    }
    for (std::int32_t id : {5, 100, 101, 1100})
    {
        CGeoidInfo info(id);
        (void)info.GeoidName.size();
    }
    return 0;
}
