#pragma once
// The host's configuration (IApplication.Configuration).
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>

namespace korven {

// How one kind of object is drawn.
class IDisplayStyle : public virtual IUnknown {
public:
    static constexpr const char *IID = "{281FA689-2FFB-4CAB-BF44-B90C512B025B}";

    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
};

class IConfiguration : public virtual IUnknown {
public:
    static constexpr const char *IID = "{51E3AF7E-C263-4C68-8934-C002281B1013}";

    // The user-interface language, a KrvLanguage code (any code but 1, 2 and 4 means English).
    virtual int32_t Language() = 0;
    virtual void setLanguage(int32_t value) = 0;
    // How feature chains are drawn.
    virtual Ref<IDisplayStyle> CFeatureChains() { raiseError(438); }
};

} // namespace korven
