#pragma once
// What the window tests share: the offscreen application and the
// comparison of a picture with its golden image within a tolerance.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include <string>

namespace Kve::Udp::Testing
{

QApplication& App();
/// The share of pixels whose colour differs by more than a little.
double DifferentShare(const QImage& a, const QImage& b);
/// Saves the widget's picture beside the build and compares it with the golden one.
void ExpectLooksLikeGolden(QWidget& widget, const std::string& name);

} // namespace Kve::Udp::Testing
