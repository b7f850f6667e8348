/*
 * Builds a fixed demonstration setup on the active document's first solid: two work planes turned
 * from XYZ, three rectangular boundary chains on the part's bounding box, and freeform features
 * from faces sorted by their plane normals and X extents. It then cuts the solid's turning profile
 * at two vertical lines into three named roughing chains, adds facing and axis chains, and names a
 * recognised hole. The two global segments carry the cut lines from RunDemonstrationJob into
 * FindProfileSplit. That function breaks the profile at the farthest crossing of each line and
 * returns the element indices that bound the middle piece.
 */
#include "turning/mod_lumora.h"

#include "chain_tools/offset_geometry.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "turning/demo_geometry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace olvek {

using korven::IGeoPoint;
using korven::Obj;
using korven::query;
using korven::Ref;

Ref<korven::ISegment> gDemoFirstCut;
Ref<korven::ISegment> gDemoSecondCut;

namespace {

Ref<IGeoPoint> NewGeoPoint(double x, double y, double z) {
    auto p = korven::createObject<IGeoPoint>(korven::kClassGeoPoint);
    Obj(p).SetXYZ(x, y, z);
    return p;
}

// The crossing of cut and profile farthest from the origin, as a transient point; nothing when
// the cut meets no element.
Ref<korven::IPoint> FarthestCrossing(const Ref<korven::ISegment> &cut,
                                     const Ref<korven::IFeatureChain> &profile) {
    // Distances are measured from the origin; farthest starts at 0, so a crossing that lies
    // exactly at the origin is never chosen.
    const auto origin = NewGeoPoint(0, 0, 0);
    const auto cutGeometry = query<korven::IGeometry>(cut);
    Ref<korven::IPoint> found;
    double farthest = 0;
    const int32_t count = Obj(profile).Count();
    for (int32_t i = 1; i <= count; ++i) {
        std::vector<Ref<IGeoPoint>> points;
        // Elements that the cut does not meet are skipped, so the result may come from any element
        // along the chain.
        if (!IntersectGeometries(cutGeometry, query<korven::IGeometry>(profile->Item(i)), points))
            continue;
        // A negative index only comes back for an empty point list, which a true return should not
        // give.
        const int16_t at = IndexOfFarthestPoint(points);
        if (at < 0)
            continue;
        const auto &point = points[static_cast<std::size_t>(at)];
        const double distance = DemoGeoPointDistance(point, origin);
        if (distance > farthest) {
            farthest = distance;
            // Only a farther crossing replaces the one held, so the first of equal distances is
            // kept.
            found = CreatePoint(point, true);
        }
    }
    return found;
}

// The first element from 1 whose start lies within the tolerance of point; -1 when none does.
int32_t ElementStartingAt(const Ref<korven::IFeatureChain> &profile,
                          const Ref<korven::IPoint> &point) {
    // Elements are numbered from 1 to Count, as the host's collections are.
    const int32_t count = Obj(profile).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto start = ElementStartPoint(profile->Item(i));
        if (start && PointsWithinTolerance(start, point))
            return i;
    }
    return -1;
}

} // namespace

int16_t IndexOfFarthestPoint(const std::vector<Ref<IGeoPoint>> &points) {
    // Ties keep the earlier index because the comparison is strict; for example, distances 3, 5, 5
    // give index 1.
    if (points.empty())
        return -1;
    const auto origin = NewGeoPoint(0, 0, 0);
    int16_t best = 0;
    double farthest = DemoGeoPointDistance(points[0], origin);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double distance = DemoGeoPointDistance(points[i], origin);
        if (distance > farthest) {
            farthest = distance;
            best = static_cast<int16_t>(i);
        }
    }
    return best;
}

double DemoGeoPointDistance(const Ref<IGeoPoint> &a, const Ref<IGeoPoint> &b) {
    auto &p = Obj(a);
    auto &q = Obj(b);
    // Plain Euclidean distance; for example, (0,0,0) to (3,4,0) gives 5.
    const double dx = q.X() - p.X(), dy = q.Y() - p.Y(), dz = q.Z() - p.Z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double DemoPointDistance(const Ref<korven::IPoint> &a, const Ref<korven::IPoint> &b) {
    auto &p = Obj(a);
    auto &q = Obj(b);
    const double dx = q.X() - p.X(), dy = q.Y() - p.Y(), dz = q.Z() - p.Z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool FindProfileSplit(const Ref<korven::IFeatureChain> &profile, int32_t &p, int32_t &q) {
    p = -1;
    q = -1;
    // Both crossings are found before either break, and both cut segments must already be set. A
    // failed crossing or break leaves p and q at -1.
    const auto r = FarthestCrossing(gDemoFirstCut, profile);
    const auto s = FarthestCrossing(gDemoSecondCut, profile);
    if (!r || !s || !BreakChainAtPoint(profile, r) || !BreakChainAtPoint(profile, s))
        return false;
    // After the breaks an element starts at each crossing. If element 4 starts at r and element 9
    // starts at s, then p is 4 and q is 8, the element ending at s.
    p = ElementStartingAt(profile, r);
    const int32_t second = ElementStartingAt(profile, s);
    // An element starting at s with index 1 gives q = 0, so the split reports false.
    q = second > 0 ? second - 1 : -1;
    return p > 0 && q > 0;
}

} // namespace olvek

// --- the job

namespace olvek {

namespace {

using korven::IDocument;
using korven::IFeatureChain;
using korven::IGraphicObject;
using korven::ISolidFace;
using korven::IWorkPlane;

// Matched case-insensitively as a substring of the setup's custom text.
constexpr const char *kTriggerWord = "Lumora";
// Role values passed to AddFace: 1 for faces to be machined, 2 for the stock solid.
constexpr int32_t kRoleMachined = 1;
constexpr int32_t kRoleSolid = 2;

// Corners from GetBoundingBox; below, first is read as the low corner and second as the high one.
struct Box {
    Ref<IGeoPoint> first, second;
};

Box BoxOfBody(const Ref<korven::ISolidBody> &body, const Ref<korven::ICoordinateFrame> &frame) {
    Box b;
    Obj(body).GetBoundingBox(frame, b.first, b.second);
    return b;
}

Box BoxOfFace(const Ref<ISolidFace> &face, const Ref<korven::ICoordinateFrame> &frame) {
    Box b;
    Obj(face).GetBoundingBox(frame, b.first, b.second);
    return b;
}

void SetVector(const Ref<korven::IVector> &v, double x, double y, double z) {
    auto &vector = Obj(v);
    vector.setX(x);
    vector.setY(y);
    vector.setZ(z);
}

// A closed four-sided boundary through the corners, named, on its plane.
void BuildBoundary(IDocument &doc, const std::vector<std::array<double, 3>> &corners,
                   const std::string &name, const Ref<IWorkPlane> &plane) {
    std::vector<Ref<korven::ISegment>> sides;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto &a = corners[i];
        // The modulo closes the loop: with four corners the sides run 0→1, 1→2, 2→3 and 3→0.
        const auto &b = corners[(i + 1) % corners.size()];
        sides.push_back(
            doc.GetSegment(doc.GetPoint(a[0], a[1], a[2]), doc.GetPoint(b[0], b[1], b[2])));
    }
    const auto &c = corners.front();
    // The chain starts at the first corner so that its sides run on from there in order.
    auto chain = Obj(doc.FeatureChains()).Add(doc.GetPoint(c[0], c[1], c[2]));
    for (const auto &side : sides)
        Obj(chain).Add(side);
    Obj(query<korven::IFeature>(chain)).setName(name);
    Obj(chain).setWorkPlane(plane);
}

// Faces are compared by solid entity id when building the exclusion list for the front feature.
int32_t IdOf(const Ref<korven::IUnknown> &face) {
    return Obj(query<korven::ISolidEntity>(face)).Id();
}

// A freeform feature of the faces with the machined role and the solid, named, on its plane.
Ref<korven::IFreeformFeature> NewFreeformFeature(IDocument &doc, const std::string &name) {
    auto feature = Obj(doc.FreeformFeatures()).Add();
    Obj(query<korven::IFeature>(feature)).setName(name);
    return feature;
}

} // namespace

bool IsDemonstrationSetup(const std::string &customText) {
    std::string text = customText, word = kTriggerWord;
    for (auto *s : {&text, &word})
        std::transform(s->begin(), s->end(), s->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(word) != std::string::npos;
}

void BuildDemonstrationFeatures() {
    auto document = ActiveDocument();
    auto &doc = Obj(document);
    // The shaft set is cleared here because it is refilled from the faces below; the temp set is
    // cleared per face.
    auto shaftSet = GetOrCreateSelectionSet("ssSchaft");
    auto tempSet = GetOrCreateSelectionSet("ssTemp");
    Obj(shaftSet).RemoveAll();

    auto xyz = GetOrCreateWorkPlane("XYZ");
    Obj(xyz).Activate();
    // The frame copies the XYZ plane's axes and origin, so every bounding box below is in that
    // plane's coordinates.
    auto frame = korven::createObject<korven::ICoordinateFrame>(korven::kClassCoordinateFrame);
    auto &f = Obj(frame);
    auto &plane = Obj(xyz);
    SetVector(f.XAxis(), plane.Ux(), plane.Uy(), plane.Uz());
    SetVector(f.YAxis(), plane.Vx(), plane.Vy(), plane.Vz());
    SetVector(f.ZAxis(), plane.Wx(), plane.Wy(), plane.Wz());
    Obj(f.Origin()).SetXYZ(plane.X(), plane.Y(), plane.Z());

    // RunDemonstrationJob checks that a solid exists before calling this.
    auto solid = Obj(doc.Solids()).Item(korven::Variant(1));
    auto body = Obj(solid).Body();
    const Box part = BoxOfBody(body, frame);

    // The X axis through the origin; C270 is XYZ turned 180° about it and C180 is XYZ turned 90°.
    auto axis = doc.GetLine(doc.GetPoint(0, 0, 0), 1, 0, 0);
    auto c270 = GetOrCreateWorkPlane("C270");
    CopyWorkPlaneValues(xyz, c270);
    Obj(c270).RotateAboutLine(axis, DegToRad(180));
    auto c180 = GetOrCreateWorkPlane("C180");
    CopyWorkPlaneValues(xyz, c180);
    Obj(c180).RotateAboutLine(axis, DegToRad(90));
    Obj(xyz).Activate();
    doc.Refresh();

    const double top = Obj(part.second).Z();
    // Each boundary is a 50 by 50 rectangle spanning X -50 to 0: at the part's top Z, its bottom
    // Z, and its low Y.
    BuildBoundary(doc, {{-50, -25, top}, {-50, 25, top}, {0, 25, top}, {0, -25, top}},
                  "04 Begrenzungs-Feature C90", xyz);
    Obj(c270).Activate();
    const double bottom = Obj(part.first).Z();
    BuildBoundary(doc, {{-50, -25, bottom}, {-50, 25, bottom}, {0, 25, bottom}, {0, -25, bottom}},
                  "05 Begrenzungs-Feature C270", c270);
    Obj(c180).Activate();
    const double side = Obj(part.first).Y();
    BuildBoundary(doc, {{-50, side, -25}, {-50, side, 25}, {0, side, 25}, {0, side, -25}},
                  "06 Begrenzungs-Feature C180", c180);

    // Used as the length scale for the face tests below.
    const double partX = std::abs(Obj(part.first).X());
    // Missing lists count as empty and a missing slope plane as XYZ: the job then still ends
    // with every feature made, instead of handing the host nothing.
    Ref<IWorkPlane> slope;
    std::vector<Ref<ISolidFace>> innerFaces, frontFaces;
    const int32_t faceCount = Obj(Obj(body).Faces()).Count();
    for (int32_t i = 1; i <= faceCount; ++i) {
        auto face = Obj(Obj(body).Faces()).Item(i);
        auto surface = Obj(face).Surface();
        if (Obj(surface).SurfaceType() == korven::krvSurfaceTypePlane) {
            auto n = Obj(surface).Normal(0, 0);
            const double nx = std::abs(Obj(n).X()), ny = std::abs(Obj(n).Y());
            const Box box = BoxOfFace(face, frame);
            const double low = Obj(box.first).X(), high = Obj(box.second).X();
            // For example, a normal of (0.7, 0.7, 0) is slanted, while one along X or Z is not.
            const bool slanted = 0.1 < nx && nx < 1 && 0 < ny && ny < 1;
            // A slanted face whose box reaches above X -1 names the slope chain. A later such face
            // replaces the earlier chain's plane.
            if (slanted && high > -1) {
                Obj(tempSet).RemoveAll();
                Obj(tempSet).Add(face);
                auto chains = Obj(doc.FeatureRecognition()).CreateFeatureChains(tempSet);
                if (!chains.items.empty()) {
                    auto chain = chains.items.back();
                    Obj(query<korven::IFeature>(chain)).setName("02 Begrenzungs-Feature C0");
                    slope = Obj(chain).WorkPlane();
                    Obj(slope).setName("Schr\xC3\xA4ge");
                }
            }
            // Each matching face replaces the list rather than adding to it, so only the last
            // one's result is kept; the same holds for frontFaces.
            if (slanted && high < -1)
                innerFaces = Obj(GetFaceService()).FindFaces(face, korven::Variant());
            // A face whose normal lies along X and whose low X falls between -10 and -1.
            if (NearlyEqual(nx, 1) && -10 < low && low < -1)
                frontFaces = Obj(GetFaceService()).FindFaces(face, korven::Variant());
        } else {
            const double low = std::abs(Obj(BoxOfFace(face, frame).first).X());
            // With partX = 100, a non-planar face qualifies when its low X magnitude lies between
            // 50 and 98.
            if (partX / 2 < low && low < partX - 2)
                Obj(shaftSet).Add(face);
        }
    }
    if (!slope)
        slope = xyz;

    Obj(xyz).Activate();
    auto shaft = NewFreeformFeature(doc, "13 Schaft");
    const int32_t shaftCount = Obj(shaftSet).Count();
    // Ids of the shaft, inner and front faces, so that the front feature leaves them out.
    std::vector<int32_t> excluded;
    for (int32_t i = 1; i <= shaftCount; ++i) {
        auto member = Obj(shaftSet).Item(i);
        Obj(shaft).AddFace(member, kRoleMachined);
        excluded.push_back(IdOf(member));
    }
    Obj(shaft).AddFace(solid, kRoleSolid);
    Obj(shaft).setWorkPlane(xyz);

    Obj(slope).Activate();
    auto inner = NewFreeformFeature(doc, "09 Innen");
    for (const auto &face : innerFaces) {
        Obj(inner).AddFace(face, kRoleMachined);
        excluded.push_back(IdOf(face));
    }
    Obj(inner).AddFace(solid, kRoleSolid);
    Obj(inner).setWorkPlane(slope);

    for (const auto &face : frontFaces)
        excluded.push_back(IdOf(face));
    auto front = NewFreeformFeature(doc, "10 Vorne");
    for (int32_t i = 1; i <= faceCount; ++i) {
        auto face = Obj(Obj(body).Faces()).Item(i);
        const bool taken =
            std::find(excluded.begin(), excluded.end(), IdOf(face)) != excluded.end();
        // Every remaining face whose low X magnitude is at most partX - 2 is machined in the front
        // feature.
        if (!taken && std::abs(Obj(BoxOfFace(face, frame).first).X()) <= partX - 2)
            Obj(front).AddFace(face, kRoleMachined);
    }
    Obj(front).AddFace(solid, kRoleSolid);
    Obj(front).setWorkPlane(slope);

    Obj(xyz).Activate();
    auto rough90 = NewFreeformFeature(doc, "07 Schruppen C90");
    Obj(rough90).AddFace(solid, kRoleMachined);
    Obj(rough90).setWorkPlane(xyz);

    // Created before C270 is activated; it is then named and placed on C270.
    auto rough270 = Obj(doc.FreeformFeatures()).Add();
    Obj(c270).Activate();
    Obj(query<korven::IFeature>(rough270)).setName("08 Schruppen C270");
    Obj(rough270).AddFace(solid, kRoleMachined);
    Obj(rough270).setWorkPlane(c270);
}

void RunDemonstrationJob() {
    auto document = ActiveDocument();
    auto &doc = Obj(document);
    // With no solid, only a message is shown and nothing is built.
    if (Obj(doc.Solids()).Count() == 0) {
        platform::MsgBox("Bitte H\xC3\xBC"
                         "ftnagel laden",
                         platform::vbOKOnly);
        return;
    }
    // The features and planes are built before the profile is taken from the solid.
    BuildDemonstrationFeatures();
    auto xyz = GetOrCreateWorkPlane("XYZ");
    Obj(xyz).Activate();
    auto test = GetOrCreateSelectionSet("Test");
    Obj(test).RemoveAll();
    // The set holds only the first solid and is used for both profile and hole recognition.
    Obj(test).Add(Obj(doc.Solids()).Item(korven::Variant(1)));

    Ref<IFeatureChain> profile;
    for (const auto &object :
         Obj(doc.FeatureRecognition()).CreateSolidProfile(test, xyz, 3, 1, 1, 0.01, 0.01, 1.0))
        if (object && object->GraphicObjectType() == korven::krvGraphicTypeFeatureChain)
            profile = query<IFeatureChain>(object);
    if (profile) {
        const double xEnd = Obj(Obj(profile).Extremity(korven::krvExtremityEnd)).X();
        gDemoFirstCut = doc.GetSegment(doc.GetPoint(-56, 0, 0), doc.GetPoint(-56, 100, 0));
        // The first cut is fixed at X -56; the second lies at 78% of the profile's end X, so an
        // end at -120 gives -93.6.
        const double xCut = xEnd * 0.78;
        gDemoSecondCut = doc.GetSegment(doc.GetPoint(xCut, 0, 0), doc.GetPoint(xCut, 100, 0));
        int32_t p = 0, q = 0;
        // If the split fails, the profile is kept and no sub-chains are made.
        if (FindProfileSplit(profile, p, q)) {
            std::string middle = "11 A.D. Mitte Schruppen";
            // With p = 4, q = 8 and 12 elements: the middle is 4–8, the dual piece 1–3, and the
            // back piece 9–12.
            CreateSubChain(profile, p, q, middle);
            std::string dual = "01 A.D. Duales Schruppen";
            CreateSubChain(profile, 1, p - 1, dual);
            std::string back = "12 A.D. Hinten Schruppen";
            CreateSubChain(profile, q + 1, Obj(profile).Count(), back);

            auto start = Obj(profile).Extremity(korven::krvExtremityStart);
            // The first-cut global is reused for the facing segment, from the profile start to the
            // origin.
            gDemoFirstCut = doc.GetSegment(start, doc.GetPoint(0, 0, 0));
            auto facing = Obj(doc.FeatureChains()).Add(start);
            Obj(facing).Add(gDemoFirstCut);
            Obj(query<korven::IFeature>(facing)).setName("00 Plandrehen");

            auto end = Obj(profile).Extremity(korven::krvExtremityEnd);
            auto onAxis = doc.GetPoint(Obj(end).X(), 0, 0);
            // Reused again for a segment along the axis, from the origin to the profile end's X.
            gDemoFirstCut = doc.GetSegment(doc.GetPoint(0, 0, 0), onAxis);
            auto axisChain = Obj(doc.FeatureChains()).Add(onAxis);
            Obj(axisChain).Add(gDemoFirstCut);
            Obj(query<korven::IFeature>(axisChain)).setName("Profil");

            // The whole profile is removed by key once its pieces exist as separate chains.
            Obj(doc.FeatureChains())
                .Remove(korven::Variant(Obj(query<IGraphicObject>(profile)).Key()));
        }
    }

    auto yzx = GetOrCreateWorkPlane("YZX");
    // The plane list passed to hole recognition: an empty first entry, then YZX.
    std::vector<Ref<IWorkPlane>> planes{nullptr, yzx};
    Ref<IGraphicObject> hole;
    for (const auto &object : Obj(doc.FeatureRecognition()).RecognizeHoles(test, planes))
        if (object && object->GraphicObjectType() == korven::krvGraphicTypePtopFeature)
            hole = object;
    // Only the last point-to-point feature returned is named, and only if one was found.
    if (hole)
        Obj(query<korven::IFeature>(hole)).setName("03 D2.5 Bohrung + Fase 30\xC2\xB0");
}

} // namespace olvek
