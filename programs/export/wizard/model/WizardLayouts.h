#pragma once
// The wizard's layout header list: reading it from the layout folder,
// sorting it on a table column and saving the headers a page marked as
// modified.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"

namespace Kve::Wizard {

using HeaderList = std::vector<std::unique_ptr<CRynexXml>>;

// Every export layout file (".xml", any case) of the folder, in file-name
// order; files that do not load are left out.
HeaderList ListLayoutsInFolder(const std::string& folder);
// Column 1 "Selected" .. 5 "Additional Information" of the layout table.
void SortLayouts(HeaderList& headers, int column, bool ascending);
// The run exports every layout of the list: the disabled ones leave it.
void DropDisabledLayouts(HeaderList& headers);
// Saves each modified header into its file; a failure keeps the mark and
// calls `failed` with message 42288's text.
void SaveModifiedHeaders(HeaderList& headers, const std::function<void(const std::string&)>& failed);

}  // namespace Kve::Wizard
