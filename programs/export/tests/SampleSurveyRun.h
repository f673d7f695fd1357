#pragma once
// The demo's sample survey kept in a survey unit, its definitions read and
// changed, a test's layout of it run through tarnik and the numeric records
// of its export read back: what the tests of values in every survey unit
// run through tarnik.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "layout/CRynexItem.h"
#include "layout/CRynexProperty.h"
#include "layout/CRynexXml.h"
#include "programs/export/tests/TestSupport.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CObsDefList.h"

namespace export_test {

// The sample survey's options of `tarnik-sample --unit` and the metres of
// each unit.
struct SampleUnit {
  const char* option;
  double metres;
};
inline constexpr SampleUnit kSampleUnits[] = {
    {"metre", 1.0}, {"foot", 0.3048}, {"us-foot", 1200.0 / 3937.0}, {"link", 0.201168}, {"chain", 20.1168}};

// The lists of a survey database, read on construction and written back by
// Save; its definitions are derived from the header records each time the
// database is read.
struct SurveyLists {
  AllDatabaseLists lists;
  CKVEDatabase db;
  explicit SurveyLists(const std::filesystem::path& database) {
    EXPECT_TRUE(db.Load(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                        &lists.observations, &lists.nodes, lists.Definitions(), 0))
        << database;
  }
  bool Save(const std::filesystem::path& database) {
    return db.Save(database.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                   &lists.observations, &lists.nodes, lists.Definitions());
  }
};

// The sample project kept in `unit` under `home`/project, the process's
// settings below `home`; its database.
inline std::filesystem::path MakeSampleSurvey(const std::filesystem::path& home, const SampleUnit& unit) {
  const std::filesystem::path project = home / "project";
  ::setenv("KVE_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("KVE_DATA_HOME", (home / "data").c_str(), 1);
  // (the geoid the chart datum names, in a shared folder of this run's)
  ::setenv("KVE_COMMON_HOME", (home / "common").c_str(), 1);
  const std::string sample = std::string(TARNIK_SAMPLE_PATH) + " --register-geoid --unit " + unit.option + " " + KVE_SOURCE_DIR +
                             "/layout/samples/SampleExport.xml " + project.string() + " >/dev/null";
  EXPECT_EQ(std::system(sample.c_str()), 0) << sample;
  return project / "Database" / "Sample.db";
}

// The definition of observation type `type` of system `system` as the
// survey reads it back; a failure naming the database where it has none.
inline sObsDef ObservationDefinition(const std::filesystem::path& database, std::int32_t system,
                                     std::int32_t type) {
  SurveyLists db(database);
  for (const auto& o : db.lists.observations)
    if (o->nSystemId == system && o->nObsType == type) return *o;
  ADD_FAILURE() << "no observation of type " << type << " of system " << system << " in " << database;
  return sObsDef{};
}

// Makes the sample gyro's observation (system 3, record 65) a range
// (observation type `type`) of unit `kind` with its calibration record
// (68): scale 1, `offset` in the unit of that kind.
inline void MakeGyroARange(const std::filesystem::path& database, std::int32_t kind, double offset,
                           std::int32_t type = 1) {
  SurveyLists db(database);
  sHdrEntry* observation = db.lists.header.FindEntry(65, 1);
  ASSERT_TRUE(observation && observation->data.size() >= 44);
  const std::int32_t range = type, number = 1;
  std::memcpy(observation->data.data(), &range, 4);
  std::memcpy(observation->data.data() + 4, &number, 4);
  std::memcpy(observation->data.data() + 40, &kind, 4);
  std::vector<std::uint8_t> calibration(64, 0);
  std::memcpy(calibration.data() + 4, &number, 4);
  std::memcpy(calibration.data() + 40, &offset, 8);
  db.lists.header.AddRecord(68, static_cast<std::int32_t>(calibration.size()), calibration.data(), -1);
  ASSERT_TRUE(db.Save(database));
}

// Item `id`, a value shown as format type `format` ("UD" with six
// decimals), corrected by its definition's calibration or as recorded.
inline std::unique_ptr<CRynexItem> ValueItem(int id, const std::string& format, bool corrected) {
  auto sub = std::make_unique<CRynexItem>(id, nullptr);
  sub->property.SetFormatTypeByShortName(format);
  if (format == "UD" && sub->property.nrFormat) sub->property.nrFormat->SetMask("%.6lf");
  if (corrected)
    sub->property.flags |= CRynexProperty::FlagApplyCmO;
  else
    sub->property.flags &= ~CRynexProperty::FlagApplyCmO;
  return sub;
}

// The sample project's survey layout made into a test's, its items those
// `addItems` puts in and its records, after `prefix`, written to
// Sample_`name`.txt; saved in the project as `name`.xml and run through
// tarnik on `database`, the settings below `home`. The export's path.
template <class AddItems>
std::filesystem::path RunSampleLayout(const std::filesystem::path& home, const std::filesystem::path& database,
                                      const std::string& name, const std::string& prefix, AddItems addItems) {
  const std::filesystem::path project = database.parent_path().parent_path();
  const std::filesystem::path exported = project / "Export" / ("Sample_" + name + ".txt");
  const std::filesystem::path from = project / "Layouts" / "SampleSurvey.xml";
  const std::filesystem::path to = project / "Layouts" / (name + ".xml");
  CRynexXml layout;
  if (!layout.Load(from.string(), LayoutKindExport)) {
    ADD_FAILURE() << "the sample's layout does not load: " << from;
    return exported;
  }
  layout.header.output.fileNamePattern = "#S_" + name + ".txt";
  layout.header.output.prefix = prefix;
  layout.items.clear();
  addItems(layout);
  EXPECT_TRUE(layout.Save(to.string())) << to;
  std::string err;
  EXPECT_EQ(RunTarnik({to.string(), database.string()}, home, &err), 0) << err;
  return exported;
}

using NumericRecords = std::vector<std::vector<double>>;

// The lines of `path` that start with `prefix`, each `fields` numbers
// after it separated by commas; a failure for any line that is not.
inline NumericRecords ReadNumericRecords(const std::filesystem::path& path, const std::string& prefix,
                                         std::size_t fields) {
  std::istringstream in(ReadFile(path));
  NumericRecords records;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> values;
    std::stringstream split(line.substr(prefix.size()));
    for (std::string f; std::getline(split, f, ',');) {
      char* end = nullptr;
      values.push_back(std::strtod(f.c_str(), &end));
      EXPECT_TRUE(end && *end == '\0' && !f.empty()) << line;
    }
    EXPECT_EQ(values.size(), fields) << line;
    if (values.size() == fields) records.push_back(values);
  }
  return records;
}

// The records of `fields` numbers that RunSampleLayout's run of the
// layout `addItems` makes exports.
template <class AddItems>
NumericRecords ExportSampleLayout(const std::filesystem::path& home, const std::filesystem::path& database,
                                  const std::string& name, const std::string& prefix, std::size_t fields,
                                  AddItems addItems) {
  return ReadNumericRecords(RunSampleLayout(home, database, name, prefix, addItems), prefix, fields);
}

}  // namespace export_test
