// The programs' message handler: boxes with the buttons, icon and default
// button of the type, answers as the library reads them, questions from
// worker threads, and questions pending when the program ends.
#include "ui/MessageBoxHandler.h"
#include "GuiTestApp.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QThread>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>

namespace
{

/// Presses `button` of the next message box that comes up.
void AnswerNextBox(QMessageBox::StandardButton button, QThread** shownOn = nullptr)
{
    // Has to be called before the question, because showing the box blocks the caller; the timer
    // then fires inside the box's own event loop. The captures are copies, since this function has
    // returned by then. With no box up yet it tries again every 20 ms until one comes, so each
    // call needs exactly one question to follow.
    QTimer::singleShot(20, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBox(button, shownOn);
        // Noted before the click, which closes the box and lets the asking code go on.
        if (shownOn)
            *shownOn = QThread::currentThread();
        // The box must own this button: QMessageBox::button returns null for one it was not given.
        box->button(button)->click();
    });
}

} // namespace

TEST(MessageBoxHandler, ButtonsIconAndDefaultOfEachType)
{
    GuiTestApp();
    using B = QMessageBox;
    struct Case
    {
        int type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
    };
    // The default button counts by position within the type's own set: button 2 is Cancel for
    // OK/Cancel but No for Yes/No/Cancel. Without such a flag it is the first one.
    const Case cases[] = {
        {Kve::kMbOk, B::Ok, B::Ok, B::NoIcon},
        {Kve::kMbOk | Kve::kMbIconError, B::Ok, B::Ok, B::Critical},
        {Kve::kMbOkCancel | Kve::kMbIconInformation, B::Ok | B::Cancel, B::Ok, B::Information},
        {Kve::kMbOkCancel | Kve::kMbDefButton2, B::Ok | B::Cancel, B::Cancel, B::NoIcon},
        {Kve::kMbYesNo | Kve::kMbIconQuestion, B::Yes | B::No, B::Yes, B::Question},
        {Kve::kMbYesNo | Kve::kMbDefButton2, B::Yes | B::No, B::No, B::NoIcon},
        {Kve::kMbYesNoCancel | Kve::kMbIconWarning | Kve::kMbDefButton3, B::Yes | B::No | B::Cancel, B::Cancel,
         B::Warning},
        {Kve::kMbYesNoCancel | Kve::kMbDefButton2, B::Yes | B::No | B::Cancel, B::No, B::NoIcon},
    };
    for (const Case& c : cases)
    {
        // The box is never shown, only read, and the caller deletes it.
        std::unique_ptr<QMessageBox> box(Kve::MakeMessageBox("Text", "Caption", c.type, nullptr));
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.type;
        // defaultButton gives the push button itself; standardButton turns it back into the enum
        // value to compare.
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.type;
        EXPECT_EQ(box->icon(), c.icon) << c.type;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(box->text(), QStringLiteral("Text"));
    }
}

TEST(MessageBoxHandler, AnswersAreTheLibrarysButtonNumbers)
{
    EXPECT_EQ(Kve::MessageBoxAnswer(QMessageBox::Ok, 0), Kve::kIdOk);
    EXPECT_EQ(Kve::MessageBoxAnswer(QMessageBox::Cancel, 1), Kve::kIdCancel);
    // Plain numbers catch a changed constant, which a comparison of constants alone would miss.
    EXPECT_EQ(Kve::MessageBoxAnswer(QMessageBox::Yes, 4), 6);
    EXPECT_EQ(Kve::MessageBoxAnswer(QMessageBox::No, 4), 7);
    EXPECT_EQ(Kve::MessageBoxAnswer(QMessageBox::Cancel, 3), 2);
    // A box closed without a button: its default.
    EXPECT_EQ(Kve::MessageBoxAnswer(0, Kve::kMbYesNoCancel | Kve::kMbDefButton3), Kve::kIdCancel);
    // The answer 0 stands for no button, so the type decides: the second of Yes and No is No.
    EXPECT_EQ(Kve::MessageBoxAnswer(0, Kve::kMbYesNo | Kve::kMbDefButton2), Kve::kIdNo);
    // Without any handler the default button answers too.
    EXPECT_EQ(Kve::DefaultMessageAnswer(Kve::kMbYesNo), Kve::kIdYes);
    EXPECT_EQ(Kve::DefaultMessageAnswer(Kve::kMbYesNo | Kve::kMbDefButton2), Kve::kIdNo);
    EXPECT_EQ(Kve::DefaultMessageAnswer(Kve::kMbOkCancel | Kve::kMbDefButton2), Kve::kIdOk);
}

TEST(MessageBoxHandler, InstalledHandlerShowsTheBoxAndReturnsThePressedButton)
{
    GuiTestApp();
    // The handler is installed for the lifetime of this object, so it must be a named variable and
    // not a temporary.
    const Kve::MessageBoxHandlerScope boxes;
    AnswerNextBox(QMessageBox::No);
    EXPECT_EQ(Kve::ShowMessage("Remove?", "Mosvane", Kve::kMbYesNo | Kve::kMbIconQuestion), Kve::kIdNo);
    AnswerNextBox(QMessageBox::Cancel);
    EXPECT_EQ(Kve::ShowMessage("Save?", "Mosvane", Kve::kMbYesNoCancel), Kve::kIdCancel);
}

TEST(MessageBoxHandler, AKeptHandlerStaysAndThePreviousComesBack)
{
    GuiTestApp();
    int asked = 0;
    // Counts its calls and always says No, so a Yes further down can only come from a real box.
    const auto previous = Kve::SetMessageHandler([&](const std::string&, const std::string&, int) {
        ++asked;
        return Kve::kIdNo;
    });
    {
        // With true a handler already set is kept: the counter goes up and no box needs an answer.
        const Kve::MessageBoxHandlerScope boxes(true);
        EXPECT_EQ(Kve::ShowMessage("?", "", Kve::kMbYesNo), Kve::kIdNo);
    }
    EXPECT_EQ(asked, 1);
    {
        // Without the argument the box handler replaces the counting one, which is not asked here.
        const Kve::MessageBoxHandlerScope boxes;
        AnswerNextBox(QMessageBox::Yes);
        EXPECT_EQ(Kve::ShowMessage("?", "", Kve::kMbYesNo), Kve::kIdYes);
    }
    // The scope has ended and the counting handler answers again, its second call.
    EXPECT_EQ(Kve::ShowMessage("?", "", Kve::kMbYesNo), Kve::kIdNo);
    EXPECT_EQ(asked, 2);
    // Must be put back before the test returns, since the lambda refers to the local counter.
    Kve::SetMessageHandler(previous);
}

TEST(MessageBoxHandler, AWorkerThreadsQuestionIsShownOnTheGuiThread)
{
    QApplication& app = GuiTestApp();
    const Kve::MessageBoxHandlerScope boxes;
    QThread* shownOn = nullptr;
    AnswerNextBox(QMessageBox::No, &shownOn);
    // The async policy matters: a deferred call would never become ready in the loop below.
    auto answer = std::async(std::launch::async, [] {
        return Kve::ShowMessage("From the worker", "", Kve::kMbYesNo | Kve::kMbIconQuestion);
    });
    // The box can only appear while this thread handles events. Calling get() straight away would
    // block both threads, each waiting for the other.
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(answer.get(), Kve::kIdNo);
    EXPECT_EQ(shownOn, app.thread());
}

// Last in this file: it ends the test application's event loop for good.
TEST(MessageBoxHandler, AQuestionPendingWhenTheProgramEndsTakesTheDefault)
{
    QApplication& app = GuiTestApp();
    const Kve::MessageBoxHandlerScope boxes;
    std::promise<int> asked;
    std::thread worker;
    // The worker asks while the event loop runs; nobody answers and the
    // program quits: the worker must not wait for ever.
    QTimer::singleShot(0, [&] {
        // Started from within the event loop, so the loop is certain to be running when the
        // question is asked.
        worker = std::thread([&] {
            asked.set_value(Kve::ShowMessage("Pending", "", Kve::kMbYesNoCancel | Kve::kMbDefButton3));
        });
        // Leaves the worker 100 ms to ask, so that the question is pending when the loop ends.
        QTimer::singleShot(100, &app, &QCoreApplication::quit);
    });
    app.exec();
    auto result = asked.get_future();
    // A bounded wait turns a worker that is stuck into a failed check instead of a hanging run.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The third button of Yes/No/Cancel is Cancel.
    EXPECT_EQ(result.get(), Kve::kIdCancel);
    worker.join();
}
