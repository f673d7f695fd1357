// Results files of the line computation: CKVEResultsFile opened and read
// with every list, and its information read alone.

#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "surveydb/CKVEResultsFile.h"
#include "surveydb/tests/ResultsFileLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    const KveFuzz::MemoryFile file(data, size);
    const int flags = size % 2 ? 9 : 2;
    {
        surveydb_test::ResultsFileLists lists;
        CKVEResultsFile f;
        lists.Read(f, file.Path(), flags, size % 3 != 0, true);
    }
    SYSTEMTIME first{}, last{};
    std::int32_t firstFix = 0, lastFix = 0, count = 0, version = 0, listCount = 0;
    CKVEResultsFile info;
    info.OpenAndReadInfo(file.Path(), false, false, &first, &last, &firstFix, &lastFix, &count, &version,
                         &listCount, flags);
    return 0;
}
