#pragma once
// A decorative control: columns of falling characters taken from a list of
// phrases on a black ground, and a sweep of random glyphs that reveals the
// phrases one after the other in the middle. No input, no data.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <random>
#include <vector>

namespace Kve::Udp
{

class CMatrixCtrl : public QWidget
{
    Q_OBJECT

public:
    /// `seed` 0: seeded with the current time.
    explicit CMatrixCtrl(QWidget* parent = nullptr, std::uint32_t seed = 0);

    /// Sets the columns up and starts the three timers (10, 15, 120 ms).
    void Start();
    /// Runs the timers' steps for `ms` milliseconds of animation without
    /// waiting (the control must have been set up by Start or SetUp).
    void Advance(int ms);
    /// The columns and sweeps for the current size, without timers.
    void SetUp();

    void SetPhrases(const QString& text);
    void SetTextColour(const QColor& colour);
    void SetBackColour(const QColor& colour);

    void TickSweepX();
    void TickSweepY();
    void TickRain();

    /// The composed frame.
    QImage Frame() const;

    int ColumnCount() const { return columnCount_; }
    int ActiveColumns() const { return activeColumns_; }
    bool SweepRunning() const { return sweepXRunning_; }
    const QString& Phrase() const { return phrase_; }
    const QStringList& Phrases() const { return phrases_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Cell
    {
        QChar character = QLatin1Char(' ');
        int green = 75;
    };
    struct Column
    {
        std::vector<Cell> cells;
        int length = 5;
        bool active = false;
        bool erasing = false;
        int position = 0;
    };

    int Random(int upTo); // 0..upTo inclusive
    QString Glyphs(int count);
    QString PhraseAt(int index) const;
    void FillColumn(Column& column);
    void ComputePhraseLeft();
    void DrawCell(int column, int row, const QColor& colour);
    void StartSweeps();

    QStringList phrases_{QStringLiteral("What is the Matrix?")};
    QString phrase_;
    int phraseIndex_ = 0;
    int fillIndex_ = 0;
    int sweepX_ = 0, sweepY_ = 0;
    QString sweepLine_, sweepColumn_;
    int phraseLeft_ = 0;
    QColor backColour_{0, 0, 0};
    QColor textColour_{0, 255, 0};
    QFont font_;
    QImage rain_;
    int columnCount_ = -1, rowCount_ = 0, columnWidth_ = 1, rowHeight_ = 1;
    std::vector<Column> columns_;
    int activeColumns_ = 0;
    bool startToggle_ = true;
    bool sweepXRunning_ = false, sweepYRunning_ = false;
    std::mt19937 random_;
    QTimer sweepXTimer_, sweepYTimer_, rainTimer_;
    int clockMs_ = 0;
};

} // namespace Kve::Udp
