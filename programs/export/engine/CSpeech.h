#pragma once
// The program's voice: notices spoken at the end of a run through the
// espeak-ng speech program. A program that is not installed leaves the
// voice empty and nothing is spoken.
#include <cstdint>
#include <string>

class CSpeech {
 public:
  // Flag 1: speak without waiting for the speech to end.
  static constexpr std::int32_t SpeakAsync = 1;

  // Looks the speech program up on the search path.
  CSpeech();
  // An explicit speech program (tests); empty: no voice.
  explicit CSpeech(std::string program);

  bool HasVoice() const { return !m_program.empty(); }
  // -1 without text or without a voice; flags outside 1..7 become 0.
  // Otherwise the number of the utterance (1, 2, ...), or -1 when the
  // program cannot be started. Speech in progress is not waited for with
  // flag 1; its process is collected when it ends.
  std::int32_t Speak(const char* text, std::int32_t flags);

 private:
  std::string m_program;
  std::int32_t m_streams = 0;
};
