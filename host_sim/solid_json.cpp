// The solids of the document format, built on the kernel once when they are read.
#include "host_sim/doc_geometry.h"
#include "host_sim/geometry/intersect.h"
#include "host_sim/host_core.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace hostsim {

namespace {

namespace fs = std::filesystem;

// Every document check that fails ends here with kErrHostInvalidArg and a message that starts with
// the path of the offending value. Because it is [[noreturn]], callers follow it with no return
// statement and rely on raiseHostError never coming back.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// The keys that mark what kind of solid an object is. read requires exactly one of them.
// solidFromJson treats an object that has none of them, but has faces or edges, as a solid given
// by its boundary.
const char *const kKinds[] = {"box", "cylinder", "cone",   "extrusion", "revolution",
                              "cut", "fuse",     "common", "step",      "mirror"};

// A missing key gives the fallback. A present key must parse as a point, and any error names it as
// where.name.
Xyz point(const Json &j, const char *name, Xyz fallback, const std::string &where) {
    return j.contains(name) ? xyzFromJson(j.at(name), where + "." + name) : fallback;
}

// An absent key gives the fallback, but a key that is present and not a number is rejected rather
// than replaced. Integers count as numbers here.
double number(const Json &j, const char *name, double fallback, const std::string &where) {
    if (!j.contains(name))
        return fallback;
    if (!j.at(name).is_number())
        bad(where + "." + name + " is not a number");
    return j.at(name).get<double>();
}

void requireObject(const Json &j, const std::string &where) {
    if (!j.is_object())
        bad(where + " is not an object");
}

// A zero vector is rejected here because callers turn the result into a gp_Dir or make it unit
// length. Each caller passes a non-zero unit axis as its fallback.
Xyz direction(const Json &j, const char *name, Xyz fallback, const std::string &where) {
    const Xyz d = point(j, name, fallback, where);
    if (length(d) < geo::kLengthEps)
        bad(where + "." + name + " is the zero vector");
    return d;
}

// Ends count as joined within kJoinEps, which is looser than exact equality so that written
// coordinates with rounding still close.
bool sameXyz(Xyz a, Xyz b) {
    return length(a - b) <= geo::kJoinEps;
}

// A closed chain that does not cross itself, lying in one plane; its plane's normal.
Xyz checkedProfile(const std::vector<ChainElement> &profile, const std::string &where) {
    // An empty profile would pass the closure loop unchecked, so it is rejected first.
    if (profile.empty())
        bad(where + " is empty");
    // The check wraps around: with three elements, i = 2 compares the end of element 2 with the
    // start of element 0.
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ChainElement &e = profile[i], &next = profile[(i + 1) % profile.size()];
        if (!sameXyz(e.end, next.start))
            bad(where + " is not closed: element " + std::to_string(i) + " ends where element " +
                std::to_string((i + 1) % profile.size()) + " does not start");
    }
    const geo::Chain chain = toChain(profile);
    const auto normal = geo::planeNormal(chain);
    // A chain for which planeNormal finds no normal, or which leaves the plane of the normal it
    // finds, is rejected.
    if (!normal || !geo::isPlanar(chain, *normal))
        bad(where + " does not lie in one plane");
    // Every pair of pieces is tested once. The pair (0, n-1) also counts as neighbours, because
    // the chain is closed: with n = 4 the neighbour pairs are (0,1), (1,2), (2,3) and (0,3).
    const std::size_t n = chain.pieces.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool adjacent = j == i + 1 || (i == 0 && j == n - 1);
            // Each meeting point between two pieces is allowed only if the pieces are neighbours
            // and the point is an end of the first piece. Any contact between pieces that are not
            // neighbours rejects the profile.
            for (const auto &c : geo::intersect(chain.pieces[i], chain.pieces[j])) {
                // Neighbours meet at their shared end; two pieces of a two-piece chain at both.
                const bool sharedEnd =
                    adjacent && (geo::samePoint(c.point, geo::endPoint(chain.pieces[i]), 1e-7) ||
                                 geo::samePoint(c.point, geo::startPoint(chain.pieces[i]), 1e-7));
                if (!sharedEnd)
                    bad(where + " crosses itself");
            }
        }
    // The normal is returned as found, not made unit. The extrusion and revolution callers make it
    // unit themselves.
    return toXyz(*normal);
}

// The profile's elements become one wire in their order, then a face. The second argument of
// MakeFace asks the kernel for a planar face only.
TopoDS_Shape profileFace(const std::vector<ChainElement> &profile, const std::string &where) {
    BRepBuilderAPI_MakeWire wire;
    for (const auto &e : profile)
        wire.Add(TopoDS::Edge(edgeOf(e)));
    if (!wire.IsDone())
        bad(where + " does not make a closed outline");
    BRepBuilderAPI_MakeFace face(wire.Wire(), true);
    if (!face.IsDone())
        bad(where + " does not make a plane face");
    return face.Shape();
}

// The kernel's data exchange reports on standard output; the host shows nothing of it.
void quietKernel() {
    // A function-local static runs the lambda once per process, so the stdout printers are removed
    // on first use only. Later STEP reads and writes skip the work.
    static const bool quiet = [] {
        Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
        return true;
    }();
    (void)quiet;
}

// A null shape, or a shape with no solid anywhere inside it, fails. A compound that holds at least
// one solid passes.
bool holdsSolid(const TopoDS_Shape &s) {
    return !s.IsNull() && TopExp_Explorer(s, TopAbs_SOLID).More();
}

// Builds a kernel shape from a solid description by recursive descent. Cut, fuse, common and
// mirror read their operand solids through read again, so each operand may carry its own move and
// transform. folder_ is where STEP file names are looked up.
class ShapeReader {
public:
    explicit ShapeReader(std::string folder) : folder_(std::move(folder)) {}

    TopoDS_Shape read(const Json &j, const std::string &where) {
        requireObject(j, where);
        const char *kind = nullptr;
        // Every kind key is checked, not just the first one found, so that an object with two
        // kinds is rejected. The message names them in the order of kKinds.
        for (const char *k : kKinds)
            if (j.contains(k)) {
                if (kind)
                    bad(where + " is both a " + kind + " and a " + k);
                kind = k;
            }
        if (!kind)
            bad(where + " is neither a box, cylinder, cone, extrusion, revolution, cut, fuse, "
                        "common, STEP file nor faces and edges");
        // The path gains the kind: where "s" with kind "box" gives "s.box". Every error raised
        // below reports that path.
        const std::string at = where + "." + kind;
        TopoDS_Shape shape;
        // Kernel exceptions raised while building become document errors with the location
        // attached, rather than escaping to the host.
        try {
            shape = build(kind, j.at(kind), at);
        } catch (const Standard_Failure &e) {
            bad(at + " cannot be built: " + e.GetMessageString());
        }
        // The check runs before the move and transform, so a description that builds nothing is
        // reported at its kind.
        if (!holdsSolid(shape))
            bad(at + " gives no solid");
        // The move is applied before the transform. moveSolid depends on this order: when a
        // transform is present, editing "move" would shift the solid before it is turned or
        // scaled.
        if (j.contains("move")) {
            gp_Trsf t;
            t.SetTranslation(toGpVec(point(j, "move", {}, where)));
            // Moved attaches a location to the shape instead of rebuilding its geometry.
            shape = shape.Moved(TopLoc_Location(t));
        }
        if (j.contains("transform"))
            shape = transformedByDescription(shape, j.at("transform"));
        return shape;
    }

private:
    std::string folder_;

    // read only passes entries of kKinds, so any kind not matched by the tests above is cut, fuse
    // or common.
    TopoDS_Shape build(const std::string &kind, const Json &j, const std::string &at) {
        if (kind == "box")
            return box(j, at);
        if (kind == "cylinder")
            return cylinder(j, at);
        if (kind == "cone")
            return cone(j, at);
        if (kind == "extrusion")
            return extrusion(j, at);
        if (kind == "revolution")
            return revolution(j, at);
        if (kind == "step")
            return step(j, at);
        if (kind == "mirror")
            return mirror(j, at);
        return boolean(kind, j, at);
    }

    // The solid reflected in the plane through origin with that normal.
    TopoDS_Shape mirror(const Json &j, const std::string &at) {
        requireObject(j, at);
        if (!j.contains("solid"))
            bad(at + " has no solid");
        // The inner solid is read fully, including its own move and transform, before it is
        // reflected.
        const TopoDS_Shape inner = read(j.at("solid"), at + ".solid");
        gp_Trsf t;
        t.SetMirror(gp_Ax2(toGp(point(j, "origin", {}, at)),
                           gp_Dir(toGpVec(direction(j, "normal", {1, 0, 0}, at)))));
        // The third argument asks the transform to copy the geometry, which a mirror needs because
        // a reflection cannot be expressed as a location.
        return BRepBuilderAPI_Transform(inner, t, Standard_True).Shape();
    }

    TopoDS_Shape box(const Json &j, const std::string &at) {
        requireObject(j, at);
        // Both corners default to the origin, so a box with only one of them given fails the size
        // check below.
        const Xyz lo = point(j, "min", {}, at), hi = point(j, "max", {}, at);
        // Every extent must exceed kLengthEps. Corners written the wrong way round are rejected
        // rather than sorted.
        if (hi.x - lo.x < geo::kLengthEps || hi.y - lo.y < geo::kLengthEps ||
            hi.z - lo.z < geo::kLengthEps)
            bad(at + ".max is not above .min along every axis");
        return BRepPrimAPI_MakeBox(toGp(lo), toGp(hi)).Shape();
    }

    TopoDS_Shape cylinder(const Json &j, const std::string &at) {
        requireObject(j, at);
        // Both values default to 0, so a missing radius or height fails the positivity test.
        const double r = number(j, "radius", 0, at), h = number(j, "height", 0, at);
        if (r <= 0 || h <= 0)
            bad(at + " needs a positive radius and height");
        const gp_Ax2 axis(toGp(point(j, "base", {}, at)),
                          toGpVec(direction(j, "axis", {0, 0, 1}, at)));
        return BRepPrimAPI_MakeCylinder(axis, r, h).Shape();
    }

    TopoDS_Shape cone(const Json &j, const std::string &at) {
        requireObject(j, at);
        const double r1 = number(j, "radius1", 0, at), r2 = number(j, "radius2", 0, at),
                     h = number(j, "height", 0, at);
        // One radius may be zero, giving a pointed cone, but equal radii are rejected. For
        // example, r1 = 2 and r2 = 0 pass, while r1 = r2 = 1 fails.
        if (r1 < 0 || r2 < 0 || std::abs(r1 - r2) < geo::kLengthEps || h <= 0)
            bad(at + " needs a positive height and two different radii, neither negative");
        const gp_Ax2 axis(toGp(point(j, "base", {}, at)),
                          toGpVec(direction(j, "axis", {0, 0, 1}, at)));
        return BRepPrimAPI_MakeCone(axis, r1, r2, h).Shape();
    }

    TopoDS_Shape extrusion(const Json &j, const std::string &at) {
        requireObject(j, at);
        if (!j.contains("profile") || !j.at("profile").is_array())
            bad(at + ".profile is not a list");
        const auto profile = chainFromJson(j.at("profile"), at + ".profile");
        // The profile is checked before any kernel call, so a bad outline is reported as a
        // document error and not as a kernel failure.
        const Xyz normal = checkedProfile(profile, at + ".profile");
        const Xyz d = direction(j, "direction", {0, 0, 1}, at);
        // A direction in the profile's plane would sweep the face flat. The test compares the
        // cosine between the unit direction and the unit normal against 1e-9.
        if (std::abs(dot(unit(d), unit(normal))) < 1e-9)
            bad(at + ".direction lies in the profile's plane");
        // The prism sweeps along d as written, so its length sets the depth: a direction of
        // (0,0,5) gives a solid 5 units deep.
        return BRepPrimAPI_MakePrism(profileFace(profile, at + ".profile"), toGpVec(d)).Shape();
    }

    TopoDS_Shape revolution(const Json &j, const std::string &at) {
        requireObject(j, at);
        if (!j.contains("profile") || !j.at("profile").is_array())
            bad(at + ".profile is not a list");
        const auto profile = chainFromJson(j.at("profile"), at + ".profile");
        const Xyz normal = unit(checkedProfile(profile, at + ".profile"));
        const Xyz origin = point(j, "origin", {}, at);
        const Xyz axis = unit(direction(j, "axis", {1, 0, 0}, at));
        // The axis lies in the profile's plane only if it is at right angles to the normal and its
        // origin is within kJoinEps of the plane. The plane is placed through the start of the
        // profile's first element.
        if (std::abs(dot(axis, normal)) > 1e-9 ||
            std::abs(dot(origin - profile.front().start, normal)) > geo::kJoinEps)
            bad(at + ".axis does not lie in the profile's plane");
        // The profile's distance from the axis, signed across it within the plane.
        const geo::Frame across =
            geo::frameFromAxes(toPoint(origin), toVec(cross(normal, axis)), toVec(axis));
        geo::Box3 box;
        for (const auto &e : profile)
            addToBox(box, e, across);
        // Having points on both sides of the axis means the profile crosses it. For example, min.x
        // = -0.5 with max.x = 2 fails, while min.x = 0 with max.x = 3, which only touches the
        // axis, passes.
        if (box.min.x < -geo::kJoinEps && box.max.x > geo::kJoinEps)
            bad(at + ".profile crosses its axis");
        // Every point within kJoinEps of the axis would sweep to nothing.
        if (std::max(-box.min.x, box.max.x) < geo::kJoinEps)
            bad(at + ".profile lies on its axis");
        // Given no angle, MakeRevol turns the face through a full turn.
        return BRepPrimAPI_MakeRevol(profileFace(profile, at + ".profile"),
                                     gp_Ax1(toGp(origin), gp_Dir(toGpVec(axis))))
            .Shape();
    }

    // A cut takes the rest from the first solid and a fuse joins them all, each in one run of
    // the kernel (a plate's holes cost one boolean, not one per hole); a common keeps what
    // every solid holds.
    TopoDS_Shape boolean(const std::string &kind, const Json &j, const std::string &at) {
        // Each operand is read recursively, with its index in the path, before any boolean runs.
        if (!j.is_array() || j.size() < 2)
            bad(at + " is not a list of two solids or more");
        std::vector<TopoDS_Shape> shapes;
        for (std::size_t i = 0; i < j.size(); ++i)
            shapes.push_back(read(j[i], at + "[" + std::to_string(i) + "]"));
        // A common is folded pair by pair, and each step is checked. A step whose result holds no
        // solid, such as two disjoint solids, stops the whole common with an error.
        if (kind == "common") {
            TopoDS_Shape result = shapes[0];
            for (std::size_t i = 1; i < shapes.size(); ++i) {
                BRepAlgoAPI_Common op(result, shapes[i]);
                result = checked(op, at);
            }
            return result;
        }
        // The first solid goes in the argument list and all the others in the tool list, so one
        // Build handles every tool.
        TopTools_ListOfShape first, rest;
        first.Append(shapes[0]);
        for (std::size_t i = 1; i < shapes.size(); ++i)
            rest.Append(shapes[i]);
        if (kind == "cut") {
            BRepAlgoAPI_Cut op;
            return run(op, first, rest, at);
        }
        BRepAlgoAPI_Fuse op;
        return run(op, first, rest, at);
    }

    // Arguments and tools must both be set before Build runs. Build works on the lists set last.
    static TopoDS_Shape run(BRepAlgoAPI_BooleanOperation &op, const TopTools_ListOfShape &first,
                            const TopTools_ListOfShape &rest, const std::string &at) {
        op.SetArguments(first);
        op.SetTools(rest);
        op.Build();
        return checked(op, at);
    }

    static TopoDS_Shape checked(BRepAlgoAPI_BooleanOperation &op, const std::string &at) {
        // A boolean that ends without a solid is an error. Cutting a box with a larger box that
        // covers it, for example, leaves nothing.
        if (!op.IsDone() || op.HasErrors())
            bad(at + " fails in the kernel");
        if (!holdsSolid(op.Shape()))
            bad(at + " leaves no solid");
        return op.Shape();
    }

    TopoDS_Shape step(const Json &j, const std::string &at) {
        if (!j.is_string())
            bad(at + " is not a file name");
        const std::string name = j.get<std::string>();
        // Only a file beside the document: a document must not reach elsewhere on the machine.
        if (name.empty() || name == "." || name == ".." ||
            name.find_first_of("/\\:") != std::string::npos)
            bad(at + " is not the name of a file beside the document");
        // An empty folder means the current directory.
        const fs::path path = (folder_.empty() ? fs::path(".") : fs::path(folder_)) / name;
        std::error_code ec;
        // The error_code overload reports a missing or unreadable path as false instead of
        // throwing.
        if (!fs::is_regular_file(path, ec))
            bad(at + " names the file " + name + ", which is missing");
        // The kernel's printers are silenced before the reader is created, so nothing from the
        // read reaches standard output.
        quietKernel();
        STEPControl_Reader reader;
        if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone)
            bad(at + " names the file " + name + ", which is not a readable STEP file");
        reader.TransferRoots();
        // OneShape gives all transferred roots as one shape, and holdsSolid accepts it if any
        // solid is inside.
        const TopoDS_Shape shape = reader.OneShape();
        if (!holdsSolid(shape))
            bad(at + " names the file " + name + ", which holds no solid");
        return shape;
    }
};

// Handles of the faces in the order of the solid's faces.
void readFaceColors(SolidData &s, const Json &j, const std::string &where) {
    // Without the key, every face keeps the colour it already has.
    if (!j.contains("faceColors"))
        return;
    const Json &list = j.at("faceColors");
    if (!list.is_array())
        bad(where + ".faceColors is not a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + ".faceColors[" + std::to_string(i) + "]";
        const Json &c = list[i];
        requireObject(c, at);
        // Each entry must be an object holding whole-number "face" and "color" values.
        if (!c.contains("face") || !c.at("face").is_number_integer() || !c.contains("color") ||
            !c.at("color").is_number_integer())
            bad(at + " needs a whole-number face and color");
        const auto face = c.at("face").get<int64_t>();
        const auto color = c.at("color").get<int64_t>();
        // "face" is a 1-based position in s.faces. The faces must already be filled, which is why
        // solidFromJson calls this last.
        if (face < 1 || face > static_cast<int64_t>(s.faces.size()))
            bad(at + ".face is not a face of the solid");
        // Colours are limited to 24 bits, from 0 to 0xFFFFFF. The value -1 stays reserved for a
        // face with no colour of its own.
        if (color < 0 || color > 0xFFFFFF)
            bad(at + ".color is not a colour");
        // When two entries name the same face, the later one wins.
        s.faces[static_cast<std::size_t>(face - 1)].color = static_cast<int32_t>(color);
    }
}

// Writes only the faces that have a colour, by 1-based position, in the form readFaceColors reads.
// The result is an empty array when no face has a colour.
Json faceColorsToJson(const SolidData &s) {
    Json list = Json::array();
    for (std::size_t i = 0; i < s.faces.size(); ++i)
        if (s.faces[i].color >= 0)
            list.push_back(Json{{"face", i + 1}, {"color", s.faces[i].color}});
    return list;
}

// The edge kinds that carry a whole curve instead of a chain element. curveEdgeFromJson uses the
// first one it finds in this order.
const char *const kCurveKinds[] = {"ellipse", "ellipticArc", "spline"};

// Unlike number, this accessor treats a missing key as an error. Every element of the list must be
// a number.
std::vector<double> numbers(const Json &j, const char *name, const std::string &where) {
    if (!j.contains(name) || !j.at(name).is_array())
        bad(where + "." + name + " is not a list of numbers");
    std::vector<double> out;
    for (const auto &n : j.at(name)) {
        if (!n.is_number())
            bad(where + "." + name + " is not a list of numbers");
        out.push_back(n.get<double>());
    }
    return out;
}

// An axis made unit length, left as written when it is (so that saving it changes no digit).
Xyz unitAxis(Xyz d) {
    // An axis already unit length within 1e-15 is kept as written, so the digits survive a save.
    // For example, (0,0,2) becomes (0,0,1).
    return std::abs(length(d) - 1) < 1e-15 ? d : unit(d);
}

// An ellipse or a part of one: the point at angle t is center + major u cos t + minor v sin t.
EdgeCurve ellipseFromJson(const Json &j, bool part, const std::string &at) {
    requireObject(j, at);
    EdgeCurve c;
    c.center = point(j, "center", {}, at);
    c.u = unitAxis(direction(j, "u", {1, 0, 0}, at));
    c.v = unitAxis(direction(j, "v", {0, 1, 0}, at));
    // The two axes must be at right angles within 1e-9 of the dot product of their unit vectors.
    if (std::abs(dot(c.u, c.v)) > 1e-9)
        bad(at + ".u and .v are not at right angles");
    c.major = number(j, "major", 0, at);
    c.minor = number(j, "minor", 0, at);
    // The negated test also rejects a NaN minor radius. Equal radii, which make a circle, are
    // allowed.
    if (!(c.minor > geo::kLengthEps) || c.major < c.minor)
        bad(at + " needs a positive minor radius and a major radius not below it");
    // A whole ellipse always runs from 0 to 2π. Only a part reads its own angles.
    c.first = 0;
    c.last = 2 * M_PI;
    if (part) {
        if (!j.contains("start") || !j.contains("end"))
            bad(at + " needs a start and an end angle");
        c.first = number(j, "start", 0, at);
        c.last = number(j, "end", 0, at);
        // An arc must have end above start by less than a full turn: start 0 with end π/2 passes,
        // while start 0 with end 2π is rejected.
        if (!(c.last > c.first) || c.last - c.first >= 2 * M_PI - 1e-9)
            bad(at + ".end is not above .start by less than a full turn");
    }
    return c;
}

EdgeCurve splineFromJson(const Json &j, const std::string &at) {
    requireObject(j, at);
    EdgeCurve c;
    if (!j.contains("degree") || !j.at("degree").is_number_integer())
        bad(at + ".degree is not a whole number");
    // The degree is read before it is range-checked. The consistency test below rejects any degree
    // under 1.
    c.degree = j.at("degree").get<int32_t>();
    if (!j.contains("poles") || !j.at("poles").is_array())
        bad(at + ".poles is not a list of points");
    for (std::size_t i = 0; i < j.at("poles").size(); ++i)
        c.poles.push_back(xyzFromJson(j.at("poles")[i], at + ".poles[" + std::to_string(i) + "]"));
    c.knots = numbers(j, "knots", at);
    // Without weights, every pole gets weight 1.
    if (j.contains("weights"))
        c.weights = numbers(j, "weights", at);
    else
        c.weights.assign(c.poles.size(), 1.0);
    // Each multiplicity must be a whole number from 1 to 64 before it is cast to int32_t.
    for (double m : numbers(j, "multiplicities", at)) {
        if (m != std::floor(m) || m < 1 || m > 64)
            bad(at + ".multiplicities holds a value that is not a whole number from 1");
        c.multiplicities.push_back(static_cast<int32_t>(m));
    }
    if (j.contains("periodic")) {
        if (!j.at("periodic").is_boolean())
            bad(at + ".periodic is not true or false");
        c.periodic = j.at("periodic").get<bool>();
    }
    // Counts must agree: one weight per pole and one multiplicity per knot, with at least two
    // poles and two knots.
    if (c.degree < 1 || c.poles.size() < 2 || c.knots.size() < 2 ||
        c.knots.size() != c.multiplicities.size() || c.weights.size() != c.poles.size())
        bad(at + " needs a degree from 1, two poles or more with a weight each, and two knots or "
                 "more with a multiplicity each");
    // The negated test also rejects NaN weights.
    for (double w : c.weights)
        if (!(w > 0))
            bad(at + ".weights holds a weight not above 0");
    // The kernel checks everything else about the spline. Its parameter range becomes the curve's
    // first and last values, which curveEnds evaluates.
    try {
        const auto b = bsplineOf(c);
        c.first = b->FirstParameter();
        c.last = b->LastParameter();
    } catch (const Standard_Failure &e) {
        bad(at + " is no B-spline the kernel can make: " + e.GetMessageString());
    }
    return c;
}

// The ends of a whole curve, for the edge's chain element.
void curveEnds(BrepEdge &e) {
    // Fills only the ends of the edge's chain element from its whole curve. The spline is
    // evaluated by the kernel at its first and last parameters.
    const EdgeCurve &c = *e.whole;
    if (e.kind == "spline") {
        const auto b = bsplineOf(c);
        e.curve.start = toXyz(b->Value(c.first));
        e.curve.end = toXyz(b->Value(c.last));
        return;
    }
    auto at = [&](double t) {
        return c.center + c.u * (c.major * std::cos(t)) + c.v * (c.minor * std::sin(t));
    };
    e.curve.start = at(c.first);
    // A whole ellipse ends exactly where it starts, so its element reads as closed without any
    // rounding from cos(2π).
    e.curve.end = e.kind == "ellipse" ? e.curve.start : at(c.last);
}

// An edge whose curve is an ellipse, a part of one or a free-form curve; none for an edge that
// is a chain element.
std::optional<BrepEdge> curveEdgeFromJson(const Json &j, const std::string &where) {
    // The first kind found in kCurveKinds order decides. The caller gets nothing when no kind is
    // present and reads the edge as a plain chain element instead.
    for (const char *kind : kCurveKinds) {
        if (!j.contains(kind))
            continue;
        BrepEdge e;
        e.kind = kind;
        const std::string at = where + "." + kind;
        e.whole = e.kind == "spline" ? splineFromJson(j.at(kind), at)
                                     : ellipseFromJson(j.at(kind), e.kind == "ellipticArc", at);
        curveEnds(e);
        return e;
    }
    return std::nullopt;
}

// Writes the fields the readers above accept. Weights are always written, even when they were
// defaulted to 1. "periodic" appears only when it is true, and the angles appear only for an
// elliptic arc.
Json curveEdgeToJson(const BrepEdge &e) {
    const EdgeCurve &c = *e.whole;
    auto xyz = [](Xyz p) { return Json::array({p.x, p.y, p.z}); };
    Json j;
    if (e.kind == "spline") {
        Json poles = Json::array();
        for (Xyz p : c.poles)
            poles.push_back(xyz(p));
        j = Json{{"degree", c.degree},
                 {"poles", std::move(poles)},
                 {"weights", c.weights},
                 {"knots", c.knots},
                 {"multiplicities", c.multiplicities}};
        if (c.periodic)
            j["periodic"] = true;
    } else {
        j = Json{{"center", xyz(c.center)},
                 {"u", xyz(c.u)},
                 {"v", xyz(c.v)},
                 {"major", c.major},
                 {"minor", c.minor}};
        if (e.kind == "ellipticArc") {
            j["start"] = c.first;
            j["end"] = c.last;
        }
    }
    return Json{{e.kind, std::move(j)}};
}

SolidData boundaryFromJson(const Json &j, const std::string &where) {
    SolidData s;
    const Json empty = Json::array();
    // Both lists are optional and count as empty when absent.
    const Json &edges = j.contains("edges") ? j.at("edges") : empty;
    const Json &faces = j.contains("faces") ? j.at("faces") : empty;
    if (!edges.is_array())
        bad(where + ".edges is not a list");
    if (!faces.is_array())
        bad(where + ".faces is not a list");
    // Edges are read before faces so that each face loop can check its handles against s.edge.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const std::string at = where + ".edges[" + std::to_string(i) + "]";
        requireObject(edges[i], at);
        if (!edges[i].contains("handle") || !edges[i].at("handle").is_number_integer())
            bad(at + ".handle is not a whole number");
        BrepEdge e;
        if (auto curve = curveEdgeFromJson(edges[i], at))
            e = std::move(*curve);
        else {
            e.curve = elementFromJson(edges[i], at);
            // A non-arc element is a line. An arc whose start equals its end exactly is a circle,
            // and any other arc is an arc.
            e.kind = !e.curve.arc ? "line" : e.curve.start == e.curve.end ? "circle" : "arc";
        }
        e.handle = edges[i].at("handle").get<int32_t>();
        s.edges.push_back(std::move(e));
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const std::string at = where + ".faces[" + std::to_string(i) + "]";
        const Json &f = faces[i];
        requireObject(f, at);
        BrepFace face;
        if (!f.contains("handle") || !f.at("handle").is_number_integer())
            bad(at + ".handle is not a whole number");
        face.handle = f.at("handle").get<int32_t>();
        if (f.contains("surface")) {
            if (!f.at("surface").is_string())
                bad(at + ".surface is not a text");
            face.surface = f.at("surface").get<std::string>();
        }
        // Only planar and cylindrical faces are accepted. The normal defaults to +z, the origin to
        // zero and the radius to 0.
        if (face.surface != "plane" && face.surface != "cylinder")
            bad(at + ".surface is neither \"plane\" nor \"cylinder\"");
        face.normal = point(f, "normal", {0, 0, 1}, at);
        face.origin = point(f, "origin", {}, at);
        face.radius = number(f, "radius", 0, at);
        if (f.contains("loops") && !f.at("loops").is_array())
            bad(at + ".loops is not a list");
        // Each loop is a list of edge handles, and every handle must name an edge read above.
        for (const auto &loop : f.value("loops", Json::array())) {
            if (!loop.is_array())
                bad(at + ".loops holds a loop that is not a list");
            std::vector<int32_t> handles;
            for (const auto &h : loop) {
                if (!h.is_number_integer() || !s.edge(h.get<int32_t>()))
                    bad(at + ".loops names an edge that the solid does not have");
                handles.push_back(h.get<int32_t>());
            }
            face.loops.push_back(std::move(handles));
        }
        s.faces.push_back(std::move(face));
    }
    // Links each edge back to the faces whose loops use it, each face once. For example, an edge
    // used twice in face 1 and once in face 2 gets the faces {1, 2}.
    for (auto &face : s.faces)
        for (const auto &loop : face.loops)
            for (int32_t h : loop)
                for (auto &e : s.edges)
                    if (e.handle == h &&
                        std::find(e.faces.begin(), e.faces.end(), face.handle) == e.faces.end())
                        e.faces.push_back(face.handle);
    return s;
}

Json boundaryToJson(const SolidData &s) {
    Json edges = Json::array();
    for (const auto &e : s.edges) {
        // Edges with a whole curve are written as that curve. All other edges are written as their
        // chain element, and the handle is added to either form.
        Json j = e.whole ? curveEdgeToJson(e) : elementToJson(e.curve);
        j["handle"] = e.handle;
        edges.push_back(std::move(j));
    }
    Json faces = Json::array();
    for (const auto &f : s.faces) {
        Json j = Json{{"handle", f.handle},
                      {"surface", f.surface},
                      {"normal", Json::array({f.normal.x, f.normal.y, f.normal.z})},
                      {"origin", Json::array({f.origin.x, f.origin.y, f.origin.z})}};
        // The radius is written only for cylinders, although the reader accepts it on any face.
        if (f.surface == "cylinder")
            j["radius"] = f.radius;
        j["loops"] = f.loops;
        faces.push_back(std::move(j));
    }
    Json j = Json{{"faces", std::move(faces)}, {"edges", std::move(edges)}};
    // faceColors is left out entirely when no face has a colour.
    if (Json colors = faceColorsToJson(s); !colors.empty())
        j["faceColors"] = std::move(colors);
    return j;
}

// Walks every object and array. Every string under a "step" key is collected, duplicates included.
// A "step" value that is not a string is searched further instead.
void collectStepFiles(const Json &j, std::vector<std::string> &out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "step" && it.value().is_string())
                out.push_back(it.value().get<std::string>());
            else
                collectStepFiles(it.value(), out);
        }
    } else if (j.is_array()) {
        for (const auto &e : j)
            collectStepFiles(e, out);
    }
}

} // namespace

SolidData solidFromJson(const Json &j, const std::string &where, int32_t &lastKey,
                        const std::string &folder) {
    requireObject(j, where);
    // An object counts as given by its boundary only when no kind key is present and faces or
    // edges are. Anything else goes to ShapeReader, which rejects objects that name no kind.
    const bool boundary = std::none_of(std::begin(kKinds), std::end(kKinds),
                                       [&](const char *k) { return j.contains(k); }) &&
                          (j.contains("faces") || j.contains("edges"));
    SolidData s;
    if (boundary) {
        // A boundary solid keeps its primitive null. solidToJson, moveSolid and mirrorSolid use
        // that null to tell the two sorts of solid apart.
        s = boundaryFromJson(j, where);
        s.shape = measuredShape(shapeFromBoundary(s, where));
    } else {
        s.shape = measuredShape(ShapeReader(folder).read(j, where));
        // The description is kept exactly as read, so solidToJson can write an unchanged solid
        // back unaltered.
        s.primitive = j;
        // Faces and edges are derived from the kernel shape, and lastKey is passed through for
        // them.
        readTopology(s, lastKey);
    }
    // Colours are read last because they index faces that only exist at this point.
    readFaceColors(s, j, where);
    return s;
}

Json solidToJson(const SolidData &s) {
    if (s.primitive.is_null())
        return boundaryToJson(s);
    // The colours are compared with what the description holds. When nothing differs, the stored
    // JSON is returned as it was read.
    Json colors = faceColorsToJson(s);
    const Json written =
        s.primitive.contains("faceColors") ? s.primitive.at("faceColors") : Json::array();
    // The comparison is of JSON values. A list written in another order than faceColorsToJson
    // uses, or with duplicate entries, is rewritten even if the faces' colours did not change.
    if (colors == written)
        return s.primitive;
    Json j = s.primitive;
    if (colors.empty())
        j.erase("faceColors");
    else
        j["faceColors"] = std::move(colors);
    return j;
}

std::vector<std::string> stepFilesOf(const Json &document) {
    std::vector<std::string> out;
    // Only the "graphics" member of a document object is searched. Anything else in the document,
    // or a document that is not an object, gives no names.
    if (document.is_object() && document.contains("graphics"))
        collectStepFiles(document.at("graphics"), out);
    return out;
}

void moveSolid(SolidData &s, Xyz by) {
    // A solid without a kernel shape is left as it is.
    if (!s.shape)
        return;
    if (s.primitive.contains("transform")) {
        // A turned or scaled solid moves after that.
        Similarity t;
        t.shift = by;
        transformSolid(s, t);
        return;
    }
    gp_Trsf t;
    t.SetTranslation(toGpVec(by));
    // The kernel shape is moved at once, and the measured data is rebuilt from it.
    s.shape = measuredShape(s.shape->shape.Moved(TopLoc_Location(t)));
    // A boundary solid has no description to edit, so every stored point moves with it: element
    // ends and centres, whole curves and face origins. Normals and axes stay as they are.
    if (s.primitive.is_null()) {
        auto moved = [&](ChainElement &e) {
            e.start = e.start + by;
            e.end = e.end + by;
            e.center = e.center + by;
        };
        for (auto &e : s.edges) {
            moved(e.curve);
            if (e.whole)
                moveWholeCurve(*e.whole, [&](Xyz p) { return p + by; });
        }
        for (auto &f : s.faces)
            f.origin = f.origin + by;
        return;
    }
    const Xyz before =
        s.primitive.contains("move") ? point(s.primitive, "move", {}, "solid") : Xyz{};
    // Moves add up in "move": [1,0,0] moved by (0,2,0) becomes [1,2,0].
    const Xyz after = before + by;
    s.primitive["move"] = Json::array({after.x, after.y, after.z});
    // The faces and edges are derived again from the moved shape.
    rereadTopology(s);
}

void mirrorSolid(SolidData &s, Xyz origin, Xyz normal) {
    if (!s.shape)
        return;
    // Only a solid with a description can be mirrored, because the mirror is recorded by wrapping
    // that description.
    if (s.primitive.is_null())
        raiseHostError(kErrHostFail, "A solid given by its faces and edges cannot be mirrored");
    // The current description, with its move and transform, becomes the inner solid of a "mirror".
    // The face colours are lifted to the outer object, where readFaceColors reads them after the
    // whole solid is built.
    Json inner = solidToJson(s);
    Json colors = inner.contains("faceColors") ? inner.at("faceColors") : Json();
    inner.erase("faceColors");
    Json j = Json{{"mirror", Json{{"solid", std::move(inner)},
                                  {"origin", Json::array({origin.x, origin.y, origin.z})},
                                  {"normal", Json::array({normal.x, normal.y, normal.z})}}}};
    if (!colors.is_null())
        j["faceColors"] = std::move(colors);
    gp_Trsf t;
    t.SetMirror(gp_Ax2(toGp(origin), gp_Dir(toGpVec(normal))));
    // The kernel shape is mirrored directly rather than rebuilt from the new description.
    s.shape = measuredShape(BRepBuilderAPI_Transform(s.shape->shape, t, Standard_True).Shape());
    s.primitive = std::move(j);
    rereadTopology(s);
}

bool writeStep(const SolidData &s, const std::string &path) {
    // Returns false when there is no shape, when the transfer or the write fails, or when the
    // kernel throws.
    if (!s.shape)
        return false;
    try {
        quietKernel();
        STEPControl_Writer writer;
        if (writer.Transfer(s.shape->shape, STEPControl_AsIs) != IFSelect_RetDone)
            return false;
        return writer.Write(path.c_str()) == IFSelect_RetDone;
    } catch (const Standard_Failure &) {
        return false;
    }
}

} // namespace hostsim
