#pragma once
// Work planes: an origin and three axes U, V and W (the normal).
#include "korven/host_error.h"
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

class IWorkPlane : public virtual IUnknown {
public:
    static constexpr const char *IID = "{364CB1C4-8CBC-4654-A1AB-E516E5DD2A87}";

    virtual std::string Name() = 0;
    // Fails when another plane has the name.
    virtual void setName(const std::string & /*value*/) { raiseError(438); }
    // The origin.
    virtual double X() = 0;
    virtual void setX(double value) = 0;
    virtual double Y() = 0;
    virtual void setY(double value) = 0;
    virtual double Z() = 0;
    virtual void setZ(double value) = 0;
    virtual double Ux() = 0;
    virtual void setUx(double value) = 0;
    virtual double Uy() = 0;
    virtual void setUy(double value) = 0;
    virtual double Uz() = 0;
    virtual void setUz(double value) = 0;
    virtual double Vx() = 0;
    virtual void setVx(double value) = 0;
    virtual double Vy() = 0;
    virtual void setVy(double value) = 0;
    virtual double Vz() = 0;
    virtual void setVz(double value) = 0;
    virtual double Wx() = 0;
    virtual void setWx(double value) = 0;
    virtual double Wy() = 0;
    virtual void setWy(double value) = 0;
    virtual double Wz() = 0;
    virtual void setWz(double value) = 0;
    // Makes it the document's active work plane.
    virtual void Activate() = 0;
    // Whether the plane is shown (a hidden plane is kept but not offered). A host that lacks it
    // fails with 438 (no such member).
    virtual bool Visible() { raiseError(438); }
    virtual void setVisible(bool /*value*/) { raiseError(438); }
    // Turns the plane's axes about its own U, then its (new) V, then its (new) W, by the angles
    // in radians; the origin stays. A half turn about U reverses V and W.
    virtual void Rotate(double /*aboutU*/, double /*aboutV*/, double /*aboutW*/) {
        raiseError(438);
    }
    // Turns the plane, its origin and its axes, about the line (an ILine of this host) by the
    // angle in radians, counterclockwise seen against the line's direction (the right-hand
    // rule); a quarter turn about +X takes V (0, 1, 0) to (0, 0, 1).
    virtual void RotateAboutLine(const Ref<IUnknown> & /*line*/, double /*angle*/) {
        raiseError(438);
    }
    // The host's own flag of the plane, kept with it; a host that lacks it fails with 438.
    virtual bool PlaneFlag() { raiseError(438); }
    virtual void setPlaneFlag(bool /*value*/) { raiseError(438); }
};

// Names are unique and compared with case. A new plane lies at the origin with the axes of
// the world (U 1,0,0; V 0,1,0; W 0,0,1).
class IWorkPlanes : public virtual IUnknown {
public:
    static constexpr const char *IID = "{D06DC678-EB2A-4F5B-A0B2-363E355FECF3}";

    virtual int32_t Count() = 0;
    // By name or by position from 1.
    virtual Ref<IWorkPlane> Item(const Variant &index) = 0;
    virtual Ref<IWorkPlane> Add(const std::string &name) = 0;
};

} // namespace korven
