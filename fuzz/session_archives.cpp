// The controller's session and session-history buffers as the drivers and
// the display read them: the first input byte picks the object (even: the
// survey session with every part, odd: the session history), the rest is
// its class-library archive. A damaged archive may only fail with the
// archive errors the buffer reader reports as a damaged buffer.

#include "core/CArchive.h"
#include "core/IArchive.h"
#include "online/SessionBuffers.h"
#include "online/SessionHistory.h"
#include "surveysession/CSession.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace
{

void ReadSession(CArchive& archive)
{
    CSession session;
    SelectAllSessionParts(session);
    SerializeOrThrow(session, archive);
    (void)session.SequenceNr;
    (void)session.UniqueCounter;
    (void)session.GetNextLine();
}

void ReadHistory(CArchive& archive)
{
    SessionHistory::CHistory history;
    SerializeOrThrow(history, archive);
    std::size_t runs = 0;
    for (const auto& [key, line] : history.Lines)
        runs += line.Runs.size() + key.size();
    (void)runs;
    (void)history.Stats.Rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    try
    {
        CArchive archive(std::vector<std::uint8_t>(data + 1, data + size), "fuzz");
        if (data[0] % 2 == 0)
            ReadSession(archive);
        else
            ReadHistory(archive);
    }
    catch (const CArchiveException&)
    {
    }
    catch (const Kve::IArchiveException&)
    {
    }
    catch (const std::runtime_error& e)
    {
        // A reader that catches its own archive errors answers false.
        if (std::strcmp(e.what(), "the object did not load whole") != 0)
            throw;
    }
    return 0;
}
