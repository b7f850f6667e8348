#pragma once
// The post values: what the preparation before NC output writes into the machine setup and into
// each operation's technology, and the questions it asks of an operation and of the document.
#include "korven/operations.h"

#include <cstdint>
#include <string>

namespace olvek {

// The block-form markers: the custom texts MST9 and MST10 of the setup of the document's
// machining mode (lathe for 1; mill for 2, 3 and 20; none for another mode).
struct BlockFormMarkers {
    std::string mst9, mst10;
};
BlockFormMarkers ReadBlockFormMarkers();
bool IsMillingMode(int32_t machineType);

// The document's name before its last dot goes into the setup's program name (and each of a
// lathe's programs).
void SetProgramNameFromDocument();

// The post values of one operation: the general ones (application mode, date and time, language,
// part properties, summary, version, spindle angles), the feature's, and the pocket radius.
// Nothing is written for an operation whose feature is not an ordinary one.
void WriteGeneralPostValues(const korven::Ref<korven::IOperation> &operation);
void WriteFeaturePostValues(const korven::Ref<korven::IOperation> &operation);
void WritePocketRadius(const korven::Ref<korven::IOperation> &operation);

// measure2 and measure1 of the operation's feature chain; False (both 0) for another feature or
// when the host cannot tell.
bool GetChainMeasures(const korven::Ref<korven::IOperation> &operation, double &measure2,
                      double &measure1);
// A part property of the document by name ("TLQ_PartName", "TLQ_StandardName",
// "TLQ_PartMaterialClassName", "TLQ_PartMaterialConditionName"); empty when missing.
std::string GetPartProperty(const std::string &name);
// "Author", "Company", "Title" or "Notes" (its first 100 characters) of the summary.
std::string GetSummaryText(const std::string &name);

} // namespace olvek
