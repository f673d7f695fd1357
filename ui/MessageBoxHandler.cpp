#include "ui/MessageBoxHandler.h"

#include "ui/GridDraw.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Kve
{
namespace
{

using Button = QMessageBox::StandardButton;

// The buttons of each box type, left to right: the default-button bits of
// the type count in this order.
std::vector<Button> ButtonsOf(int type)
{
    switch (type & 0xF)
    {
    case kMbOkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case 0x2: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case kMbYesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case kMbYesNo: return {QMessageBox::Yes, QMessageBox::No};
    case 0x5: return {QMessageBox::Retry, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

QMessageBox::Icon IconOf(int type)
{
    switch (type & 0xF0)
    {
    case kMbIconError: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconWarning: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Set once the application's event loop has ended: from then on nobody is
// left to answer, and a box would only keep the process from ending. The
// scopes that install the handler watch for it, each for as long as it
// lives: a connection of a library's copy of this code must not outlive the
// library's call.
std::atomic<bool> g_quitting{false};
QPointer<QCoreApplication> g_watched;

QMetaObject::Connection WatchQuit()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return {};
    if (g_watched != app)
    {
        g_watched = app;
        g_quitting = false;
    }
    return QObject::connect(app, &QCoreApplication::aboutToQuit, [] { g_quitting = true; });
}

bool Quitting()
{
    return g_quitting.load() || !QCoreApplication::instance() || QCoreApplication::closingDown();
}

int ShowOnGuiThread(const std::string& text, const std::string& caption, int type)
{
    if (Quitting())
        return DefaultMessageAnswer(type);
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    std::unique_ptr<QMessageBox> box(MakeMessageBox(text, caption, type, parent));
    const int button = box->exec();
    return MessageBoxAnswer(button, type);
}

struct Pending
{
    std::mutex mutex;
    std::condition_variable done;
    std::optional<int> answer;
};

int AskFromWorker(const std::string& text, const std::string& caption, int type)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || Quitting())
        return DefaultMessageAnswer(type);
    auto pending = std::make_shared<Pending>();
    QMetaObject::invokeMethod(
        app,
        [pending, text, caption, type] {
            const int answer = ShowOnGuiThread(text, caption, type);
            std::lock_guard lock(pending->mutex);
            pending->answer = answer;
            pending->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(pending->mutex);
    while (!pending->answer)
    {
        if (Quitting())
            return DefaultMessageAnswer(type);
        pending->done.wait_for(lock, std::chrono::milliseconds(50));
    }
    return *pending->answer;
}

} // namespace

QMessageBox* MakeMessageBox(const std::string& text, const std::string& caption, int type, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setIcon(IconOf(type));
    box->setWindowTitle(caption.empty() ? QApplication::applicationName() : AnsiToQString(caption));
    box->setText(AnsiToQString(text));
    const std::vector<Button> buttons = ButtonsOf(type);
    QMessageBox::StandardButtons all;
    for (Button b : buttons)
        all |= b;
    box->setStandardButtons(all);
    const std::size_t defaultIndex = std::size_t((type >> 8) & 0xF);
    box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    return box;
}

int MessageBoxAnswer(int button, int type)
{
    switch (button)
    {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Cancel: return kIdCancel;
    case QMessageBox::Abort: return 3;
    case QMessageBox::Retry: return 4;
    case QMessageBox::Ignore: return 5;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    default: return DefaultMessageAnswer(type);
    }
}

void AnswerBoxesByDefault()
{
    g_quitting = true;
}

int ShowMessageBox(const std::string& text, const std::string& caption, int type)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return DefaultMessageAnswer(type);
    if (QThread::currentThread() != app->thread())
        return AskFromWorker(text, caption, type);
    return ShowOnGuiThread(text, caption, type);
}

MessageBoxHandlerScope::MessageBoxHandlerScope(bool keepInstalled) : m_quitWatch(WatchQuit())
{
    m_previous = SetMessageHandler(&ShowMessageBox);
    if (keepInstalled && m_previous)
        SetMessageHandler(m_previous);
    if (!keepInstalled)
        m_offer.emplace();
}

MessageBoxHandlerScope::~MessageBoxHandlerScope()
{
    QObject::disconnect(m_quitWatch);
    SetMessageHandler(std::move(m_previous));
}

} // namespace Kve
