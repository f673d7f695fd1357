// Seeds of the OGP file target: P1/11 and P2/11 headers as the export
// writes them (their HC,1 CRS and CC comment records are what a CRS or
// comment file holds), and a header built over a comment file of its own
// records; each read back as the CRS and comment file of a new header.

#include "fuzz/seeds/Seeds.h"

#include "core/CKVETime.h"
#include "programs/export/engine/OgpHeader.h"

#include <fstream>

namespace KveFuzz
{

namespace
{

std::string Header(std::int32_t kind, const std::string& crs, const std::string& comments)
{
    OgpHeaderInput input;
    input.kind = kind;
    input.fileName = "LINE7.P111";
    input.productName = "Tarnik";
    input.crsFile = crs;
    input.commentsFile = comments;
    input.creationTime = CKVETime::FromDateTime(2024, 5, 6, 7, 8, 9);
    return BuildOgpHeader(input);
}

} // namespace

std::vector<Seed> OgpFileSeeds()
{
    const auto folder = SeedTempFolder("ogp_files");
    std::vector<Seed> seeds;
    const std::string comments = (folder / "comments.txt").string();
    std::ofstream(comments, std::ios::binary) << "CC,1,0,0,Tide applied from gauge 3\r\nCC,1,0,0,Line re-run\r\n";
    const struct
    {
        const char* name;
        std::int32_t kind;
        std::string from;
    } plans[] = {{"p111-header.txt", 0, ""}, {"p211-header.txt", 1, ""}, {"with-comments.txt", 0, comments}};
    for (const auto& plan : plans)
    {
        const std::string bytes = Header(plan.kind, "", plan.from);
        const std::string path = (folder / plan.name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        const std::string back = Header(plan.kind, path, path);
        Require(back.find("HC,1,3,0,") != std::string::npos &&
                    (plan.from.empty() || back.find("CC,1,0,0,Line re-run") != std::string::npos),
                plan.name);
        seeds.push_back({plan.name, bytes});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
