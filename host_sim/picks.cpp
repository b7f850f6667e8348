// Picks in the graphics: the host asks its picker (the person at the keyboard) and hands out
// what was picked, once it fits the filter.
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/solid_faces.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/graphics.h"

#include <algorithm>
#include <string>

namespace hostsim {

namespace {

// Joins the filter codes for logs and messages, for example {3, 7} becomes "3, 7". An empty filter
// gives an empty string.
std::string filterText(const std::vector<int32_t> &filter) {
    std::string text;
    for (int32_t code : filter)
        text += (text.empty() ? "" : ", ") + std::to_string(code);
    return text;
}

// These three types are the ones whose element index refusal() bounds by the number of chain
// elements.
bool isChainKind(int32_t type) {
    return type == korven::krvGraphicTypeFeatureChain || type == korven::krvGraphicType1001 ||
           type == korven::krvGraphicType1002;
}

// A place in space picked where a point was asked for: a transient point, read as a drawn point
// or as a geometric one.
class SimPickedPoint : public SimGeoPoint, public korven::IPoint {
public:
    using SimGeoPoint::SimGeoPoint;
    // The IPoint coordinates forward to SimGeoPoint's, so both views of the one object report the
    // same place.
    double X() override { return SimGeoPoint::X(); }
    double Y() override { return SimGeoPoint::Y(); }
    double Z() override { return SimGeoPoint::Z(); }
};

// A pick of a drawn object or of one element of a feature chain: a place in space is neither,
// and an element needs the chain element type in the filter.
std::string eitherRefusal(DocumentData &data, const PickQuestion &question,
                          const PickReply &reply) {
    // A type fits only if it appears in the filter exactly, so an empty filter lets nothing
    // through.
    const auto &filter = question.filter;
    auto allowed = [&](int32_t type) {
        return std::find(filter.begin(), filter.end(), type) != filter.end();
    };
    if (reply.point)
        return "a place in space is no drawn object";
    const GraphicData *graphic = data.findGraphic(reply.key);
    // A solid part key with no drawn record is typed by whether it names a loop (2004) or not
    // (2002). This applies only to a whole-object pick; with a nonzero index it falls through to
    // the missing-object message.
    if (!graphic && reply.index == 0 && isSolidPartKey(data, reply.key)) {
        const int32_t type =
            loopOfKey(reply.key) ? korven::krvGraphicType2004 : korven::krvGraphicType2002;
        return allowed(type) ? std::string()
                             : "object " + std::to_string(reply.key) + " is of type " +
                                   std::to_string(type) + ", not among " + filterText(filter);
    }
    if (!graphic)
        return "there is no drawn object with key " + std::to_string(reply.key);
    if (reply.index == 0)
        return allowed(graphic->type)
                   ? std::string()
                   : "object " + std::to_string(reply.key) + " is of type " +
                         std::to_string(graphic->type) + ", not among " + filterText(filter);
    // An element pick needs three things: the chain element type in the filter, a feature chain as
    // the object, and an index from 1 to the chain size. For a chain of 4 elements, index 5 is
    // refused.
    if (!allowed(korven::krvGraphicTypeChainElement))
        return "an element of a feature chain is not among the types " + filterText(filter);
    if (graphic->type != korven::krvGraphicTypeFeatureChain)
        return "object " + std::to_string(reply.key) + " is no feature chain";
    if (reply.index < 1 || static_cast<std::size_t>(reply.index) > graphic->chain.size())
        return "object " + std::to_string(reply.key) + " has " +
               std::to_string(graphic->chain.size()) + " elements";
    return {};
}

// Why the document would not take the reply; empty when it fits.
std::string refusal(DocumentData &data, const PickQuestion &question, const PickReply &reply) {
    // Returns an empty string when the reply fits and a message otherwise. The same text is
    // offered to the picker through question.refusal.
    const auto &filter = question.filter;
    auto allowed = [&](int32_t type) {
        return std::find(filter.begin(), filter.end(), type) != filter.end();
    };
    // In either mode the whole decision is made by eitherRefusal; none of the checks below run.
    if (question.either)
        return eitherRefusal(data, question, reply);
    // A place in space fits only a whole-object question whose filter contains the point type.
    if (reply.point) {
        if (question.element)
            return "a place in space is no element of a feature";
        if (!allowed(korven::krvGraphicTypePoint))
            return "a place in space is not among the types " + filterText(filter);
        return {};
    }
    // The type comes from the first match in this order: a drawn graphic, an operation (given the
    // operation type), then a solid part.
    int32_t type = 0;
    const GraphicData *graphic = data.findGraphic(reply.key);
    if (graphic)
        type = graphic->type;
    else if (data.findOperation(reply.key))
        type = korven::krvGraphicTypeOperation;
    else if (isSolidPartKey(data, reply.key))
        type = loopOfKey(reply.key) ? korven::krvGraphicType2004 : korven::krvGraphicType2002;
    else
        return "there is no object with key " + std::to_string(reply.key);
    if (!allowed(type))
        return "object " + std::to_string(reply.key) + " is of type " + std::to_string(type) +
               ", not among " + filterText(filter);
    // A whole-object question accepts only index 0.
    if (!question.element)
        return reply.index == 0 ? std::string() : "a whole object was asked for, not an element";
    // The upper bound on the index is checked only for chain kinds and point-to-point features
    // that have a drawn record. Any other type accepts any index of at least 1.
    if (reply.index < 1)
        return "an element is counted from 1";
    if (graphic && isChainKind(type) &&
        static_cast<std::size_t>(reply.index) > graphic->chain.size())
        return "object " + std::to_string(reply.key) + " has " +
               std::to_string(graphic->chain.size()) + " elements";
    // For a point-to-point feature with 3 points, index 3 is accepted and 4 is refused.
    if (graphic && type == korven::krvGraphicTypePtopFeature &&
        static_cast<std::size_t>(reply.index) > graphic->points.size())
        return "object " + std::to_string(reply.key) + " has " +
               std::to_string(graphic->points.size()) + " points";
    return {};
}

// Raises when the document is not open or no picker is installed. It returns nothing when the
// picker gives no reply or the reply is refused.
std::optional<PickReply> ask(SimDocument &doc, const char *member, const std::string &prompt,
                             const std::vector<int32_t> &filter, bool element,
                             bool either = false) {
    doc.checkOpen();
    const Picker &picker = doc.core().picker();
    if (!picker)
        raiseHostError(kErrHostFail, std::string(member) + ": nobody is there to pick");
    // The refusal member starts empty and is filled in just below, once the question it must refer
    // to exists.
    PickQuestion question{prompt, filter, element, {}, either};
    // The lambda holds references to the local question and the document. It is valid only while
    // this call runs, and it lets the picker test a reply against the same rules.
    question.refusal = [&doc, &question](const PickReply &reply) {
        return refusal(doc.data(), question, reply);
    };
    auto reply = picker(question);
    // What the host cannot take it never hands out: the person could not have picked it.
    if (reply && !refusal(doc.data(), question, *reply).empty())
        reply.reset();
    return reply;
}

} // namespace

void SimDocument::Pick(const std::string &prompt, const std::vector<int32_t> &filter,
                       korven::Ref<korven::IUnknown> &picked) {
    core_->enter("IDocument.Pick", Quoted{prompt}, filterText(filter));
    // The outputs are cleared first, so a cancelled or refused pick leaves picked null without
    // raising.
    picked = nullptr;
    auto reply = ask(*this, "IDocument.Pick", prompt, filter, false);
    if (!reply)
        return;
    // A place in space becomes a new transient point at the reply's coordinates; any other reply
    // is looked up by key.
    if (reply->point)
        picked = std::make_shared<SimPickedPoint>(core_, Xyz{reply->x, reply->y, reply->z});
    else
        picked = objectByKey(reply->key);
}

void SimDocument::PickElement(const std::string &prompt, int32_t &index,
                              const std::vector<int32_t> &filter,
                              korven::Ref<korven::IUnknown> &picked) {
    core_->enter("IDocument.PickElement", Quoted{prompt}, filterText(filter));
    picked = nullptr;
    // A cancelled pick returns picked as null and index as 0.
    index = 0;
    auto reply = ask(*this, "IDocument.PickElement", prompt, filter, true);
    if (!reply)
        return;
    picked = objectByKey(reply->key);
    index = reply->index;
}

korven::Ref<korven::IUnknown>
SimDocument::PickWithPosition(const std::string &prompt, const std::vector<int32_t> &filter,
                              korven::Ref<korven::IUnknown> &element) {
    core_->enter("IDocument.PickWithPosition", Quoted{prompt}, filterText(filter));
    element = nullptr;
    // The last argument puts the question in either mode, so a drawn object or one element of a
    // feature chain can be picked.
    auto reply = ask(*this, "IDocument.PickWithPosition", prompt, filter, false, true);
    // Unlike Pick, this method raises on a cancelled or refused pick instead of returning null.
    if (!reply)
        raiseHostError(kErrHostFail, "IDocument.PickWithPosition: the pick was cancelled");
    auto picked = objectByKey(reply->key);
    // A positive index only passes eitherRefusal for an element of a feature chain. The object is
    // therefore read as an IFeatureChain, and its 1-based Item goes into element. Index 0 leaves
    // element null.
    if (reply->index > 0)
        element = korven::Obj(korven::query<korven::IFeatureChain>(picked))
                      .Item(korven::Variant(reply->index));
    return picked;
}

} // namespace hostsim
