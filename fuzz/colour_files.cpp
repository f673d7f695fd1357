// Colour files: the named colours of the colour cells (fixed columns of
// red, green and blue, then the name) and the CAD engine's colour map and
// palette settings file, each reading the same input.

#include <QWidget>

#include "cad/engine/TMColourTable.h"
#include "fuzz/FuzzInput.h"
#include "ui/GridCellComboColor.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::MemoryFile file(data, size);
    std::vector<RgbInfo> colours;
    CGridCellComboColorRGB::LoadColourFile(file.Path(), colours);
    Kve::TM::LoadColourMapsFrom(file.Path());
    for (int i = 0; i < 64; ++i)
        (void)Kve::TM::GetColourTableEntry(i);
    Kve::TM::ResetColourTable();
    return 0;
}
