#pragma once
// The document's operation synchronisation lists: which operation waits for which, per channel.
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class IOperation;

// One entry of a list, a record of the host.
struct SyncEntry {
    int32_t Kind = 0; // a KrvSyncType code
    Ref<IOperation> Operation;
    int32_t Value = 0;
    int32_t Number = 0;
    std::string Text;
};

class ISyncList : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C5721940-1D02-11D6-8330-0090275C8BEC}";

    // A copy of the entries; putting an array back replaces them all. An entry's operation must
    // be one of the document's, or nothing.
    virtual std::vector<SyncEntry> Entries() = 0;
    virtual void setEntries(const std::vector<SyncEntry> &value) = 0;
};

// Counted from 1.
class ISyncLists : public virtual IUnknown {
public:
    // The host publishes no identifier for this interface.
    static constexpr const char *IID = "";

    virtual int32_t Count() = 0;
    virtual Ref<ISyncList> Item(const Variant &index) = 0;
};

} // namespace korven
