/*
 * Finds texts by id, first in a table built on the first call and then in the shared resource
 * texts, and fills an argument into them.
 */
#include "programs/export/engine/TarnikStrings.h"

#include <map>

#include "core/TextFields.h"

std::string TarnikString(int id) {
  static const std::map<int, const char*> texts = {
      {TarnikText::ProgramTitle, "Generic Layout XML File Export"},
      {TarnikText::SpeechFinished, "Ready"},
      {TarnikText::SpeechCancelled, "The Export has been Cancelled"},
      {TarnikText::FinishedWithErrors, "Finished with errors: %s not written"},
      {TarnikText::UnableToRead, "Unable to read from database %s"},
  };
  const auto it = texts.find(id);
  return it != texts.end() ? it->second : LoadResourceString(id);
}

std::string FormatTarnikString(int id, const std::string& argument) {
  const std::string format = TarnikString(id);
  std::string text;
  for (std::size_t k = 0; k < format.size(); ++k) {
    // Any other '%', also one at the very end, is copied as it stands: with the argument "db7",
    // "50%% of %s" gives "50% of db7".
    if (format[k] == '%' && k + 1 < format.size() && (format[k + 1] == 's' || format[k + 1] == '%')) {
      text += format[k + 1] == 's' ? argument : std::string("%");
      ++k;
    } else {
      text += format[k];
    }
  }
  return text;
}
