#pragma once
// The host's configuration (IApplication.Configuration).
#include "shell/host/ref.h"

#include <cstdint>

namespace korven {

class IConfiguration : public virtual IUnknown {
public:
    static constexpr const char *IID = "{51E3AF7E-C263-4C68-8934-C002281B1013}";

    // The user-interface language, a KrvLanguage code (any code but 1, 2 and 4 means English).
    virtual int32_t Language() = 0;
    virtual void setLanguage(int32_t value) = 0;
};

} // namespace korven
