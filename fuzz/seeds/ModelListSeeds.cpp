// Seeds of the model list target: model lists grown by the user-model
// writer (one geoid model; two; a geoid and a level model) into the list's
// empty frame, each read back as the list the models are searched in.

#include "fuzz/seeds/Seeds.h"

#include "geodesy/legacy_geoid/CGeoidInfo.h"

#include <cstdlib>
#include <fstream>
#include <optional>

namespace KveFuzz
{

namespace
{

// Holds no GeoidModel element, just the two marker comments for geoid and level lines, with CRLF
// line ends. Each list starts from this same text.
const char* const kEmptyList = "<?xml version=\"1.0\"?>\r\n<GEOIDMODELS version=\"1\" date=\"2026\">\r\n"
                               "\r\n\t<!-- GEOID_LINES = 900 -->\r\n\r\n\t<!-- LEVEL_LINES = 1900 -->\r\n"
                               "</GEOIDMODELS>\r\n";

// The short name and both file names are built from the id, so distinct ids keep them distinct:
// 100 gives U100, user100.bin and user100.gtx.
CGeoidInfo UserModel(std::int32_t id, const char* name)
{
    CGeoidInfo info;
    info.Id = id;
    info.GeoidName = name;
    info.DatumName = std::string(name) + " datum";
    info.ShortName = "U" + std::to_string(id);
    info.GeoidFile = "user" + std::to_string(id) + ".bin";
    info.GeoidData = "user" + std::to_string(id) + ".gtx";
    info.Factor = 1.0;
    info.StDev = 0.05;
    return info;
}

} // namespace

std::vector<Seed> ModelListSeeds()
{
    const auto folder = SeedTempFolder("model_list");
    std::vector<std::pair<const char*, std::optional<std::string>>> old;
    for (const char* name : {"KVE_CONFIG_HOME", "KVE_COMMON_HOME"})
    {
        const char* value = std::getenv(name);
        // The old value is copied before setenv can make the pointer stale; nullopt marks a
        // variable that has to be unset again at the end.
        old.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        ::setenv(name, (folder / name).c_str(), 1);
    }
    SetGeoidModelSource(0);
    // Asked for after the variables and the model source are set, so that the list is written
    // below the seeds' folder.
    const std::string path = UserModelListFilePath();
    // An ofstream does not create missing folders, so the parent has to exist before the first
    // write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The geoid and the level model of the third list differ in nothing but id and name: 100
    // against 1100.
    const std::vector<std::vector<CGeoidInfo>> lists = {
        {UserModel(100, "Harbour geoid")},
        {UserModel(100, "Harbour geoid"), UserModel(101, "River geoid")},
        {UserModel(100, "Harbour geoid"), UserModel(1100, "Chart datum level")}};
    std::vector<Seed> seeds;
    for (std::size_t n = 0; n < lists.size(); ++n)
    {
        // Starting again from the empty frame keeps the lists apart; the third has 100 and 1100
        // but not the 101 of the second.
        std::string text = kEmptyList;
        for (const CGeoidInfo& info : lists[n])
            Require(info.InsertUserModelText(text), "model list insert");
        // The temporary stream is closed at the end of this statement, so the whole list is on
        // disk before the lookups below.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        // The constructor is given just the id, so a matching name has to come from the list that
        // was written.
        for (const CGeoidInfo& info : lists[n])
            Require(CGeoidInfo(info.Id).GeoidName == info.GeoidName, "model list " + std::to_string(n));
        seeds.push_back({"models-" + std::to_string(n + 1) + ".xml", text});
    }
    SetGeoidModelSource(1);
    for (const auto& [name, value] : old)
        value ? (void)::setenv(name, value->c_str(), 1) : (void)::unsetenv(name);
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
