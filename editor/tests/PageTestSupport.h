#pragma once
// Helpers of the page tests: a sheet run with a callback, messages answered
// and recorded, and a rendered sheet probed and kept as PNG.

#include "core/MessageNotifier.h"
#include "ui/tests/GuiTestApp.h"

#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

/// Shows `sheet` modally and runs `body` once it is up; `body` closes it.
template <class Sheet>
int RunSheetWith(Sheet& sheet, const std::type_identity_t<std::function<void(Sheet&)>>& body)
{
    QTimer::singleShot(0, &sheet,
                       [&]
                       {
                           body(sheet);
                           if (sheet.isVisible())
                               sheet.reject();
                       });
    return sheet.exec();
}

/// Records every message and answers with `answer`.
struct MessageCapture
{
    explicit MessageCapture(int answer = Kve::kIdOk)
    {
        previous = Kve::SetMessageHandler(
            [this, answer](const std::string& text, const std::string&, int)
            {
                texts.push_back(text);
                return answer;
            });
    }
    ~MessageCapture() { Kve::SetMessageHandler(previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<std::string> texts;
    Kve::MessageHandler previous;
};

/// Renders `widget`, checks that it is not blank (dark text on a light
/// background) and keeps it as <name>.png in KVE_PNG_DIR when that is set.
inline void ExpectRenderedPage(QWidget& widget, const std::string& name)
{
    widget.resize(widget.sizeHint().expandedTo(QSize(420, 360)));
    // Controls made after the window was shown appear on the next turn.
    QCoreApplication::processEvents();
    QImage image = widget.grab().toImage();
    ASSERT_FALSE(image.isNull()) << name;
    int dark = 0;
    int light = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            (qGray(image.pixel(x, y)) < 96 ? dark : light) += 1;
    EXPECT_GT(dark, 50) << name;
    EXPECT_GT(light, dark) << name;
    if (const char* folder = std::getenv("KVE_PNG_DIR"))
        image.save(
            QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
}
