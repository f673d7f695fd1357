/*
 * Matches a source to an object by id, positive ids only.
 */
#include "surveydb/ObservationSourceContainer.h"

#include "surveydb/DefinitionRecords.h"

bool CObjectObservationSource::BelongsToObject(const sObjDef& object) const {
  return m_objectId > 0 && object.nObjectId == m_objectId;
}
