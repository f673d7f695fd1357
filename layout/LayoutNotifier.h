#pragma once
// Problems met while reading layouts are reported here rather than in a
// message box: layouts are also loaded on worker threads of the online
// programs. The default handler writes a line to standard error; a program
// with a GUI installs its own.

#include <functional>
#include <string>

using LayoutNotifierFunction = std::function<void(const std::string&)>;

/// Installs a handler; an empty function restores the default. Returns the
/// previous handler.
LayoutNotifierFunction SetLayoutNotifier(LayoutNotifierFunction handler);

void NotifyLayoutProblem(const std::string& message);
