#pragma once
// Anything that stands on a record of a file list and can say which.

#include "pointdata/genbin2/RecordInfo.h"

namespace Kve::GenBin2
{

class FileList;

class IRecordInfoProvider
{
public:
    virtual ~IRecordInfoProvider() = default;
    virtual RecordInfo GetRecordInfo() const = 0;
    virtual FileList* GetFileList() const = 0;
};

} // namespace Kve::GenBin2
