#pragma once
// Work coordinate systems (the origins and orientations the NC program is written in), the
// machine axes an operation moves, and the spindles of a lathe setup.
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korven {

class IFeatureChain;
class ISpindleAssembly;
class IStation;
class ITurret;

// Twelve reals: the origin X, Y, Z, then the X axis, the Y axis and the Z axis, each x, y, z.
struct WcsFrame {
    double originX = 0, originY = 0, originZ = 0;
    double xAxisX = 1, xAxisY = 0, xAxisZ = 0;
    double yAxisX = 0, yAxisY = 1, yAxisZ = 0;
    double zAxisX = 0, zAxisY = 0, zAxisZ = 1;

    friend bool operator==(const WcsFrame &, const WcsFrame &) = default;
};

// RotateType codes.
inline constexpr int32_t krvWcsRotateNone = 0;
inline constexpr int32_t krvWcsRotatePointAndOrientation = 1;
inline constexpr int32_t krvWcsRotatePointOnly = 2;

class IWorkCoordinate : public virtual IUnknown {
public:
    static constexpr const char *IID = "{83D594E5-4DC1-4E82-8B9E-4395D8D69CA5}";

    virtual std::string Name() = 0;
    virtual void setName(const std::string &value) = 0;
    // The work offset (54 for G54) and the additional offset number.
    virtual int32_t StandardNumber() = 0;
    virtual void setStandardNumber(int32_t value) = 0;
    virtual int32_t AdditionalNumber() = 0;
    virtual void setAdditionalNumber(int32_t value) = 0;
    virtual double RotaryClearance() = 0;
    virtual void setRotaryClearance(double value) = 0;
    // A krvWcsRotate code.
    virtual int32_t RotateType() = 0;
    virtual void setRotateType(int32_t value) = 0;
    // The shift of the system's origin from its plane's origin, world X, Y and Z: Placement's
    // origin is Matrix's origin plus the shifts.
    virtual double ShiftX() = 0;
    virtual void setShiftX(double value) = 0;
    virtual double ShiftY() = 0;
    virtual void setShiftY(double value) = 0;
    virtual double ShiftZ() = 0;
    virtual void setShiftZ(double value) = 0;
    virtual double AuxiliaryValue() = 0;
    virtual void setAuxiliaryValue(double value) = 0;
    // The plane frame the system was made from: origin and axes, without the shifts.
    virtual WcsFrame Matrix() = 0;
    virtual void setMatrix(const WcsFrame &value) = 0;
    // Where the system really lies: Matrix with the shifts added to its origin.
    virtual WcsFrame Placement() = 0;
};

// Counted from 1. Names are not forced to be unique by the collection itself.
class IWorkCoordinates : public virtual IUnknown {
public:
    static constexpr const char *IID = "{66DBC31B-F8B3-4F4E-98F3-197354D54BA2}";

    virtual int32_t Count() = 0;
    // By position from 1, or by name (the first system with that exact name).
    virtual Ref<IWorkCoordinate> Item(const Variant &index) = 0;
    // A new system from the document's active work plane. The host names it itself when the name
    // asked for is empty or taken, so the new system's name may differ from name.
    virtual Ref<IWorkCoordinate> Add(const std::string &name) = 0;
};

class IMachineAxis : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7FEED4C0-6BE0-442C-B658-A25E59806375}";

    // "X", "Y", "Z", "A", "B", "C", ...
    virtual std::string Name() = 0;
    // A KrvAxisType code, and the axis's direction along it (1 or -1) — only the axes of a
    // setup's assemblies have them; others fail with 438.
    virtual int32_t AxisType() { raiseError(438); }
    virtual double Direction() { raiseError(438); }
};

class ISpindle : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A0CF3A4A-24F6-4905-9126-C8A2581339A4}";

    // A KrvSpindleOrientation code, 0 to 3.
    virtual int16_t Orientation() = 0;
    // Its angle about its axis, radians.
    virtual double Angle() { raiseError(438); }
    // The machine model's data of the spindle (korven/machine_setup.h); a host without a
    // machine model fails with 438.
    virtual std::string Name() { raiseError(438); }
    // A KrvSpindleType code.
    virtual int32_t SpindleType() { raiseError(438); }
    // The turret that carries the spindle; fails when none does.
    virtual Ref<ITurret> Carrier() { raiseError(438); }
    // Where the setup places the spindle along its axis.
    virtual double Position() { raiseError(438); }
    virtual Ref<ISpindleAssembly> Assembly() { raiseError(438); }
    // The station of a spindle carried by a turret; fails when it has none.
    virtual Ref<IStation> Station() { raiseError(438); }
    virtual std::string RotaryAxisName() { raiseError(438); }
    // Moves the spindle along its axis.
    virtual void setPosition(double /*value*/) { raiseError(438); }
    // A new closed feature chain in the document tracing the stock the spindle holds, as its
    // half section above the turning axis.
    virtual Ref<IFeatureChain> StockProfile() { raiseError(438); }
};

class ISpindles : public virtual IUnknown {
public:
    static constexpr const char *IID = "{C7CC35CD-A784-431F-84B9-47E3995034B0}";

    virtual int32_t Count() = 0;
    // From 1.
    virtual Ref<ISpindle> Item(const Variant &index) = 0;
};

} // namespace korven
