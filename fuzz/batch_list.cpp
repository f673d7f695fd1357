// Batch lists ("Batch.txt"): CBatch reads the first line and the database
// paths of the lines after it (kept when the file exists).

#include "fuzz/FuzzInput.h"
#include "surveydb/CBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    Kve::db::CBatch batch(file.Path(), false);
    // Only the documented failure of the file itself may escape, and the
    // file is there.
    batch.Load();
    (void)batch.GetFirstLine();
    for (const std::string& database : batch.Databases())
        (void)database.size();
    return 0;
}
