/*
 * Walks the records of one file and prints a header line for each, followed by the payload's
 * description from the file's format. A decoding error becomes a line of text, so the walk goes
 * on.
 */
#include "pointdata/ywd2/RecordDump.h"

#include "core/IArchive.h"
#include "pointdata/genbin2/CFileIterator.h"

#include <ostream>

namespace Kve::YWD2
{

int DumpRecords(GenBin2::File& file, std::ostream& out)
{
    GenBin2::FileList list(&file);
    GenBin2::CFileIteratorAll it(&list);
    int n = 0;
    while (it.Next())
    {
        ++n;
        const GenBin2::RecordHeader h = it.Header();
        out << "@" << it.Offset() << " slot " << h.slot << " type " << h.type << " ("
            << file.Format()->RecordTypeName(h.type) << ") version " << int(h.version) << " size "
            << h.size << "\n";
        // Slot 0 and empty records get the header line only, yet count in n.
        if (h.slot == 0 || h.size == 0)
        {
            it.SkipPayload();
            continue;
        }
        // A payload that cannot be read ends the dump, its record already counted.
        if (!it.ReadPayload())
            break;
        try
        {
            out << file.Format()->DescribeRecord(h.type, h.version, it.Payload(),
                                                 file.MetaForSlot(h.slot))
                << "\n";
        }
        catch (const IArchiveException& e)
        {
            out << "damaged record: " << e.what() << "\n";
        }
    }
    return n;
}

} // namespace Kve::YWD2
