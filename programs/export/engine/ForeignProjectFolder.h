#pragma once
// A layout whose Folder lies in another project than the current one: a
// project copied beside the one its layouts were written in (their Folder
// naming the original's export folder) would write into the original.
// The run says so once, naming the layout's file and line; the files go
// where the layout says.
#include <string>

class CRynexXml;

/// The warning for `layout` (in UTF-8), or empty: no current project, no
/// Folder, a Folder inside the current project, or one in no project.
std::string ForeignProjectFolderWarning(const CRynexXml& layout);
