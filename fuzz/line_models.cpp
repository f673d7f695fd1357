// Line height models (methods 30 and 31): the input imported as the line
// data file of a model-list entry, in the kind its name gives (the first
// byte picks: SZ cross lines, Simrad line records, cross-section files,
// line archives), as the model-list dialog imports it; an import that
// succeeds is written as a model project, loaded again and asked for
// heights. (The potential-coefficient methods 12 and 13 read no file.)

#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/LineModelList.h"
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidModel.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

constexpr const char* kKinds[] = {"lines.sz", "lines.geoid", "sections.csv", "lines.kve"};

// One line model in a model list of its own, found in the current folder.
void SetUpModelList()
{
    const std::string folder = KveFuzz::ScratchFolder();
    ::setenv("KVE_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("KVE_COMMON_HOME", (folder + "/common").c_str(), 1);
    KveFuzz::WriteLineModelList(folder);
    std::filesystem::current_path(folder);
    SetGeoidModelSource(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = []
    {
        Klog::SetFlags(0);
        SetUpModelList();
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    const KveFuzz::ScratchFile file(kKinds[data[0] % std::size(kKinds)], data + 1, size - 1);
    CGeoidModel model(7, 0, -1, nullptr, 0.0, 0.0, false);
    if (!model.ImportData(-1, -1, file.Path().c_str(), 0.0, 0.0, nullptr))
        return 0;
    const std::string written = KveFuzz::ScratchFolder() + "/Geoid/lines.pro";
    if (model.WriteFile(written.c_str(), nullptr, -1, nullptr) > 0)
    {
        CGeoidModel loaded(7, 0, 31, nullptr, 0.0, 0.0, false);
        if (loaded.LoadFile(-1, 31, written.c_str(), 1.0, 0.5, -1))
            for (const double at : {0.0, 10.0, 1000.0})
                (void)loaded.GetHeight(at, at, 0.25);
    }
    std::remove(written.c_str());
    return 0;
}
