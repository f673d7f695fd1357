/*
 * Pads a label by its length: a 16-character one gets a colon and two tabs.
 */
#include "programs/display/engine/ItemLabelPart.h"

namespace Kve
{

std::string ItemLabelPart(const std::string& label)
{
    const std::size_t tabs = label.size() <= 15 ? 3 : label.size() <= 23 ? 2 : 1;
    return label + ":" + std::string(tabs, '\t');
}

} // namespace Kve
