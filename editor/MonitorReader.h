#pragma once
// The editor's reader of the controller's monitoring settings: the shared
// "MONITOR_SETTINGS_BUFFER", attached when the monitoring list is first
// filled, so that a running controller's monitors are offered rather than
// the template database's.

#include "session/MonitorCollections.h"

#include <memory>
#include <string>

class CSerializedIpcBuffer;

class MonitorReader
{
public:
    /// `bufferName`: the controller's buffer; tests give a name of their own.
    explicit MonitorReader(std::string bufferName = "MONITOR_SETTINGS_BUFFER");
    ~MonitorReader();
    MonitorReader(const MonitorReader&) = delete;
    MonitorReader& operator=(const MonitorReader&) = delete;

    /// Attaches to the buffer when not yet attached (a controller started
    /// after the editor is found on a later call) and reads its settings.
    /// False, leaving `settings` empty, when the buffer is not there or
    /// cannot be read.
    bool Read(Kve::Monitor::CMonitorSettingsCollection& settings);
    bool IsOpen() const;

private:
    std::string m_name;
    std::unique_ptr<CSerializedIpcBuffer> m_buffer;
};

/// Where the editor keeps its reader: null until the monitoring list is
/// first filled, then created and kept until the dialog goes.
struct MonitorReaderSlot
{
    std::string bufferName = "MONITOR_SETTINGS_BUFFER";
    std::unique_ptr<MonitorReader> reader;

    MonitorReader& Get();
};
