// River cross-section text files (Vereze2000): the input's lines parsed by
// the importer into a fresh engine project, in plain mode or, when the
// first byte is odd, in geoid mode, where the end of the import builds the
// model area, its terrain and its lines from the cross sections. The
// records made are walked.

#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/CVereze2000.h"
#include "core/Klog.h"
#include "fuzz/FuzzInput.h"

#include <iostream>
#include <sstream>

namespace
{

constexpr int kMaxLines = 2000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    if (size < 1)
        return 0;
    const std::string project = KveFuzz::ScratchFolder() + "/sections.pro";
    CTMProjectFile p(project.c_str(), 1, 0, 1);
    {
        CVereze2000 importer(&p, data[0] % 2 == 1);
        importer.filePath = "/data/river.txt";
        std::istringstream text(KveFuzz::Text(data + 1, size - 1));
        std::string line;
        for (int n = 0; n < kMaxLines && std::getline(text, line); ++n)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            importer.ParseLine(line);
        }
    }
    for (int rec = 1; rec <= p.GetObjectCount(); ++rec)
    {
        TMRecordInfo info = {};
        if (p.GetRecordInfo(rec, &info))
            (void)p.GetRecordName(rec);
    }
    return 0;
}
