// The OGP CRS and comment files an OGP header takes in: the same input read
// as both while a P1/11 and a P2/11 header are built.

#include "core/CKVETime.h"
#include "fuzz/FuzzInput.h"
#include "programs/export/engine/OgpHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    for (std::int32_t kind : {0, 1})
    {
        OgpHeaderInput input;
        input.kind = kind;
        input.fileName = "LINE7.P111";
        input.crsFile = file.Path();
        input.commentsFile = file.Path();
        input.creationTime = CKVETime::FromDateTime(2024, 5, 6, 7, 8, 9);
        (void)BuildOgpHeader(input);
    }
    return 0;
}
