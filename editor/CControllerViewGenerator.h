#pragma once
// Builds the controller's status view layout in one of five styles:
// normal, compact, condensed, extended and user defined (the normal items
// under its own name). The generator is itself the layout it fills.

#include "layout/CRynex.h"

class CControllerViewGenerator : public CRynex
{
public:
    /// Generates the style at once.
    explicit CControllerViewGenerator(int style);

    /// Clears the layout and builds the style's header and items.
    void Generate(int style);
    void SetHeader(int style);
    /// Styles outside 0 to 4 get no items.
    void AddItems(int style);
    void SetInformation(const std::string& text) { header.information = text; }
};
