#pragma once
// Number format of a layout item: fixed decimals, station notation or a user
// mask, after a chain of arithmetic operators. Statistic operators keep their
// running state between calls, so a format belongs to one item and sees that
// item's successive values.

#include "geometry/RunningStatistics.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

class CRynexNrFormat
{
public:
    enum Type : std::int32_t
    {
        TypeUserMask0 = 0,
        TypeDecimals0 = 1,
        TypeDecimals1 = 2,
        TypeDecimals2 = 3,
        TypeDecimals3 = 4,
        TypeDecimals4 = 5,
        TypeStation = 6,
        TypeUserDefined = 7,
    };

    static constexpr std::uint32_t FlagInteger = 0x1;

    /// Operator windows read from files are capped here: a window costs
    /// 8 bytes a value and is scanned on every call.
    static constexpr std::int32_t kMaxWindowLength = 100000;

    class COperator
    {
    public:
        enum Type : std::int32_t
        {
            None = 0, Add, Sub, Mul, Div, Mod, Mask, Abs, Int, Sin, Min, Max, Ave, Std, Pos,
            Cos, Tan, Asin, Acos, Atan, Inv, Sqr, Sqrt, Cube, Angle360, Angle180,
        };

        COperator() = default;
        virtual ~COperator() = default;
        COperator(const COperator&) = default;
        COperator& operator=(const COperator&) = default;

        void Reset();
        /// Applies the operator to x; false when it fails (x unchanged then).
        bool Apply(double& x);
        /// Adds a value to the running statistics and the window.
        void PushValue(double x);
        void SetWindowLength(std::int32_t length);

        bool HasOperand() const { return type >= Add && type <= Mask; }
        bool HasOperandItem() const { return type >= Add && type <= Div && operandItem > 0; }
        bool IsStatistic() const { return type >= Min && type <= Std; }
        std::string Describe(bool longNames, bool showCount) const;

        std::int32_t type = Add;
        double operand = 0.0;
        std::int32_t operandItem = 0; ///< uid of the item that supplies the operand

        std::int32_t WindowLength() const { return windowLength_; }
        std::int32_t WindowCount() const { return static_cast<std::int32_t>(window_.size()); }
        std::int32_t StatisticsCount() const { return statistics_.count; }

    private:
        double WindowExtreme(bool maximum) const;
        double StatisticResult() const;

        CRunningStatistics statistics_;

        std::int32_t windowLength_ = 0;
        std::vector<double> window_; ///< ring of the last values
        std::size_t windowNext_ = 0; ///< slot the next value overwrites when full
        // Candidates for the window's minimum and maximum, by arrival number,
        // so that MIN and MAX cost no scan of a long window.
        std::uint64_t pushed_ = 0;
        std::deque<std::pair<std::uint64_t, double>> minimumQueue_;
        std::deque<std::pair<std::uint64_t, double>> maximumQueue_;
    };

    CRynexNrFormat() = default;
    virtual ~CRynexNrFormat() = default;
    CRynexNrFormat(const CRynexNrFormat&) = default;
    CRynexNrFormat& operator=(const CRynexNrFormat&) = default;

    void Reset();

    /// The output text of a value: operators, then the type's formatting.
    /// "#invalid" when an operator fails, "#error" when the mask cannot be
    /// applied.
    std::string Format(double value);
    /// The same text written over `target`, whose room is kept: once per
    /// number of every exported record.
    void Format(std::string& target, double value);
    bool ApplyOperators(double in, double& out);

    void SetMask(const std::string& mask) { mask_ = mask; }
    const std::string& GetMask() const { return mask_; }

    std::string GetTypeShortName() const;
    void SetTypeByShortName(const std::string& text);

    /// The operator list in its layout-file form, e.g. "ADD 2.5,MUL 1000,MIN 10,ABS".
    std::string GetOperatorText() const;
    void SetOperatorText(const std::string& text);

    std::uint32_t flags = 0;
    std::int32_t type = TypeDecimals2;
    std::vector<COperator> operators;

private:
    void FormatMask(std::string& text, double value) const;

    std::string mask_ = "%.2lf";
};

/// Long or short name of a number format type; empty for unknown types.
std::string GetNrFormatTypeName(std::int32_t type, bool shortName);
/// Long or short name of an operator type; empty for unknown types.
std::string GetOperatorTypeName(std::int32_t type, bool longName);

/// Choice lists of the editor (names and values in step).
void GetNrFormatTypeChoices(int itemId, std::vector<std::string>& names, std::vector<int>& values);
void GetOperatorChoices(bool longNames, std::vector<std::string>& names, std::vector<int>& values);

/// Station text of a value in kilometres: hundreds of metres, a sign, then
/// the metres beyond them with the given decimals (0 to 3). Metres that
/// round up to 100 carry into the hundreds.
std::string FormatStationText(double kilometres, int decimals);
