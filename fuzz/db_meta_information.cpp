// The facts a new survey database's meta data record is filled with: the
// installed release version, read from the settings store value the
// installer writes (the input: its registry type, then its bytes), and the
// system's version; then the 1280-byte record filled from them, whose
// version field must hold at most 259 bytes of the text and its end.

#include "core/CFileVersion.h"
#include "core/Klog.h"
#include "core/RegistryKey.h"
#include "fuzz/FuzzInput.h"
#include "surveydb/CDbMetaInformation.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string key = []
    {
        Klog::SetFlags(0);
        ::setenv("KVE_CONFIG_HOME", (KveFuzz::ScratchFolder() + "/config").c_str(), 1);
        ::setenv("KVE_COMMON_HOME", (KveFuzz::ScratchFolder() + "/common").c_str(), 1);
        return "Software\\KVE\\Tovra\\" + Kve::CFileVersion().GetProductVersion();
    }();
    if (size < 1)
        return 0;
    if (const auto written = Kve::RegistryKey::Create(Kve::HKEY_LOCAL_MACHINE, key))
        written->SetValue("Release Version", data[0], data + 1, size - 1);
    CDbMetaInformation info;
    info.ReadInstalledVersion(true);
    info.ReadOsVersion(true);
    std::string text;
    (void)info.GetInstalledVersionText(text);
    std::uint8_t record[1280] = {};
    info.FillMetaDataRecord(record);
    const std::uint8_t* field = record + 608;
    const std::size_t length = strnlen(reinterpret_cast<const char*>(field), 260);
    if (length == 260 || info.installedVersion.compare(0, length, reinterpret_cast<const char*>(field), length) != 0)
        throw std::logic_error("the version field does not hold the installed version");
    return 0;
}
