#pragma once
// The host's geometry objects, which hold values and belong to no document: points, vectors,
// coordinate frames, chain geometry with its segments and curves, the chain utility, solid
// bodies, and the technology of the custom lathe operation.
#include "host_sim/doc_geometry.h"
#include "host_sim/document_data.h"
#include "host_sim/host_core.h"
#include "korven/geometry.h"
#include "korven/technology.h"

#include <memory>
#include <vector>

namespace hostsim {

class SimGeoPoint : public korven::IGeoPoint {
public:
    SimGeoPoint(std::shared_ptr<HostCore> core, Xyz p) : core_(std::move(core)), p_(p) {}
    double X() override;
    void setX(double value) override;
    double Y() override;
    void setY(double value) override;
    double Z() override;
    void setZ(double value) override;
    Xyz value() const { return p_; }
    void set(Xyz p) { p_ = p; }

private:
    std::shared_ptr<HostCore> core_;
    Xyz p_;
};

class SimVector : public korven::IVector {
public:
    SimVector(std::shared_ptr<HostCore> core, Xyz v) : core_(std::move(core)), v_(v) {}
    double X() override;
    void setX(double value) override;
    double Y() override;
    void setY(double value) override;
    double Z() override;
    void setZ(double value) override;
    Xyz value() const { return v_; }

private:
    std::shared_ptr<HostCore> core_;
    Xyz v_;
};

class SimCoordinateFrame : public korven::ICoordinateFrame {
public:
    explicit SimCoordinateFrame(std::shared_ptr<HostCore> core);
    korven::Ref<korven::IVector> XAxis() override;
    korven::Ref<korven::IVector> YAxis() override;
    korven::Ref<korven::IVector> ZAxis() override;
    korven::Ref<korven::IGeoPoint> Origin() override;
    // The frame with its axes made unit length (the host measures in an orthonormal frame);
    // raises when an axis is the zero vector.
    geo::Frame frame() const;

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<SimVector> x_, y_, z_;
    std::shared_ptr<SimGeoPoint> origin_;
};

class SimCurve : public korven::ICurve {
public:
    SimCurve(std::shared_ptr<HostCore> core, ChainElement element)
        : core_(std::move(core)), element_(element) {}
    void GetExtremityPoints(korven::Ref<korven::IGeoPoint> &start,
                            korven::Ref<korven::IGeoPoint> &end) override;

protected:
    std::shared_ptr<HostCore> core_;
    ChainElement element_;
};

// The IArc members of an element: centre, radius, plane axes and angles as the host gives them.
// An element that is a segment fails each with 438.
class SimArc : public korven::IArc {
public:
    SimArc(std::shared_ptr<HostCore> core, ChainElement element)
        : arcCore_(std::move(core)), arcElement_(std::move(element)) {}
    korven::Ref<korven::IPoint> CenterPoint() override;
    double Radius() override;
    double Ux() override;
    double Uy() override;
    double Uz() override;
    double Vx() override;
    double Vy() override;
    double Vz() override;
    double StartAngle() override;
    double EndAngle() override;

private:
    HostArc arc(const char *member) const;
    std::shared_ptr<HostCore> arcCore_;
    ChainElement arcElement_;
};

class SimArcCurve : public SimCurve, public SimArc {
public:
    SimArcCurve(std::shared_ptr<HostCore> core, ChainElement element)
        : SimCurve(core, element), SimArc(core, element) {}
};

class SimChainSegment : public korven::IChainSegment {
public:
    SimChainSegment(std::shared_ptr<HostCore> core, ChainElement element)
        : core_(std::move(core)), element_(element) {}
    korven::Ref<korven::ICurve> Curve() override;

private:
    std::shared_ptr<HostCore> core_;
    ChainElement element_;
};

class SimChainGeometry : public korven::IChainGeometry {
public:
    SimChainGeometry(std::shared_ptr<HostCore> core, std::vector<ChainElement> elements)
        : core_(std::move(core)), elements_(std::move(elements)) {}
    int32_t Count() override;
    korven::Ref<korven::IChainSegment> Item(int32_t index) override;
    korven::Ref<korven::IGeoPoint> ExtremityPoint(int32_t which) override;
    const std::vector<ChainElement> &elements() const { return elements_; }

private:
    std::shared_ptr<HostCore> core_;
    std::vector<ChainElement> elements_;
};

class SimChainUtility : public korven::IChainUtility {
public:
    explicit SimChainUtility(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    korven::Ref<korven::IChainGeometry> Offset(const korven::Ref<korven::IChainGeometry> &chain,
                                               double distance, int32_t side, int32_t option1,
                                               int32_t option2) override;

private:
    std::shared_ptr<HostCore> core_;
};

// The body of a solid as it stood when the body was asked for (the kernel's shape, which no
// edit changes in place).
class SimSolidBody : public korven::ISolidBody {
public:
    SimSolidBody(std::shared_ptr<HostCore> core, const SolidData &solid)
        : core_(std::move(core)), shape_(solid.shape) {}
    void GetBoundingBox(const korven::Ref<korven::ICoordinateFrame> &frame,
                        korven::Ref<korven::IGeoPoint> &minimum,
                        korven::Ref<korven::IGeoPoint> &maximum) override;

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<const SolidShape> shape_;
};

class SimTechnologyParameter : public korven::ITechnologyParameter {
public:
    SimTechnologyParameter(std::shared_ptr<HostCore> core, TechParameter parameter)
        : core_(std::move(core)), parameter_(std::move(parameter)) {}
    std::string Caption() override;
    korven::Variant Value() override;

private:
    std::shared_ptr<HostCore> core_;
    TechParameter parameter_;
};

// A technology that belongs to no operation (a new one of a creatable class).
class SimTechnology : public korven::ITechnology, public korven::ILatheCustomTechnology {
public:
    SimTechnology(std::shared_ptr<HostCore> core, TechnologyData data)
        : core_(std::move(core)), data_(std::move(data)) {}
    int32_t TechnologyType() override;
    korven::Ref<korven::ITechnologyParameter> Item(const korven::Variant &number) override;

private:
    std::shared_ptr<HostCore> core_;
    TechnologyData data_;
};

// The parameters of a new custom lathe technology; the captions of the custom parameters
// 631 (numeric) and 1800 (text) are "CL1" and "CLText1" unless a test changes them (an empty
// caption leaves the parameter without one).
TechnologyData latheCustomTechnology(const std::string &caption631 = "CL1",
                                     const std::string &caption1800 = "CLText1");

// Registers the host's creatable classes; each new object logs "new CLASS" and can be made to
// fail with failOn("new CLASS").
void registerHostClasses(const std::shared_ptr<HostCore> &core,
                         std::function<TechnologyData()> latheCustom);

} // namespace hostsim
