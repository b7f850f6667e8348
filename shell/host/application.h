#pragma once
// The host application, root of the host's object model.
#include "shell/host/ref.h"

#include <cstdint>
#include <string>

namespace korven {

class IApplication : public virtual IUnknown {
public:
    static constexpr const char *IID = "{69663F38-EE6F-409F-9540-30E15ACD8E0A}";

    // The host's data folder (its sub-folder "USER\" holds the host's user files).
    virtual std::string Path() = 0;
    virtual int32_t Version() = 0;
};

} // namespace korven
