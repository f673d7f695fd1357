#pragma once
// The storage of a list that the last decode on this thread let go of, kept
// at its length: a decoder that overwrites every element of its list takes
// it instead of having each element of an emptied list constructed anew
// (value-initialising a ping's beams and footprints cost as much as parsing
// them). A ping object decoded again so gets its own lists back; a new one
// has none to give. One list of each element type per thread; holding it
// costs the memory of one such list.

#include <vector>

namespace Kve::YWD2
{

template <typename T> std::vector<T>& SpareList()
{
    thread_local std::vector<T> spare;
    return spare;
}

// Empties `list`, its elements kept in the spare for the next TakeSpare.
template <typename T> void LetGoToSpare(std::vector<T>& list)
{
    list.swap(SpareList<T>());
    list.clear();
}

// Gives an empty `list` the spare's elements, to be overwritten, when the
// spare holds any.
template <typename T> void TakeSpare(std::vector<T>& list)
{
    std::vector<T>& spare = SpareList<T>();
    if (list.empty() && !spare.empty())
        list.swap(spare);
}

} // namespace Kve::YWD2
