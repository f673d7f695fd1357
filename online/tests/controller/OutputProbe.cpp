// An online output program in miniature: a generic driver helper and an
// output list over the layout files given, driven by the controller link
// from "Prefix". Per mode callback it writes the mode, the state code and
// the text of every due output to the transcript; it ends on CMD_EXIT
// (or after 20 s without a command).
//   kve_output_probe <transcript> <buffer name prefix> <layout.xml> ...
// Every evaluation takes one fixed reference time, so that transcripts of
// two runs are equal byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "layout/RynexDatumTrafo.h"
#include "online/CChildProcess.h"
#include "online/CRynexOutputList.h"
#include "online/GenericHelper.h"
#include "surveydb/CIpcBlockBuffer.h"

namespace {

class ProbeDriver : public IDriverBase {
 public:
  bool SetActive(bool on) override { return active = on; }
  bool IsActive() const override { return active; }
  const SYSTEMTIME* GetPpsTime() override { return &time; }
  void ReadSettingsTexts(CIpcBlockBuffer&) override {}
  std::array<std::string, 6>* GetSessionTexts() override { return &texts; }
  void SetAsciiLoggingActive(bool) override {}

  bool active = true;
  SYSTEMTIME time{2026, 12, 5, 18, 1, 30, 0, 0};
  std::array<std::string, 6> texts;
};

const CKVETime kReferenceTime = CKVETime::FromDateTime(2026, 12, 18, 1, 30, 0.0);

// Control characters as \r, \n or \xNN, so a transcript line stays a line.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c < 32 || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

struct Probe {
  Probe(CChildProcess& link, std::ofstream& out, const std::string& names)
      : helper(&driver, &link, false), transcript(out) {
    helper.namePrefix = names;
    list.bufferNamePrefix = names;
    helper.modeMask = GenericHelper::ModeUpdate | GenericHelper::ModeFix | GenericHelper::ModeSystemState;
    helper.SetModeCallback([this](GenericHelper::Mode mode) { OnMode(mode); });
  }

  void OnSettings() {
    if (!helper.initialised) helper.LoadDefinitions();
    helper.OnCmdSettings();
    list.SetDefinitions(helper.headers, helper.objects, helper.systems, helper.observations, helper.nodes,
                        helper.adjustments, helper.anchors, helper.echosounders);
    list.SetIpcBuffers(helper.AdjustmentBuffer(), helper.PosFilterBuffer(), helper.FixGenBuffer(),
                       helper.LineOffsetBuffer(), helper.MultibeamerBuffer(), helper.HeightAidingBuffer(),
                       helper.firedEvents.get());
    sOnlineDataSources sources;
    sources.RecordingState = &helper.recordingState;
    sources.FixInfo = &fix;
    sources.DredgeSettings = &helper.dredgingSetup;
    // The survey's datum transformation from the settings' header list.
    trafo = std::make_unique<CDatumTrafo>();
    LoadFromHeaderList(*trafo, helper.headers, nullptr, 0, -2, 1);
    datum = std::make_unique<RynexDatumTrafo>(*trafo);
    sources.Datum = datum.get();
    list.SetDataSources(sources);
    list.ResolveItems();
    helper.initialised = true;
  }

  void OnMode(GenericHelper::Mode mode) {
    // The fix record's first 16 bytes are the fix time; its number lies
    // at byte 16 of the controller's record.
    SYSTEMTIME time{};
    std::memcpy(&time, helper.fixRecord.data(), sizeof time);
    std::memcpy(&fix.fixNumber, helper.fixRecord.data() + 16, sizeof fix.fixNumber);
    fix.time = time.wYear != 0 ? kReferenceTime : CKVETime();
    transcript << "mode " << static_cast<int>(mode) << " state " << helper.stateCode << "\n";
    for (int i = 0; i < list.GetSize(); ++i) {
      CRynexEncode& output = *list.GetAt(i);
      if (output.SkipThisCycle(false)) continue;
      list.EvaluateOutput(i, kReferenceTime);
      transcript << "  out " << i << " " << Printable(output.GetOutputText()) << "\n";
    }
  }

  ProbeDriver driver;
  GenericHelper helper;
  CRynexOutputList list;
  sFixInfo fix;
  std::unique_ptr<CDatumTrafo> trafo;
  std::unique_ptr<RynexDatumTrafo> datum;
  std::ofstream& transcript;
};

}  // namespace

int main(int argc, char** argv) {
  const char* prefix = std::getenv("Prefix");
  if (!prefix || argc < 3) {
    std::fprintf(stderr, "output probe: needs \"Prefix\", a transcript path and a buffer name prefix\n");
    return 2;
  }
  std::ofstream transcript(argv[1], std::ios::binary);
  CChildProcess link(prefix);
  Probe probe(link, transcript, argv[2]);
  for (int a = 3; a < argc; ++a) probe.list.AddEncode()->Layout.header.filePath = argv[a];
  probe.list.ReloadLayouts();
  transcript << "outputs " << probe.list.GetSize() << "\n";
  int idleMs = 0;
  for (;;) {
    std::uint32_t result = CChildProcess::kWaitTimeout;
    link.Wait(EVT_NEW_SETTINGS, 5, result);
    if (result != CChildProcess::kWaitSignalled) {
      idleMs += 5;
      if (idleMs > 20000) return 3;
      continue;
    }
    idleMs = 0;
    const std::int32_t code = link.GetCommand();
    transcript << "command " << CChildProcess::CommandName(code) << "\n";
    switch (code) {
      case CMD_SETTINGS: probe.OnSettings(); break;
      case CMD_RECORD: probe.helper.OnRecord(); break;
      case CMD_PAUSE: probe.helper.OnPause(); break;
      case CMD_STOP: probe.helper.OnStop(); break;
      case CMD_FIX_UPDATE: probe.helper.OnFixUpdate(); break;
      case CMD_EXIT: probe.helper.OnExit(); break;
      case CMD_HEARTBEAT:
      case CMD_RAW_UPDATE:
        probe.helper.Trigger(GenericHelper::ModeUpdate);
        probe.helper.OnCycle();
        break;
      default: break;
    }
    transcript.flush();
    link.Reset(EVT_NEW_SETTINGS);
    link.Signal(EVT_SETTINGS_READ);
    if (code == CMD_EXIT) break;
  }
  link.Signal(EVT_CLOSE);
  transcript << "closed\n";
  return 0;
}
