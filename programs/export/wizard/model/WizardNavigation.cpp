/*
 * Maps a page and an export mode to the neighbouring page and to the window title. Mode 1 walks
 * batch, nodes, layout, finish; every other mode skips the nodes page. NextPage and BackPage
 * mirror each other along these routes and must be changed together.
 */
#include "programs/export/wizard/model/WizardNavigation.h"

namespace Kve::Wizard {

int NextPage(int from, std::int32_t mode) {
  switch (from) {
    case PageBatch: return mode == 1 ? PageNodes : PageLayout;
    // Outside mode 1 the nodes page is not on the route, so both directions stay on it.
    case PageNodes: return mode == 1 ? PageLayout : PageNodes;
    case PageLayout: return PageFinish;
    default: return from;
  }
}

int BackPage(int from, std::int32_t mode) {
  switch (from) {
    case PageNodes: return mode == 1 ? PageBatch : PageNodes;
    case PageLayout: return mode == 1 ? PageNodes : PageBatch;
    case PageFinish: return PageLayout;
    default: return from;
  }
}

std::string PageTitle(int page, std::int32_t mode) {
  static const char* const ascii[4] = {"Tarnik - Data Selection - Page 1 / 3", "Tarnik - Nodes - Page 2 / 3",
                                       "Tarnik - Layout Selection - Page 2 / 3", "Tarnik - Summary - Page 3 / 3"};
  static const char* const p1[4] = {"Export OGP P1 - Overview Data Selection - Page 1 / 4",
                                    "Export OGP P1 - Node Selection - Page 2 / 4",
                                    "Export OGP P1 - Layout Properties - Page 3 / 4",
                                    "Export OGP P1 - Summary - Page 4 / 4"};
  // P2 keeps the second tab's own caption.
  static const char* const p2[4] = {"Export OGP P2 - Overview Data Selection - Page 1 / 3",
                                    "Tarnik - Nodes - Page 2 / 3", "Export OGP P2 - Layout Properties - Page 2 / 3",
                                    "Export OGP P2 - Summary - Page 3 / 3"};
  // The page number indexes the title tables directly, so their order must follow the Page enum;
  // page 2 in mode 1 gives the "Page 3 / 4" title.
  if (page < 0 || page > 3) return std::string();
  return mode == 1 ? p1[page] : mode == 2 ? p2[page] : ascii[page];
}

}  // namespace Kve::Wizard
