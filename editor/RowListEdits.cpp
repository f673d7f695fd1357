/*
 * Derives button states from the selection; -1 or an empty list leaves only Add enabled.
 */
#include "editor/RowListEdits.h"

RowButtonStates GetRowButtonStates(int selected, int count)
{
    RowButtonStates states;
    const bool valid = selected >= 0 && selected < count;
    states.remove = valid;
    states.up = valid && selected > 0;
    states.down = valid && selected + 1 < count;
    return states;
}
