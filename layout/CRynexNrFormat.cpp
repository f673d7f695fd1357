#include "layout/CRynexNrFormat.h"

#include "core/PrintfConversion.h"
#include "core/ValueTexts.h"
#include "geometry/AngleFolding.h"
#include "layout/ItemCatalogue.h"
#include "layout/LayoutNotifier.h"
#include "layout/FormatTypeNames.h"
#include "layout/LayoutText.h"
#include "layout/PrintfMask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace
{

constexpr FormatTypeName kTypeNames[] = {
    {"", ""},
    {"x", "0"},
    {"x.x", "1"},
    {"x.xx", "2"},
    {"x.xxx", "3"},
    {"x.xxxx", "4"},
    {"Station+Offset (US notation)", "S+O"},
    {"User Defined", "UD"},
};

constexpr FormatTypeName kOperatorNames[] = {
    {"[None]", "[None]"}, {"ADD", "+"},       {"SUB", "-"},        {"MUL", "*"},     {"DIV", "/"},
    {"MOD", "%"},         {"MASK", "&"},      {"ABS", "Abs"},      {"INT", "Int"},   {"SIN", "Sin"},
    {"MIN", "Min"},       {"MAX", "Max"},     {"AVE", "Ave"},      {"STD", "Std"},   {"POS", "Pos"},
    {"COS", "Cos"},       {"TAN", "Tan"},     {"ASIN", "Asin"},    {"ACOS", "Acos"}, {"ATAN", "Atan"},
    {"INV", "Inv"},       {"SQR", "x^2"},     {"SQRT", "Sqrt"},    {"CUBE", "x^3"},  {"ANGLE360", "A360"},
    {"ANGLE180", "A180"},
};
constexpr int kOperatorTypeCount = static_cast<int>(std::size(kOperatorNames));

// Two-sided 95 % factor of a normal distribution.
constexpr double kConfidence95 = 1.959963984535437;


std::string OperandText(double operand)
{
    std::string text = FormatFixed(operand, 14);
    TrimTrailingZeros(text, 0);
    return text;
}

bool TanFails(double x)
{
    if (x == 0.0)
        return false;
    const double quarters = x / (std::numbers::pi / 2);
    const double nearest = std::round(quarters);
    return std::fabs(quarters - nearest) < 1e-10 && std::fmod(std::fabs(nearest), 2.0) == 1.0;
}

enum class MaskKind
{
    Double,
    Int32,
    UInt32,
};

// The argument type a stored mask receives, found the way older layouts
// expect: by the first 'd', 'f', 'X' or 'x' after the first '%'.
MaskKind ChooseMaskKind(const std::string& mask, std::size_t percent, bool integerItem)
{
    const std::size_t f = mask.find('f', percent);
    const std::size_t d = mask.find('d', percent);
    if (f != std::string::npos && (d == std::string::npos || d > f))
        return MaskKind::Double;
    if (d != std::string::npos && (f == std::string::npos || f > d))
        return MaskKind::Int32;
    const std::size_t upper = mask.find('X', percent);
    if (upper != std::string::npos && upper - percent < 4)
        return MaskKind::UInt32;
    const std::size_t lower = mask.find('x', percent);
    if (lower != std::string::npos && lower - percent < 4)
        return MaskKind::UInt32;
    return integerItem ? MaskKind::Int32 : MaskKind::Double;
}

void ReplaceStationPlaceholder(std::string& text, double value)
{
    const std::size_t at = text.find("#STA");
    if (at == std::string::npos)
        return;
    const std::string after = (text + "   ").substr(at + 4, 3);
    int decimals = 0;
    std::string placeholder = "#STA";
    if (after == "___")
        decimals = 3, placeholder = "#STA___";
    else if (after.compare(0, 2, "__") == 0)
        decimals = 2, placeholder = "#STA__";
    else if (after[0] == '_')
        decimals = 1, placeholder = "#STA_";
    ReplaceAll(text, placeholder, FormatStationText(value, decimals));
}

// A mask that is one plain conversion and nothing else ("%8d", "%.3lf"):
// a width without flags, a precision, "l" or "ll", and d or f. What the
// general path prints for it is that conversion of the value alone, so
// the items that give one every record skip the mask's reading.
bool ReadPlainConversion(const std::string& mask, PrintfConversion& conversion)
{
    std::size_t pos = 1;
    const auto number = [&](int& value) {
        const std::size_t from = pos;
        value = 0;
        while (pos < mask.size() && mask[pos] >= '0' && mask[pos] <= '9' && pos - from < 3)
            value = value * 10 + (mask[pos++] - '0');
        return pos > from;
    };
    if (mask.size() < 2 || mask[0] != '%')
        return false;
    if (mask[pos] == '0')
        return false; // a flag, for the general path
    if (number(conversion.width) && conversion.width > 512)
        return false;
    if (pos < mask.size() && mask[pos] == '.')
    {
        ++pos;
        if (!number(conversion.precision))
            conversion.precision = 0;
        if (conversion.precision > 512)
            return false;
    }
    for (int longs = 0; pos < mask.size() && mask[pos] == 'l' && longs < 2; ++longs)
        ++pos;
    if (pos + 1 != mask.size() || (mask[pos] != 'd' && mask[pos] != 'f'))
        return false;
    conversion.conversion = mask[pos];
    return true;
}

} // namespace

// ---------------------------------------------------------------- operator

void CRynexNrFormat::COperator::Reset()
{
    type = Add;
    operand = 0.0;
    operandItem = 0;
    statistics_.Clear();
    windowLength_ = 0;
    window_.clear();
    windowNext_ = 0;
    pushed_ = 0;
    minimumQueue_.clear();
    maximumQueue_.clear();
}

void CRynexNrFormat::COperator::SetWindowLength(std::int32_t length)
{
    windowLength_ = std::clamp(length, 0, kMaxWindowLength);
    window_.clear();
    window_.reserve(static_cast<std::size_t>(windowLength_));
    windowNext_ = 0;
    pushed_ = 0;
    minimumQueue_.clear();
    maximumQueue_.clear();
}

void CRynexNrFormat::COperator::PushValue(double x)
{
    statistics_.Add(x);
    if (windowLength_ <= 0)
        return;
    const auto capacity = static_cast<std::size_t>(windowLength_);
    ++pushed_;
    while (!minimumQueue_.empty() && !(minimumQueue_.back().second < x))
        minimumQueue_.pop_back();
    minimumQueue_.emplace_back(pushed_, x);
    while (!maximumQueue_.empty() && !(maximumQueue_.back().second > x))
        maximumQueue_.pop_back();
    maximumQueue_.emplace_back(pushed_, x);
    for (auto* queue : {&minimumQueue_, &maximumQueue_})
        while (queue->front().first + capacity <= pushed_)
            queue->pop_front();
    if (window_.size() < capacity)
    {
        window_.push_back(x);
        return;
    }
    // The statistics cannot revise their extremes on removal; MIN and MAX
    // read the window's own candidates instead.
    statistics_.Remove(window_[windowNext_]);
    window_[windowNext_] = x;
    windowNext_ = (windowNext_ + 1) % capacity;
}

double CRynexNrFormat::COperator::WindowExtreme(bool maximum) const
{
    return maximum ? maximumQueue_.front().second : minimumQueue_.front().second;
}

double CRynexNrFormat::COperator::StatisticResult() const
{
    switch (type)
    {
    case Min:
    case Max:
        if (!window_.empty())
            return WindowExtreme(type == Max);
        if (statistics_.count == 0)
            return 0.0;
        return type == Max ? statistics_.Maximum() : statistics_.Minimum();
    case Ave:
        return statistics_.Mean();
    case Std:
        return statistics_.count < 2 ? 0.0 : statistics_.StdDev() * kConfidence95;
    default:
        return 0.0;
    }
}

bool CRynexNrFormat::COperator::Apply(double& x)
{
    switch (type)
    {
    case Add: x = operand + x; return true;
    case Sub: x = x - operand; return true;
    case Mul: x = operand * x; return true;
    case Div:
        if (operand == 0.0)
            return false;
        x = x / operand;
        return true;
    case Mod:
    {
        const std::int64_t divisor = WrapToInt32(operand);
        if (divisor == 0)
            return false;
        x = static_cast<double>(static_cast<std::int64_t>(WrapToInt32(x)) % divisor);
        return true;
    }
    case Mask:
    {
        const std::uint32_t bits = WrapToUInt32(operand);
        x = (WrapToUInt32(x) & bits) == bits ? 1.0 : 0.0;
        return true;
    }
    case Abs: x = std::fabs(x); return true;
    case Int: x = WrapToInt32(x); return true;
    case Sin: x = std::sin(x); return true;
    case Min:
    case Max:
    case Ave:
    case Std:
        PushValue(x);
        x = StatisticResult();
        return true;
    case Pos: x = x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0); return true;
    case Cos: x = std::cos(x); return true;
    case Tan:
        if (TanFails(x))
            return false;
        x = std::tan(x);
        return true;
    case Asin:
    case Acos:
        if (!(x >= -1.0 && x <= 1.0))
            return false;
        x = type == Asin ? std::asin(x) : std::acos(x);
        return true;
    case Atan: x = std::atan(x); return true;
    case Inv:
        if (x == 0.0)
            return false;
        x = 1.0 / x;
        return true;
    case Sqr: x = x * x; return true;
    case Sqrt:
        if (x < 0)
            return false;
        x = std::sqrt(x);
        return true;
    case Cube: x = x * x * x; return true;
    case Angle360: x = NormalizeAngle360(x); return true;
    case Angle180: x = NormalizeAngle180(x); return true;
    default: return true;
    }
}

std::string CRynexNrFormat::COperator::Describe(bool longNames, bool showCount) const
{
    std::string text = GetOperatorTypeName(type, longNames);
    if (HasOperand())
    {
        const bool item = type <= Div && operandItem > 0;
        text += (item ? "(" : "[") + OperandText(operand) + (item ? ")" : "]");
    }
    else if (IsStatistic())
    {
        char buffer[64] = "";
        const int shown = window_.empty() ? statistics_.count : WindowCount();
        if (showCount && windowLength_ > 0)
            std::snprintf(buffer, sizeof buffer, "(%d/%d)", shown, windowLength_);
        else if (showCount)
            std::snprintf(buffer, sizeof buffer, "(%d)", statistics_.count);
        else if (windowLength_ > 0)
            std::snprintf(buffer, sizeof buffer, "(%d)", windowLength_);
        text += buffer;
    }
    return text;
}

// ------------------------------------------------------------------ format

void CRynexNrFormat::Reset()
{
    flags = 0;
    type = TypeDecimals2;
    mask_ = "%.2lf";
    operators.clear();
}

bool CRynexNrFormat::ApplyOperators(double in, double& out)
{
    out = in;
    for (COperator& op : operators)
        if (!op.Apply(out))
            return false;
    return true;
}

std::string CRynexNrFormat::Format(double value)
{
    std::string text;
    Format(text, value);
    return text;
}

void CRynexNrFormat::Format(std::string& target, double value)
{
    double v = 0.0;
    if (!ApplyOperators(value, v))
    {
        target = "#invalid";
        return;
    }
    switch (type)
    {
    case TypeDecimals0:
    case TypeDecimals1:
    case TypeDecimals2:
    case TypeDecimals3:
    case TypeDecimals4:
        target.clear();
        AppendFixed(target, v, type - TypeDecimals0);
        return;
    case TypeStation: target = FormatStationText(v, 0); return;
    default: FormatMask(target, v); return;
    }
}

// Written over `text`, whose room is kept from the last value.
void CRynexNrFormat::FormatMask(std::string& text, double value) const
{
    if (PrintfConversion plain; ReadPlainConversion(mask_, plain))
    {
        text.clear();
        if (plain.conversion == 'd')
            AppendPrintf(text, plain, WrapToInt32(value));
        else
            AppendPrintf(text, plain, value);
        return;
    }
    const std::size_t percent = mask_.find('%');
    if (percent == std::string::npos)
        text = mask_;
    else
    {
        MaskValue argument;
        switch (ChooseMaskKind(mask_, percent, (flags & FlagInteger) != 0))
        {
        case MaskKind::Double:
            argument.kind = MaskArgument::Double;
            argument.real = value;
            break;
        case MaskKind::Int32:
            argument.kind = MaskArgument::Int32;
            argument.integer = WrapToInt32(value);
            break;
        case MaskKind::UInt32:
            argument.kind = MaskArgument::UInt32;
            argument.unsignedInteger = WrapToUInt32(value);
            break;
        }
        std::string edited;
        const bool underscores = mask_.find("e__") != std::string::npos || mask_.find("E__") != std::string::npos;
        if (underscores)
        {
            edited = mask_;
            ReplaceAll(edited, "e__", "e");
            ReplaceAll(edited, "E__", "E");
        }
        // Older layouts relied on the value being passed three times.
        if (!FormatUserMask(text, underscores ? edited : mask_, argument, 3))
        {
            text = "#error";
            return;
        }
    }
    // Every placeholder below starts with '#'.
    if (text.find('#') == std::string::npos)
        return;
    if (text.find("#B") != std::string::npos)
        ReplaceAll(text, "#B", ToBinaryString(WrapToUInt32(value)));
    if (text.find("#i") != std::string::npos || text.find("#I") != std::string::npos)
    {
        const std::string sign(1, value > 0 ? '+' : (value < 0 ? '-' : ' '));
        ReplaceAll(text, "#i", sign);
        ReplaceAll(text, "#I", sign);
    }
    ReplaceStationPlaceholder(text, value);
}

std::string CRynexNrFormat::GetTypeShortName() const
{
    return GetNrFormatTypeName(type, true);
}

void CRynexNrFormat::SetTypeByShortName(const std::string& text)
{
    type = FormatTypeByShortName(kTypeNames, text, 0);
}

std::string CRynexNrFormat::GetOperatorText() const
{
    std::string text;
    for (const COperator& op : operators)
    {
        if (!text.empty())
            text += ',';
        text += GetOperatorTypeName(op.type, true);
        if (op.type >= COperator::Add && op.type <= COperator::Div)
        {
            text += ' ' + OperandText(op.operand);
            if (op.operandItem > 0)
                text += ' ' + std::to_string(op.operandItem);
        }
        else if (op.type == COperator::Mod)
            text += ' ' + OperandText(op.operand);
        else if (op.type == COperator::Mask)
            text += ' ' + FormatFixed(op.operand, 0);
        else if (op.IsStatistic())
            text += ' ' + std::to_string(op.WindowLength());
    }
    return Trim(text);
}

void CRynexNrFormat::SetOperatorText(const std::string& text)
{
    operators.clear();
    for (const std::string& piece : SplitText(text, ',', true))
    {
        const std::vector<std::string> words = SplitText(ToUpper(piece), ' ', true);
        if (words.empty())
            continue;
        int opType = -1;
        for (int t = 0; t < kOperatorTypeCount; ++t)
            if (words[0] == kOperatorNames[t].longName)
                opType = t;
        // An unknown operator name is dropped rather than guessed at.
        if (opType <= 0)
            continue;
        const double second = words.size() > 1 ? ReadDouble(words[1]) : 0.0;
        const int third = words.size() > 2 ? ReadInt(words[2]) : 0;
        COperator op;
        op.Reset();
        op.type = opType;
        if (opType >= COperator::Add && opType <= COperator::Div)
        {
            op.operand = second;
            op.operandItem = third;
        }
        else if (opType == COperator::Mod || opType == COperator::Mask)
            op.operand = second;
        else if (op.IsStatistic())
        {
            const double length = std::fabs(std::trunc(std::isfinite(second) ? second : 0.0));
            if (length > kMaxWindowLength)
                NotifyLayoutProblem("The operator window " + words[1] + " of " + words[0] +
                                    " is larger than " + std::to_string(kMaxWindowLength) +
                                    " values; it is cut to that length.");
            op.SetWindowLength(static_cast<std::int32_t>(std::min<double>(length, kMaxWindowLength)));
        }
        operators.push_back(std::move(op));
    }
}

// ------------------------------------------------------------------- names

std::string GetNrFormatTypeName(std::int32_t type, bool shortName)
{
    return FormatTypeNameOf(kTypeNames, type, shortName);
}

std::string GetOperatorTypeName(std::int32_t type, bool longName)
{
    return FormatTypeNameOf(kOperatorNames, type, !longName);
}

void GetNrFormatTypeChoices(int itemId, std::vector<std::string>& names, std::vector<int>& values)
{
    names.clear();
    values.clear();
    std::vector<int> types = {1, 2, 3, 4, 5, 7};
    if (IsKpItem(itemId))
        types.push_back(CRynexNrFormat::TypeStation);
    for (int t : types)
    {
        names.push_back(GetNrFormatTypeName(t, false));
        values.push_back(t);
    }
}

void GetOperatorChoices(bool longNames, std::vector<std::string>& names, std::vector<int>& values)
{
    using Op = CRynexNrFormat::COperator;
    static constexpr int kOrder[] = {Op::Add,  Op::Sub,      Op::Mul,      Op::Div,  Op::Abs,  Op::Int,
                                     Op::Mod,  Op::Mask,     Op::Pos,      Op::Inv,  Op::Sqrt, Op::Sqr,
                                     Op::Cube, Op::Sin,      Op::Cos,      Op::Tan,  Op::Asin, Op::Acos,
                                     Op::Atan, Op::Angle180, Op::Angle360, Op::Min,  Op::Max,  Op::Ave,
                                     Op::Std};
    names.clear();
    values.clear();
    for (int t : kOrder)
    {
        names.push_back(GetOperatorTypeName(t, longNames));
        values.push_back(t);
    }
}

std::string FormatStationText(double kilometres, int decimals)
{
    return FormatChainage(kilometres, std::clamp(decimals, 0, 3));
}
