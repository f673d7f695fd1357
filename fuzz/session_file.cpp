// Session files: CSession read from the file's bytes, its wing lines made
// by the parallel offset (the reader is under test, not the CAD engine).
// A survey line of a refused version reaches the caller as the archive's
// error, the only one the reader documents.

#include "core/CArchive.h"
#include "core/IArchive.h"
#include "core/Klog.h"
#include "fuzz/FuzzInput.h"
#include "surveysession/CSession.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] { Klog::SetFlags(0); return true; }();
    (void)quiet;
    CArchive archive(std::vector<std::uint8_t>(data, data + size), "fuzz.ses");
    CSession session;
    session.SetLineOffsetter(OffsetLineParallel);
    try
    {
        session.Serialize(archive);
    }
    catch (const Kve::IArchiveException&)
    {
        return 0;
    }
    // What was read is walked as the survey program shows it.
    session.CountResolvedMainLines();
    session.CheckWaypointList();
    for (int i = 0; i < session.GetLineCount() && i < 64; ++i)
        if (const CSurveyLine* line = session.GetLine(i))
            (void)line->GetSectionCount();
    for (int i = 0; i < session.GetSelectionCount() && i < 64; ++i)
        (void)session.GetSelectionEntry(i);
    session.SelectClosestLine(10.0, 20.0);
    return 0;
}
