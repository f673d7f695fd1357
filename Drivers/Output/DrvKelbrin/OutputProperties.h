#pragma once
// The output properties page of the output wizard without a display: which
// rows show, which are read-only, the text of each value and the effect of
// an edit on the layout header's output part. A Qt page is a view of it.
#include "layout/ChoiceLists.h"

#include <array>
#include <cstdint>
#include <string>

class CRynexHeader;

namespace Kve::Udp
{

class OutputProperties
{
public:
    enum Row : int { RowOutput, RowSystem, RowUpdate, RowEvents, RowType, RowChecksum, RowTermination, RowPrefix };
    static constexpr int kRowCount = 8;

    /// `systemTexts`/`systemValues`: "[not selected]" 0, then the systems.
    OutputProperties(CRynexHeader& header, double interval, bool settingsLocked, ChoiceTexts systemTexts,
                     ChoiceValues systemValues);

    static const char* Label(int row);
    bool IsVisible(int row) const;
    bool IsReadOnly(int row) const;
    std::string ValueText(int row) const;
    const ChoiceTexts& Choices(int row) const { return texts_[static_cast<std::size_t>(row)]; }
    /// Applies the text chosen or typed in a row's value cell; marks the
    /// header changed when the value differs.
    void Edit(int row, const std::string& text);

    /// The trigger events' mask, and storing a new one (not while the
    /// settings are locked); true when it changed.
    std::int32_t EventMask() const;
    bool SetEventMask(std::int32_t mask);

    bool FinishEnabled() const { return !locked_; }
    /// The notice under the grid: settings locked, layout locked, or empty.
    std::string Notice() const;
    bool Changed() const;

    /// Rebuilds the choice lists (after the trigger kind changed).
    void FillChoices();

private:
    bool LayoutLocked() const;
    std::int64_t ValueOf(int row, const std::string& text) const;
    std::string TextOf(int row, std::int64_t value, const std::string& missing = std::string()) const;

    CRynexHeader& header_;
    double interval_;
    bool locked_;
    std::array<ChoiceTexts, kRowCount> texts_;
    std::array<ChoiceValues, kRowCount> values_;
};

} // namespace Kve::Udp
