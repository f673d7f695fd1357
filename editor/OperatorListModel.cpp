/*
 * Presents a number format's operators as editable grid rows and applies the edits straight to the
 * caller's vector. Cell decides per operator type which columns apply, and ReadBack uses the same
 * tests, so an edit in a cell shown as not applicable is ignored. Choices are parallel lists of
 * texts and values, looked up by value for display and by text for reading back. Sample runs a
 * number through the whole list to preview its effect.
 */
#include "editor/OperatorListModel.h"

#include "core/MessageNotifier.h"
#include "core/TypedNumber.h"
#include "core/ValueTexts.h"
#include "editor/EditorBeep.h"
#include "editor/ItemValueRules.h"
#include "editor/RowListEdits.h"
#include "layout/LayoutText.h"

#include <cmath>
#include <numbers>

namespace
{

using COperator = CRynexNrFormat::COperator;

constexpr const char* kNotApplicable = "n/a";

// Fixed notation with 14 decimals keeps exponents out of the cells; minDecimals is how many
// decimals must survive the trimming.
std::string NumberText(double value, int minDecimals)
{
    std::string text = FormatText("%.14f", value);
    TrimTrailingZeros(text, minDecimals);
    return text;
}

// Relies on the enum order: whatever lies from Add to Div has a source, so a type inserted between
// them would get a source cell too.
bool HasSourceCell(const COperator& op)
{
    return op.type >= COperator::Add && op.type <= COperator::Div;
}

template <class Value> int FindValue(const std::vector<Value>& values, Value value)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    return -1;
}

// Case is ignored and the first match wins, so of two choices with the same text the later one
// cannot be reached by its text.
int FindText(const std::vector<std::string>& texts, const std::string& text)
{
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (EqualsNoCase(texts[i], text))
            return static_cast<int>(i);
    return -1;
}

// One operator on a sample: statistics and sources are not consulted.
bool SampleStep(const COperator& op, double& x)
{
    // A statistic depends on a run of updates, so a single sample passes through it unchanged.
    if (op.IsStatistic())
        return true;
    // Apply runs on a copy, which keeps a preview from altering the operator in the list.
    COperator copy = op;
    return copy.Apply(x);
}

} // namespace

// The operators are held by reference, so the vector must outlive the model. The two source lists
// must match position by position, since an index found in one is used in the other.
OperatorListModel::OperatorListModel(std::vector<COperator>& operators,
                                     std::vector<std::string> sourceTexts,
                                     std::vector<std::int32_t> sourceValues)
    : m_operators(operators), m_sourceTexts(std::move(sourceTexts)),
      m_sourceValues(std::move(sourceValues))
{
    GetOperatorChoices(true, m_operatorTexts, m_operatorTypes);
}

std::vector<std::string> OperatorListModel::Headers() const
{
    return {"Operator", "Source", "Value", "Period"};
}

std::string OperatorListModel::HeaderTip(int column) const
{
    if (column == ValueColumn)
        return "Constants you may use:\nHALFPI (1.5708)\nPI (3.1416)\nTWOPI (6.2832)\nRAD2DEG "
               "(57.2958)\n"
               "DEG2RAD (0.01745)";
    if (column == PeriodColumn)
        return "Period is only used by operator Min, Max, Ave and Std.\nSet the length for a "
               "buffer containing the "
               "last nr. of trigger updates.\nLeave to zero for an 'endless' buffer.";
    return {};
}

GridCellView OperatorListModel::Cell(int row, int column) const
{
    // A row outside the list throws here instead of reading past the end.
    const COperator& op = m_operators.at(static_cast<std::size_t>(row));
    GridCellView cell;
    switch (column)
    {
    case OperatorColumn:
    {
        cell.choices = m_operatorTexts;
        // A type missing from the choices shows an empty text.
        const int at = FindValue(m_operatorTypes, static_cast<int>(op.type));
        cell.text = at >= 0 ? m_operatorTexts[static_cast<std::size_t>(at)] : std::string();
        break;
    }
    case SourceColumn:
        if (HasSourceCell(op))
        {
            cell.choices = m_sourceTexts;
            const int at = FindValue(m_sourceValues, op.operandItem);
            cell.text = at >= 0 ? m_sourceTexts[static_cast<std::size_t>(at)] : std::string();
        }
        else
            cell = {kNotApplicable, {}, true};
        break;
    case ValueColumn:
        if (op.HasOperand())
        {
            cell.text = NumberText(op.operand, 0);
            // An operand tied to an item is shown in brackets and read-only, because it is not
            // typed by hand.
            if (op.HasOperandItem())
                cell = {"[" + cell.text + "]", {}, true};
        }
        else
            cell = {kNotApplicable, {}, true};
        break;
    case PeriodColumn:
        if (op.IsStatistic())
            cell.text = std::to_string(op.WindowLength());
        else
            cell = {kNotApplicable, {}, true};
        break;
    default:
        break;
    }
    return cell;
}

std::optional<double> OperatorListModel::ReadValueText(const std::string& text)
{
    const std::string upper = ToUpper(text);
    // HALFPI and TWOPI must come before PI, which both contain; with PI first, "HALFPI" would read
    // as 3.14159 instead of 1.5708.
    const std::pair<const char*, double> constants[] = {
        {"HALFPI", std::numbers::pi / 2},  {"TWOPI", 2 * std::numbers::pi},
        {"PI", std::numbers::pi},          {"RAD2DEG", 57.29577951308232},
        {"DEG2RAD", 0.017453292519943295},
    };
    for (const auto& [name, value] : constants)
        if (upper.find(name) != std::string::npos)
            return value;
    return ReadFieldNumber(text);
}

// Edits apply in the order given, and each one sees the results of those before it: once a row's
// type has changed, its source, value and period edits are judged by the new type.
bool OperatorListModel::ReadBack(const std::vector<GridCellEdit>& edits)
{
    COperator* lastChanged = nullptr;
    for (const GridCellEdit& edit : edits)
    {
        if (edit.row < 0 || edit.row >= RowCount())
            continue;
        COperator& op = m_operators[static_cast<std::size_t>(edit.row)];
        bool changed = false;
        if (edit.column == OperatorColumn)
        {
            const int at = FindText(m_operatorTexts, edit.text);
            const int type = at >= 0 ? m_operatorTypes[static_cast<std::size_t>(at)] : -1;
            // An unknown text leaves the type: -1 is no operator.
            if ((changed = type >= 0 && type != op.type))
                op.type = type;
        }
        else if (edit.column == SourceColumn && HasSourceCell(op))
        {
            const int at = FindText(m_sourceTexts, edit.text);
            const std::int32_t source = at >= 0 ? m_sourceValues[static_cast<std::size_t>(at)] : -1;
            // A text that matches no source leaves the operator's source as it was.
            if ((changed = at >= 0 && source != op.operandItem))
                op.operandItem = source;
        }
        else if (edit.column == ValueColumn && op.HasOperand())
        {
            const std::optional<double> value = ReadValueText(edit.text);
            // Refused text brings up a message and keeps the old operand; the remaining edits are
            // still processed.
            if (!value)
                Kve::ShowMessage(std::string(Kve::TypedNumberRefusal()), "Mosvane", Kve::kMbOk | Kve::kMbIconWarning);
            else if ((changed = *value != op.operand))
                op.operand = *value;
        }
        else if (edit.column == PeriodColumn && op.IsStatistic())
        {
            // Negative lengths become 0, the 'endless' buffer of the header tip.
            const std::int32_t period = std::max(ReadInt(edit.text), 0);
            if ((changed = period != op.WindowLength()))
                op.SetWindowLength(period);
        }
        if (changed)
            lastChanged = &op;
    }
    if (!lastChanged)
        return false;
    COperator& op = *lastChanged;
    // Truncation has to come before the zero test below: a MOD operand of 0.7 becomes 0 here and
    // is then replaced by 1, with a beep. In the other order the 0 would stay.
    if (op.type == COperator::Mod || op.type == COperator::Mask)
        op.operand = std::trunc(op.operand);
    if ((op.type == COperator::Div || op.type == COperator::Mod) && op.operand == 0.0)
    {
        op.operand = 1.0;
        EditorBeep();
    }
    return true;
}

void OperatorListModel::AddRow()
{
    COperator op;
    op.type = COperator::Add;
    // Growing the vector may move its elements, so references to operators taken earlier must not
    // be used afterwards.
    m_operators.push_back(op);
}

bool OperatorListModel::RemoveRow(int row)
{
    return RemoveRowAt(m_operators, row);
}

bool OperatorListModel::MoveRowUp(int row)
{
    // The leading colons reach the shared template; without them the name would find this member,
    // which takes only a row.
    return ::MoveRowUp(m_operators, row);
}

bool OperatorListModel::MoveRowDown(int row)
{
    return ::MoveRowDown(m_operators, row);
}

std::string OperatorListModel::Sample(double value) const
{
    double x = value;
    // Each operator works on the result of the one before it, so row order matters; the first one
    // that refuses ends the run with the error text.
    for (const COperator& op : m_operators)
        if (!SampleStep(op, x))
            return "#invalid operator";
    return NumberText(x, 1);
}
