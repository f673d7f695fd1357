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

// Shared: a run exports the layouts as the list read them.
using HeaderList = std::vector<std::shared_ptr<CRynexXml>>;

// Every export layout file (".xml", any case) of the folder, in file-name
// order; files that do not load are left out, and those of them that are
// layout files go to `unreadable` with their reasons.
HeaderList ListLayoutsInFolder(const std::string& folder, std::vector<std::string>* unreadable = nullptr);
/// The folder read again: the headers of `before` changed here and not yet
/// written (a check box, a property) replace their files' in `after`.
void KeepUnsavedHeaders(const HeaderList& before, HeaderList& after);
// Column 1 "Selected" .. 5 "Additional Information" of the layout table;
// other columns leave the order alone.
void SortLayouts(HeaderList& headers, int column, bool ascending);
// Outside the OGP modes the default OGP layouts ("p1.xml", "p2e.xml",
// "p2t.xml" in the path after its first character) are not listed.
void RemoveOgpDefaultLayouts(HeaderList& headers);
// The run exports every layout of the list: the disabled ones leave it.
void DropDisabledLayouts(HeaderList& headers);
// Saves each modified header into its file; a failure keeps the mark and
// calls `failed` with message 42288's text.
void SaveModifiedHeaders(HeaderList& headers, const std::function<void(const std::string&)>& failed);

}  // namespace Kve::Wizard
