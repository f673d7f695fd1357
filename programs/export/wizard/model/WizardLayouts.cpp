/*
 * Builds and maintains the list of layout headers that the wizard shows and exports.
 * ListLayoutsInFolder reads the files, the sort and filter functions rearrange or shorten that
 * list in place, and SaveModifiedHeaders writes changed headers back. When the folder is read
 * again, KeepUnsavedHeaders moves pending edits from the old list to the new one before the old
 * one is dropped.
 */
#include "programs/export/wizard/model/WizardLayouts.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

#include "core/MessageNotifier.h"
#include "layout/LayoutFolders.h"
#include "programs/export/wizard/model/WizardText.h"

namespace Kve::Wizard {

HeaderList ListLayoutsInFolder(const std::string& folder, std::vector<std::string>* unreadable) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code error;
  // Errors go into the error code instead of being thrown, so a missing folder simply gives an
  // empty list.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string ext = it->path().extension().string();
    if (strcasecmp(ext.c_str(), ".xml") == 0 && it->is_regular_file(error)) files.push_back(it->path().string());
  }
  // Directory iteration has no defined order, so sorting the paths makes the list repeatable.
  std::sort(files.begin(), files.end());
  HeaderList list;
  // The table shows what loads; a layout file that does not is told by the
  // caller, once for the list.
  const auto previous = Kve::SetMessageHandler([](const std::string&, const std::string&, int) { return 1; });
  for (const std::string& file : files) {
    auto layout = std::make_unique<CRynexXml>();
    if (layout->Load(file, LayoutKindExport))
      list.push_back(std::move(layout));
    else if (std::string failure = LayoutListFailure(*layout, file); unreadable && !failure.empty())
      unreadable->push_back(std::move(failure));
  }
  Kve::SetMessageHandler(previous);
  return list;
}

void SortLayouts(HeaderList& headers, int column, bool ascending) {
  if (column < 1 || column > 5) return;
  auto key = [column](const CRynexXml& x) {
    const CRynexHeader& h = x.header;
    switch (column) {
      // The prefix puts enabled layouts ahead of disabled ones and sorts by name within each
      // group: enabled "Zulu" becomes "AZulu" and precedes disabled "Alpha", which becomes
      // "BAlpha".
      case 1: return std::string(h.output.IsEnabled() ? "A" : "B") + h.name;
      case 3: return CQOutput::GetTriggerKindText(h.output.triggerKind);
      case 4: return h.filePath;
      case 5: return h.information;
      default: return h.name;
    }
  };
  std::stable_sort(headers.begin(), headers.end(), [&](const auto& a, const auto& b) {
    const int order = strcasecmp(key(*a).c_str(), key(*b).c_str());
    // Descending order swaps the test rather than reversing the result, so layouts with equal keys
    // keep their previous order in both directions.
    return ascending ? order < 0 : order > 0;
  });
}

void RemoveOgpDefaultLayouts(HeaderList& headers) {
  std::erase_if(headers, [](const auto& h) {
    const std::string& path = h->header.filePath;
    for (const char* name : {"p1.xml", "p2e.xml", "p2t.xml"})
      if (path.find(name, 1) != std::string::npos) return true;
    return false;
  });
}

void DropDisabledLayouts(HeaderList& headers) {
  std::erase_if(headers, [](const auto& h) { return !h->header.output.IsEnabled(); });
}

// Headers are matched by exact file path. The modified mark is copied along with the header, so a
// later SaveModifiedHeaders still writes it; an edited header whose file is no longer listed is
// not added back.
void KeepUnsavedHeaders(const HeaderList& before, HeaderList& after) {
  for (const auto& kept : before) {
    if (!kept->header.modified) continue;
    for (auto& fresh : after)
      if (fresh->header.filePath == kept->header.filePath) fresh->header = kept->header;
  }
}

void SaveModifiedHeaders(HeaderList& headers, const std::function<void(const std::string&)>& failed) {
  for (std::size_t i = 0; i < headers.size(); ++i) {
    CRynexHeader& header = headers[i]->header;
    if (!header.modified) continue;
    CRynexXml file;
    const auto previous = Kve::SetMessageHandler([](const std::string&, const std::string&, int) { return 1; });
    const bool saved = file.SaveHeader(header);
    // The previous handler returns before the failed callback runs, so a message raised from the
    // callback is not swallowed.
    Kve::SetMessageHandler(previous);
    if (saved) {
      // The mark is cleared only after a successful save, so a failed header is tried again on the
      // next call.
      header.modified = 0;
    } else if (failed) {
      failed(Format("Could not save to %s\n\nMake sure that the path and filename are correct and that the file is "
                    "not write-protected",
                    header.filePath.c_str()));
    }
  }
}

}  // namespace Kve::Wizard
