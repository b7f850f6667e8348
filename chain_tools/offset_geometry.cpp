/*
 * Turns geometric elements into drawn objects, copies drawn objects into the active document, and
 * builds working feature chains one piece at a time. Each function fetches the active document
 * when it is called and keeps nothing between calls. In AddGeometryToChain, an element becomes a
 * transient curve through TransientCurveOf, which drops tiny pieces, and is then appended with a
 * bridging segment when it does not meet the chain's end. HideOriginal writes the layer note and
 * RestoreOriginalLayer reads and removes it, so the two are meant to run in pairs on one object.
 */
#include "chain_tools/offset_geometry.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "shell/public_document.h"

#include <cmath>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// Gives the segment and arc makers a transient point with the element's coordinates to pass to the
// host constructors, so no point is added to the document for them.
Ref<korven::IPoint> TransientPointAt(korven::IDocument &document,
                                     const Ref<korven::IGeoPoint> &point) {
    return document.GetPoint(Obj(point).X(), point->Y(), point->Z());
}

// Gives the new arc or circle the original's plane, component by component.
template <class Target, class Source> void CopyPlaneAxes(Target &target, Source &source) {
    target.setUx(source.Ux());
    target.setUy(source.Uy());
    target.setUz(source.Uz());
    target.setVx(source.Vx());
    target.setVy(source.Vy());
    target.setVz(source.Vz());
}

} // namespace

Ref<korven::IPoint> CreatePoint(const Ref<korven::IGeoPoint> &point, bool transient) {
    if (!point)
        return nullptr;
    auto &document = Obj(ActiveDocument());
    const double x = point->X(), y = point->Y(), z = point->Z();
    // Both branches use the same coordinates, read once above. Only the non-transient branch adds
    // a lasting point to the Points collection.
    if (transient)
        return document.GetPoint(x, y, z);
    return Obj(document.Points()).Add(x, y, z);
}

Ref<korven::ISegment> CreateSegment(const Ref<korven::IGeoSegment> &segment, bool transient) {
    if (!segment)
        return nullptr;
    auto &document = Obj(ActiveDocument());
    // The ends are transient points even when the segment itself becomes a document object; only
    // the segment is added.
    auto start = TransientPointAt(document, segment->StartPoint());
    auto end = TransientPointAt(document, segment->EndPoint());
    if (transient)
        return document.GetSegment(start, end);
    return Obj(document.Segments()).Add(start, end);
}

Ref<korven::IArc> CreateArc(const Ref<korven::IGeoArc> &arc, bool transient) {
    if (!arc)
        return nullptr;
    auto &document = Obj(ActiveDocument());
    auto centre = TransientPointAt(document, arc->CenterPoint());
    const double radius = arc->Radius();
    const double startAngle = arc->StartAngle();
    const double endAngle = arc->EndAngle();
    auto made = transient ? document.GetArc(centre, radius, startAngle, endAngle)
                          : Obj(document.Arcs()).Add(centre, radius, startAngle, endAngle);
    auto &target = Obj(made);
    // Add takes only a centre, radius and angles, so the plane is written afterwards, one
    // component at a time, from the source arc's U and V axis points.
    auto u = arc->UAxis();
    target.setUx(Obj(u).X());
    target.setUy(u->Y());
    target.setUz(u->Z());
    auto v = arc->VAxis();
    target.setVx(Obj(v).X());
    target.setVy(v->Y());
    target.setVz(v->Z());
    return made;
}

Ref<korven::IUnknown> TransientCurveOf(const Ref<korven::IGeometry> &element) {
    Ref<korven::IUnknown> piece;
    // The size is the radius for arcs and circles and the length otherwise. The curve is made
    // before the size test, so a dropped piece has still been created.
    double size = 0;
    if (const int32_t type = Obj(element).GeometryType();
        type == korven::krvGeometryTypeArc || type == korven::krvGeometryTypeCircle) {
        auto arc = CreateArc(query<korven::IGeoArc>(element), true);
        size = Obj(arc).Radius();
        piece = arc;
    } else {
        auto segment = CreateSegment(query<korven::IGeoSegment>(element), true);
        size = Obj(segment).Length();
        piece = segment;
    }
    // The test includes equality. A segment of length 0.00001 equals kOffsetMinSize and is
    // dropped; one of 0.000011 is kept.
    if (size <= kOffsetMinSize)
        return nullptr;
    return piece;
}

void AddGeometryToChain(Ref<korven::IFeatureChain> &chain, const Ref<korven::IGeometry> &element) {
    // The start is read from the element before the piece is made, because it serves both as the
    // new chain's start and as the point compared with the chain's current end.
    auto start = GetGeoExtremity(element, korven::krvCurveExtremityStart);
    Ref<korven::IUnknown> piece = TransientCurveOf(element);
    if (!piece)
        return;
    // With no chain yet there is no end to compare against, so the chain is created at the piece's
    // start and the piece is its only member.
    if (!chain) {
        chain = Obj(Obj(ActiveDocument()).FeatureChains()).Add(CreatePoint(start, true));
        Obj(chain).Add(piece);
        return;
    }
    // A curve left out just before leaves a gap the chain would refuse: a segment then starts
    // where the chain ends, and anything else is bridged to it by a segment as short as the gap.
    auto &target = Obj(chain);
    // Items are numbered from 1, so Count is the index of the last item, whose end is compared
    // with the new start. If the last item has no end kind, end is Nothing and no bridge is made.
    const auto end = GetObjectExtremity(query<korven::IGraphicObject>(target.Item(target.Count())),
                                        korven::krvExtremityEnd);
    // For example, a chain ending at (0,0,0) and an element starting at (0.00002,0,0) are 0.00002
    // apart, which is more than 0.000001, so a bridge is needed. An arc gets a separate segment
    // from the chain's end to its own start. A segment is instead replaced by one running from the
    // chain's end to the element's end. The bridge is not tested against kOffsetMinSize.
    if (end && DistanceToPoint(start, end) > kChainGapTolerance) {
        auto &document = Obj(ActiveDocument());
        auto from = document.GetPoint(end->X(), end->Y(), end->Z());
        if (const int32_t type = Obj(element).GeometryType();
            type == korven::krvGeometryTypeArc || type == korven::krvGeometryTypeCircle) {
            target.Add(document.GetSegment(from, TransientPointAt(document, start)));
        } else {
            piece = document.GetSegment(
                from,
                TransientPointAt(document, GetGeoExtremity(element, korven::krvCurveExtremityEnd)));
        }
    }
    target.Add(piece);
}

void AppendToWorkingChain(Ref<korven::IFeatureChain> &chain,
                          const Ref<korven::IGraphicObject> &element) {
    // The new chain starts at the element's start end, so the element added next begins where the
    // chain does.
    if (!chain)
        chain = Obj(Obj(ActiveDocument()).FeatureChains())
                    .Add(GetObjectExtremity(element, korven::krvExtremityStart));
    chain->Add(element);
}

void DeleteWorkingChain(Ref<korven::IFeatureChain> &chain) {
    if (!chain)
        return;
    // The key is read before removal. The reference is cleared only when Remove returns, so after
    // a failed removal it still points to the chain; callers that must drop it regardless clear it
    // themselves.
    const int32_t key = Obj(query<korven::IGraphicObject>(chain)).Key();
    Obj(Obj(ActiveDocument()).FeatureChains()).Remove(korven::Variant(key));
    chain = nullptr;
}

void DeleteMarker(Ref<korven::IGraphicObject> &marker) {
    if (!marker)
        return;
    // Markers are removed by Id through GraphicObjects, not by key through FeatureChains.
    Obj(Obj(ActiveDocument()).GraphicObjects()).RemoveById(marker->Id());
    marker = nullptr;
}

Ref<korven::IGeoPoint> GetGeoExtremity(const Ref<korven::IGeometry> &element, int32_t which) {
    if (!element)
        return nullptr;
    // A point is its own start and end. Curves and chains answer through their own ExtremityPoint
    // with the same which.
    switch (element->GeometryType()) {
    case korven::krvGeometryTypePoint:
        return query<korven::IGeoPoint>(element);
    case korven::krvGeometryTypeSegment:
    case korven::krvGeometryTypeArc:
    case korven::krvGeometryTypeCircle:
    case korven::krvGeometryTypeSpline:
        return Obj(query<korven::ICurve>(element)).ExtremityPoint(which);
    case korven::krvGeometryTypeChain:
        return Obj(query<korven::IChainGeometry>(element)).ExtremityPoint(which);
    default:
        return nullptr;
    }
}

bool GeometriesIntersect(const Ref<korven::IGeometry> &first,
                         const Ref<korven::IGeometry> &second) {
    // A single point of contact counts: a corner joined across it would cross the chain itself.
    return korven::valueOr(false, [&] {
        // valueOr turns any host error from creating the utility or from Intersect into false. Any
        // non-empty intersection result counts as contact.
        auto utility =
            korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
        return !Obj(utility).Intersect(first, second).empty();
    });
}

Ref<korven::IPoint> CopyPoint(const Ref<korven::IPoint> &point) {
    if (!point)
        return nullptr;
    const double x = point->X(), y = point->Y(), z = point->Z();
    return Obj(Obj(ActiveDocument()).Points()).Add(x, y, z);
}

Ref<korven::ILine> CopyLine(const Ref<korven::ILine> &line) {
    if (!line)
        return nullptr;
    auto &document = Obj(ActiveDocument());
    const double x = line->X(), y = line->Y(), z = line->Z();
    const double dx = line->DirectionX(), dy = line->DirectionY(), dz = line->DirectionZ();
    // The copied line is anchored at a transient point at the original's position and keeps the
    // same direction components.
    return Obj(document.Lines()).Add(document.GetPoint(x, y, z), dx, dy, dz);
}

Ref<korven::ICircle> CopyCircle(const Ref<korven::ICircle> &circle) {
    if (!circle)
        return nullptr;
    // The original's centre point is passed as it is, and the plane axes are copied afterwards, as
    // CopyArc does.
    auto copy = Obj(Obj(ActiveDocument()).Circles()).Add(circle->CenterPoint(), circle->Radius());
    CopyPlaneAxes(Obj(copy), *circle);
    return copy;
}

Ref<korven::ISegment> CopySegment(const Ref<korven::ISegment> &segment) {
    if (!segment)
        return nullptr;
    auto &document = Obj(ActiveDocument());
    const double sx = segment->StartX(), sy = segment->StartY(), sz = segment->StartZ();
    const double ex = segment->EndX(), ey = segment->EndY(), ez = segment->EndZ();
    // Both ends are rebuilt from coordinates as transient points, so only the segment is added to
    // the document.
    return Obj(document.Segments())
        .Add(document.GetPoint(sx, sy, sz), document.GetPoint(ex, ey, ez));
}

Ref<korven::IArc> CopyArc(const Ref<korven::IArc> &arc) {
    if (!arc)
        return nullptr;
    auto centre = arc->CenterPoint();
    const double radius = arc->Radius();
    const double startAngle = arc->StartAngle(), endAngle = arc->EndAngle();
    auto copy = Obj(Obj(ActiveDocument()).Arcs()).Add(centre, radius, startAngle, endAngle);
    CopyPlaneAxes(Obj(copy), *arc);
    return copy;
}

Ref<korven::IGraphicObject> CopyGraphicObject(const Ref<korven::IGraphicObject> &object) {
    if (!object)
        return nullptr;
    // Each kind is copied by its own function and the copy is queried back as IGraphicObject. A
    // null result from a copy function stays null.
    switch (object->GraphicObjectType()) {
    case korven::krvGraphicTypePoint:
        return query<korven::IGraphicObject>(CopyPoint(query<korven::IPoint>(object)));
    case korven::krvGraphicTypeLine:
        return query<korven::IGraphicObject>(CopyLine(query<korven::ILine>(object)));
    case korven::krvGraphicTypeCircle:
        return query<korven::IGraphicObject>(CopyCircle(query<korven::ICircle>(object)));
    case korven::krvGraphicTypeSegment:
        return query<korven::IGraphicObject>(CopySegment(query<korven::ISegment>(object)));
    case korven::krvGraphicTypeArc:
        return query<korven::IGraphicObject>(CopyArc(query<korven::IArc>(object)));
    default:
        return nullptr;
    }
}

double DistanceToPoint(const Ref<korven::IGeoPoint> &geoPoint, const Ref<korven::IPoint> &point) {
    const double dx = Obj(geoPoint).X() - Obj(point).X();
    const double dy = geoPoint->Y() - point->Y();
    const double dz = geoPoint->Z() - point->Z();
    // A straight three-dimensional distance; for example, (0,0,0) to (3,4,0) gives sqrt(9+16+0) =
    // 5.
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

Ref<korven::IPoint> GetObjectExtremity(const Ref<korven::IGraphicObject> &object, int32_t which) {
    if (!object)
        return nullptr;
    // A point is its own end. Every other listed kind answers through its own Extremity with the
    // same which.
    switch (object->GraphicObjectType()) {
    case korven::krvGraphicTypePoint:
        return query<korven::IPoint>(object);
    case korven::krvGraphicTypeSegment:
        return Obj(query<korven::ISegment>(object)).Extremity(which);
    case korven::krvGraphicTypeArc:
        return Obj(query<korven::IArc>(object)).Extremity(which);
    case korven::krvGraphicTypeFeatureChain:
        return Obj(query<korven::IFeatureChain>(object)).Extremity(which);
    case korven::krvGraphicTypePtopFeature:
        return Obj(query<korven::IPtopFeature>(object)).Extremity(which);
    case korven::krvGraphicTypeCompositeCurve:
        return Obj(query<korven::ICompositeCurve>(object)).Extremity(which);
    case korven::krvGraphicType1001:
        return Obj(query<korven::IFeature1001>(object)).Extremity(which);
    case korven::krvGraphicType1002:
        return Obj(query<korven::IFeature1002>(object)).Extremity(which);
    default:
        return nullptr;
    }
}

bool IsSameObject(const Ref<korven::IGraphicObject> &first,
                  const Ref<korven::IGraphicObject> &second) {
    // Both conditions must hold. Objects of different graphic types are unequal even when their
    // keys match.
    if (Obj(first).GraphicObjectType() != Obj(second).GraphicObjectType())
        return false;
    return first->Key() == second->Key();
}

void HideOriginal(const Ref<korven::IGraphicObject> &object, const std::string &layerName) {
    // Fetched or created as a string property. A new note is still writable, which is how the
    // first hiding is told apart from later ones.
    auto note =
        GetOrCreateObjectAttribute(object, kOriginalLayerAttribute, korven::krvPropertyTypeString);
    // Read-only once noted, so a second hiding cannot note the hidden layer as the original.
    if (!Obj(note).ReadOnly()) {
        try {
            // An object on the document's default layer has no layer object: noted as "".
            auto current = Obj(object).Layer();
            note->setValue(current ? current->Name() : std::string());
        } catch (const korven::HostError &) {
            // A note without the layer would put the object back on the default layer.
            korven::resumeNext([&] {
                Obj(object->Properties()).Remove(korven::Variant(kOriginalLayerAttribute));
            });
            throw;
        }
    }
    // The note is locked and hidden on every call, including the first, right after its value has
    // been written.
    note->setReadOnly(true);
    note->setVisible(false);
    // The layer is made invisible on each call, whether GetOrCreateLayer found it or made it.
    auto layer = GetOrCreateLayer(layerName);
    Obj(layer).setVisible(false);
    // The move comes last, after the note is in place. A failure while writing the note leaves the
    // object on its own layer.
    object->setLayer(layer);
}

void RestoreOriginalLayer(const Ref<korven::IGraphicObject> &object) {
    // The check comes first because GetOrCreateObjectAttribute would otherwise add an empty note
    // to an object that was never hidden.
    if (!HasAttribute(object, kOriginalLayerAttribute))
        return;
    auto note =
        GetOrCreateObjectAttribute(object, kOriginalLayerAttribute, korven::krvPropertyTypeString);
    if (!note)
        return;
    const std::string name = note->Value().asText();
    // An empty note stands for the default layer, as HideOriginal writes it, and is restored by
    // passing no layer. A named layer deleted in the meantime is created again.
    Obj(object).setLayer(name.empty() ? nullptr : GetOrCreateLayer(name));
    // The note is removed only after the move, so a later HideOriginal finds no note and records
    // the restored layer afresh.
    Obj(object->Properties()).Remove(korven::Variant(kOriginalLayerAttribute));
}

} // namespace olvek
