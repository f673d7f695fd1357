// The project metadata file: opened from the input, every value read.

#include "fuzz/FuzzInput.h"
#include "session/ProjectMetadata.h"

// Opens the input as a metadata file and drops each value read; the answer of HasFailed does not
// stop the getters, so they also run on a file that failed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    const auto metadata = ProjectMetadata::Open(file.Path());
    (void)metadata->HasFailed();
    (void)metadata->GetVersion();
    (void)metadata->GetDescription();
    (void)metadata->GetUser();
    (void)metadata->GetSurveyType();
    (void)metadata->GetCrsWkt();
    (void)metadata->GetJobNumber();
    (void)metadata->GetCreationDateTime();
    return 0;
}
