#pragma once
// The host's configuration (IApplication.Configuration).
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>
#include <string>

namespace korven {

// How one kind of object is drawn.
class IDisplayStyle : public virtual IUnknown {
public:
    static constexpr const char *IID = "{281FA689-2FFB-4CAB-BF44-B90C512B025B}";

    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
};

// The size of the pictures the host saves, in pixels.
class IConfigBmpFile : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6CC033B6-7C62-4F4A-AFDF-043049E3F97A}";

    virtual int32_t Height() = 0;
    virtual void setHeight(int32_t value) = 0;
    virtual int32_t Width() = 0;
    virtual void setWidth(int32_t value) = 0;
};

// The graphics window's background: a colour (red + 256 green + 65536 blue) and whether it
// fades as a gradient.
class IConfigCBackground : public virtual IUnknown {
public:
    static constexpr const char *IID = "{59A4DF52-E004-4D98-95EE-8BD85ED12856}";

    virtual int32_t Color() = 0;
    virtual void setColor(int32_t value) = 0;
    virtual bool Gradient() = 0;
    virtual void setGradient(bool value) = 0;
};

class IConfiguration : public virtual IUnknown {
public:
    static constexpr const char *IID = "{51E3AF7E-C263-4C68-8934-C002281B1013}";

    // The user-interface language, a KrvLanguage code (any code but 1, 2 and 4 means English).
    virtual int32_t Language() = 0;
    virtual void setLanguage(int32_t value) = 0;
    // How feature chains are drawn.
    virtual Ref<IDisplayStyle> CFeatureChains() { raiseError(438); }
    // The tolerance within which the host takes two directions or points as the same.
    virtual double ApproximationTolerance() { raiseError(438); }
    // The host's folder for a kind of file (a KrvFileType code), ending in a backslash.
    virtual std::string FileDir(int32_t /*fileType*/) { raiseError(438); }
    virtual Ref<IConfigBmpFile> BmpFile() { raiseError(438); }
    virtual Ref<IConfigCBackground> CBackground() { raiseError(438); }
};

} // namespace korven
