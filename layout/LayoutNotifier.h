#pragma once
// Problems met while reading layouts go to the program's message notifier,
// never to a message box of their own: layouts are also loaded on worker
// threads of the online programs, where the notifier writes a log line.

#include <string>

void NotifyLayoutProblem(const std::string& message);
