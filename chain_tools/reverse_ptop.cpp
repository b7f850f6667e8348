/*
 * Flips point-to-point features and feature chains to be machined from the other side.
 * ReversePtopCommand opens a transaction, and ReverseInsideEditBlock passes each suitable group
 * member, or a picked one, through the two public wrappers to ReverseFeature. That moves the
 * feature by its depth against its plane's normal through a temporary selection set, then gives it
 * a plane with the negated normal, found by PlaneWithNormal or made by CloneWorkPlane and turned.
 * A HostError anywhere rolls the transaction back.
 */
#include "chain_tools/reverse_ptop.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <string>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

constexpr int32_t kSelectFeatureText = 803;
constexpr int32_t kPlaneText = 804;
// The selection set used for the move, found or made by name, emptied before each feature and
// removed after it.
constexpr const char *kMoveSetName = "InvertPtopOrientation";

Ref<korven::IVector> NewVector(double x, double y, double z) {
    auto vector = korven::createObject<korven::IVector>(korven::kClassVector);
    vector->SetXYZ(x, y, z);
    return vector;
}

// The last visible plane of the document whose normal is normal.
Ref<korven::IWorkPlane> PlaneWithNormal(korven::IDocument &document,
                                        const Ref<korven::IVector> &normal) {
    const auto planes = document.WorkPlanes();
    Ref<korven::IWorkPlane> found;
    const int32_t count = Obj(planes).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto plane = planes->Item(korven::Variant(i));
        if (Obj(plane).Visible() &&
            Obj(NewVector(plane->Wx(), plane->Wy(), plane->Wz())).IsEqual(normal))
            found = plane;
    }
    return found;
}

// Both kinds of feature have a plane, a depth and a put for the plane.
template <class Feature> void ReverseFeature(const Ref<Feature> &feature) {
    if (!feature)
        return;
    const auto document = ActiveDocument();
    auto plane = Obj(feature).WorkPlane();
    // The normal is negated once and used twice: as the direction of the move and as the normal
    // the new plane must have.
    auto normal = NewVector(-Obj(plane).Wx(), -plane->Wy(), -plane->Wz());
    const auto set = GetOrCreateSelectionSet(kMoveSetName);
    Obj(set).RemoveAll();
    set->setAddResults(false);
    set->Add(feature);
    const double depth = feature->Depth();
    // With normal (0, 0, 1) and depth 5 the feature moves by (0, 0, -5).
    set->Translate(normal->X() * depth, normal->Y() * depth, normal->Z() * depth, 0);
    auto reversed = PlaneWithNormal(Obj(document), normal);
    // No visible plane has that normal, so a new copy of the old plane is turned by kPi instead.
    if (!reversed) {
        reversed = CloneWorkPlane(plane);
        Obj(reversed).Rotate(kPi, 0, 0);
    }
    feature->setWorkPlane(reversed);
    document->Refresh();
    Obj(document->SelectionSets()).Remove(korven::Variant(std::string(kMoveSetName)));
}

void ReverseInsideEditBlock(korven::IDocument &document) {
    const auto group = document.Group();
    // Only an empty group leads to a pick; a non-empty group is used as it stands.
    if (Obj(group).Count() == 0) {
        Ref<korven::IUnknown> picked;
        document.Pick(GetText(kSelectFeatureText),
                      {korven::krvGraphicTypePtopFeature, korven::krvGraphicTypeFeatureChain},
                      picked);
        // A cancelled pick leaves nothing to group: the command ends here.
        Obj(query<korven::IGraphicObject>(picked)).setGrouped(true);
    }
    // The count is read after the pick so that a picked member is included.
    const int32_t count = group->Count();
    for (int32_t i = 1; i <= count; ++i) {
        // Members that are not graphic objects, and types other than the two below, are passed
        // over.
        auto member = query<korven::IGraphicObject>(group->Item(i));
        if (!member)
            continue;
        switch (member->GraphicObjectType()) {
        case korven::krvGraphicTypePtopFeature:
            ReversePtopFeature(query<korven::IPtopFeature>(member));
            break;
        case korven::krvGraphicTypeFeatureChain:
            ReverseFeatureChain(query<korven::IFeatureChain>(member));
            break;
        default:
            break;
        }
    }
}

} // namespace

void ReversePtopCommand() {
    Ref<korven::IDocument> document;
    // Set only once BeginTransaction has returned, so a failure in ActiveDocument or
    // BeginTransaction rolls nothing back.
    bool open = false;
    try {
        document = ActiveDocument();
        document->BeginTransaction();
        open = true;
        ReverseInsideEditBlock(*document);
        document->EndTransaction(true);
    } catch (const korven::HostError &) {
        // Every feature of the command is taken back together; the command says nothing.
        if (open)
            RollBackEditBlock(*document);
    }
}

void ReversePtopFeature(const Ref<korven::IPtopFeature> &feature) {
    ReverseFeature(feature);
}

void ReverseFeatureChain(const Ref<korven::IFeatureChain> &chain) {
    ReverseFeature(chain);
}

Ref<korven::IWorkPlane> CloneWorkPlane(const Ref<korven::IWorkPlane> &plane) {
    const auto planes = Obj(ActiveDocument()).WorkPlanes();
    // The count is taken before Add: with 3 planes the new one's name starts with 4.
    auto made = Obj(planes).Add(std::to_string(planes->Count() + 1) + GetText(kPlaneText));
    auto &from = Obj(plane);
    auto &to = Obj(made);
    to.setPlaneFlag(from.PlaneFlag());
    to.setVisible(from.Visible());
    to.setX(from.X());
    to.setY(from.Y());
    to.setZ(from.Z());
    to.setUx(from.Ux());
    to.setUy(from.Uy());
    to.setUz(from.Uz());
    to.setVx(from.Vx());
    to.setVy(from.Vy());
    to.setVz(from.Vz());
    to.setWx(from.Wx());
    to.setWy(from.Wy());
    to.setWz(from.Wz());
    return made;
}

} // namespace olvek
