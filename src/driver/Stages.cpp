/*
 * Lists four stage functions in running order; each relies on what earlier ones left in the state.
 */
#include "catalog/CatalogDataFile.h"
#include "catalog/FieldNameFile.h"
#include "driver/ConversionDriver.h"
#include "sylk/DimensionRecord.h"
#include "sylk/RecordBuilder.h"

namespace sylk2tav {

std::vector<Stage> conversionStages() {
  return {runDimensionStage, runFieldNameStage, runHeaderStage, runRecordStage};
}

}  // namespace sylk2tav
