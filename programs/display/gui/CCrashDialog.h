#pragma once
// The message shown after a crash was recorded: the program must close,
// what to check, and a button that opens the folder with the crash files.
// "{product}" and "{application}" in the texts become the given names.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace Kve
{

class CCrashDialog : public QDialog
{
    Q_OBJECT
public:
    CCrashDialog(QWidget* parent, const QString& product, const QString& application, const QString& folder);

    QString Headline() const { return headline_; }
    QString Text(int index) const;
    /// How often the folder was asked to open (each press opens it again).
    int FolderOpenCount() const { return folderOpens_; }
    QPushButton* OpenFolderButton() const { return openFolder_; }

signals:
    void OpenFolderRequested(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Filled(const char* text) const;
    void OnOpenFolder();

    QString product_;
    QString application_;
    QString folder_;
    QString headline_;
    QLabel* texts_[3] = {};
    QPushButton* openFolder_ = nullptr;
    int folderOpens_ = 0;
};

} // namespace Kve
