#pragma once
// A layout that the program generates for the OGP exchange formats: P1/11
// position records (variant 0) or P2/11 general event records (variant 1)
// and time-related event records (variant 2), with the choice lists that
// decide which records exist. The ordinary export engine writes its
// records; the header records come from the OGP header writer.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/CRynexXml.h"
#include "programs/export/engine/OgpHeader.h"

class COGPLayout : public CRynexXml {
 public:
  // The lists are the database's definitions (borrowed for the call); the
  // computation set-ups give the node entries their default computation.
  COGPLayout(std::int32_t format, std::int32_t variant, const CObjDefList& objects, const CNodeDefList& nodes,
             const CSysDefList& systems, const CObsDefList& observations, const std::string& exportFolder,
             const CAdjDefList* computations = nullptr);
  ~COGPLayout() override = default;

  // Builds the records of the variant and saves the layout to the file.
  bool Generate(const std::string& file);
  // Takes over a stored layout of the right kind (restoring its choices);
  // otherwise generates afresh. True when the stored layout was taken.
  bool LoadOrCreate(const std::string& file, bool load);
  bool Regenerate() { return Generate(m_file); }

  std::int32_t format;
  std::int32_t variant;
  CQOutput output;
  std::vector<OgpNodeEntry> nodeList;
  std::vector<OgpSystemEntry> systemList;

 private:
  void AddPositionRecord(const OgpNodeEntry& entry);
  void AddEventRecord();
  void AddObservationRecords(const OgpSystemEntry& entry);
  void AddMotionRecord(const OgpSystemEntry& entry);
  void AddAcousticRecords(const OgpSystemEntry& entry);
  void AddDepthRecord(const OgpSystemEntry& entry);
  void AddPositionSystemRecord(const OgpSystemEntry& entry);

  std::string m_file;
};
