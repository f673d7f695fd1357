#pragma once
// Text dump of every record of a record file, in file order, for record
// viewers and for checking files by eye.

#include <iosfwd>

namespace Kve::GenBin2
{
class File;
}

namespace Kve::YWD2
{

// One block per record: offset, stream slot, type name and the descriptor's
// description. Returns the number of records dumped (index and dead records
// included). Records that do not decode are reported and skipped.
int DumpRecords(GenBin2::File& file, std::ostream& out);

} // namespace Kve::YWD2
