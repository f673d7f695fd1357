#pragma once
// Tarnik's own texts by resource id. An id the program does not hold is
// looked up in the shared resource texts (LoadResourceString), so a
// program text and a library text are asked for the same way.
#include <string>

namespace TarnikText {
constexpr int ProgramTitle = 1100;      // "Generic Layout XML File Export"
constexpr int SpeechFinished = 1800;    // "Ready"
constexpr int SpeechCancelled = 1801;   // "The Export has been Cancelled"
constexpr int FinishedWithErrors = 2503;  // "Finished with errors: %s not written"
constexpr int UnableToRead = 42752;     // "Unable to read from database %s"
}  // namespace TarnikText

// Empty when no text has the id.
std::string TarnikString(int id);
// The text of `id` with each "%s" replaced by `argument` and "%%" by "%".
// The argument is never read as a format, whatever it holds.
std::string FormatTarnikString(int id, const std::string& argument);
