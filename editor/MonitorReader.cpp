/*
 * Reads monitor settings from a named shared buffer, attaching on demand and staying attached
 * between reads. While the buffer is not in its reading state, each Read tries to open it anew.
 */
#include "editor/MonitorReader.h"

#include "surveydb/SerializedResultBuffers.h"

MonitorReader::MonitorReader(std::string bufferName) : m_name(std::move(bufferName)) {}

MonitorReader::~MonitorReader()
{
    if (m_buffer)
        m_buffer->Close();
}

bool MonitorReader::IsOpen() const
{
    return m_buffer && m_buffer->GetState() == CSerializedIpcBuffer::kReading;
}

bool MonitorReader::Read(Kve::Monitor::CMonitorSettingsCollection& settings)
{
    settings.RemoveAll();
    if (!IsOpen())
    {
        m_buffer = std::make_unique<CSerializedIpcBuffer>(m_name, CSerializedIpcBuffer::MonitorSettings().GetBlockId());
        if (!m_buffer->Open())
            return false;
    }
    bool changed = false;
    if (m_buffer->Read(settings, changed))
        return true;
    // Clears whatever a failed read may have put in, so that false goes with an empty collection.
    settings.RemoveAll();
    return false;
}

// The name is taken when the reader is created; changing bufferName after the first Get has no
// effect on it.
MonitorReader& MonitorReaderSlot::Get()
{
    if (!reader)
        reader = std::make_unique<MonitorReader>(bufferName);
    return *reader;
}
