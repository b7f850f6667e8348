#pragma once
// The host's output window (also an IBar).
#include "korven/ref.h"

#include <string>

namespace korven {

class IOutputWindow : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A14AFEC4-43D3-4604-BC13-C8010DEE744A}";

    // Appends the text as it is; line breaks are the caller's.
    virtual void AddText(const std::string &text) = 0;
};

} // namespace korven
