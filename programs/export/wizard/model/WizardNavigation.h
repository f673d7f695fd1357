#pragma once
// Which page the wizard's Next and Back lead to in each export mode, and
// the page titles of the mode.
#include <cstdint>
#include <string>

namespace Kve::Wizard {

enum Page { PageBatch = 0, PageNodes = 1, PageLayout = 2, PageFinish = 3 };

// The page a move leads to; the same page when the move stays.
int NextPage(int from, std::int32_t ogpMode);
int BackPage(int from, std::int32_t ogpMode);
std::string PageTitle(int page, std::int32_t ogpMode);

}  // namespace Kve::Wizard
