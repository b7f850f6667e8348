/*
 * Reorders grouped operations by the start points of their toolpaths. SortOpCommand opens frmSort
 * when the group is not empty; OK checks the number boxes the chosen mode reads, builds a
 * clsSortParam and calls SortOperations. That drops unsortable members from the group and, inside
 * one edit block, turns each remaining operation into a SortRecord of its start X, Y and key, lets
 * the host's sort utility order the records, and moves the operations in the document's list to
 * match. GetToolpathEndPoints supplies the start point both to Sortable and to the record
 * building.
 */
#include "chain_tools/sort_op.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "korven/toolpath.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <cmath>
#include <unordered_map>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// Text ids for GetText; the mode names take kModeCount consecutive ids from kFirstModeText, 921 to
// 926, in the order of the modes 0 to 5 that CallSortUtility switches on.
constexpr int32_t kGroupOperationsText = 903;
constexpr int32_t kNothingToSortText = 1918;
constexpr int32_t kFirstModeText = 921;
constexpr int kModeCount = 6;
// The height every option frame is moved to on load, so the three share one place and the mode
// decides which shows.
constexpr double kFramesTop = 1080;

Ref<korven::IGroup> CurrentGroup() {
    return Obj(ActiveDocument()).Group();
}

// Whether the sort can use a member of the group: an operation on a feature that is not a
// feature set of kind 9, with a toolpath start to sort by (without one it would take another
// operation's place).
bool Sortable(const Ref<korven::IUnknown> &member) {
    // The toolpath is read only for an operation that has passed the type and feature tests.
    if (Obj(query<korven::IGraphicObject>(member)).GraphicObjectType() !=
        korven::krvGraphicTypeOperation)
        return false;
    auto operation = query<korven::IOperation>(member);
    auto feature = Obj(operation).Feature();
    if (!feature)
        return false;
    if (Obj(query<korven::IGraphicObject>(feature)).GraphicObjectType() ==
            korven::krvGraphicTypeFeatureSet &&
        Obj(feature).FeatureType() == korven::krvFeatureSetType9)
        return false;
    Ref<korven::IUnknown> start, end;
    GetToolpathEndPoints(operation, start, end);
    return static_cast<bool>(start);
}

// Read once, then judged: taking a member out renumbers the group, so none is passed over.
void DropUnsortableMembers(korven::IGroup &group) {
    std::vector<Ref<korven::IUnknown>> members;
    const int32_t count = group.Count();
    for (int32_t i = 1; i <= count; ++i)
        members.push_back(group.Item(i));
    // Ungrouping is what takes a member out of the group.
    for (const auto &member : members)
        if (!Sortable(member))
            Obj(query<korven::IGraphicObject>(member)).setGrouped(false);
}

// Maps SortType onto one utility call that reorders records in place; a SortType outside 0 to 5
// leaves them in group order.
void CallSortUtility(std::vector<korven::SortRecord> &records, const clsSortParam &p) {
    auto utility = korven::createObject<korven::ISortUtility>(korven::kClassSortUtility);
    switch (p.SortType) {
    case 0:
        utility->SortShortestWay(records, p.Startpos);
        break;
    case 1:
        utility->SortByReference(records, p.x, p.Y, p.NearToFar);
        break;
    case 2:
        utility->SortByCoordinate(records, p.Xwise, p.SmallToBig);
        break;
    case 3:
        utility->SortZigZagHorizontal(records, p.Bandw, p.Corner);
        break;
    case 4:
        utility->SortZigZagVertical(records, p.Bandw, p.Corner);
        break;
    case 5:
        utility->SortZigZagVector(records, p.Bandw, p.XV1, p.YV1, p.XV2, p.YV2);
        break;
    default:
        break;
    }
}

void SortInsideEditBlock(const Ref<korven::IDocument> &document, const clsSortParam &params) {
    auto group = Obj(document).Group();
    const int32_t n = Obj(group).Count();
    // Fewer than two members, or fewer than two with a start point below, leave the list
    // untouched.
    if (n < 2)
        return;
    std::vector<korven::SortRecord> records;
    records.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        auto operation = query<korven::IOperation>(group->Item(i));
        Ref<korven::IUnknown> start, end;
        GetToolpathEndPoints(operation, start, end);
        if (!start)
            continue;
        auto &point = Obj(query<korven::IGeoPoint>(start));
        korven::SortRecord record;
        record.X = point.X();
        record.Y = point.Y();
        // The key is what later finds the operation in the document's list, since the utility
        // reorders only records.
        record.Key = Obj(query<korven::IGraphicObject>(operation)).Key();
        records.push_back(record);
    }
    if (records.size() < 2)
        return;
    CallSortUtility(records, params);
    // The list is read once. Each move puts an operation directly behind the first sorted one,
    // so that one's place only drops by the moved operations that stood before it; the others
    // keep their order around it. This keeps the sort linear in the length of the list.
    auto &operations = Obj(document->Operations());
    const int32_t count = operations.Count();
    // Maps each key to its original one-based place and the operation; try_emplace keeps the first
    // place for a repeated key.
    std::unordered_map<int32_t, std::pair<int32_t, Ref<korven::IOperation>>> byKey;
    byKey.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
        auto operation = operations.Item(korven::Variant(i));
        byKey.try_emplace(Obj(query<korven::IGraphicObject>(operation)).Key(), i, operation);
    }
    // records[0] is the anchor that is never moved; if its key is not in the list,
    // kErrInvalidProcedureCall is raised instead of sorting.
    const auto first = byKey.find(records[0].Key);
    if (first == byKey.end())
        korven::raiseError(korven::kErrInvalidProcedureCall);
    // Trace with A B C D at places 1 to 4 sorted as C, A, D, B: firstPlace is 3; B (place 2) goes
    // behind C giving A C B D and firstPlace 2; D goes behind C giving A C D B; A goes behind C
    // giving C A D B and firstPlace 1.
    int32_t firstPlace = first->second.first;
    const int32_t firstOriginal = firstPlace;
    // One list reused for every move, each time holding a single operation.
    std::vector<Ref<korven::IOperation>> list(1);
    // Counting down with r >= 1 ends at 0 before the unsigned index could wrap, and leaves
    // records[0] unmoved.
    for (std::size_t r = records.size() - 1; r >= 1; --r) {
        const auto moved = byKey.find(records[r].Key);
        // A record whose key is not in the list is skipped and its operation stays where it was.
        if (moved == byKey.end())
            continue;
        list.at(0) = moved->second.second;
        operations.Move(list, firstPlace, 0);
        // Original places are compared: an operation not yet moved keeps its side of the anchor,
        // since moves only insert directly behind it.
        if (moved->second.first < firstOriginal)
            --firstPlace;
    }
}

} // namespace

void SortOpCommand() {
    if (!HasActiveDocument())
        return;
    // The group is checked before the dialog opens so an empty group never reaches it;
    // SortOperations checks again on its own.
    if (Obj(CurrentGroup()).Count() == 0) {
        platform::MsgBox(GetText(kGroupOperationsText), platform::vbOKOnly);
        return;
    }
    platform::makeForm<frmSort>()->Show(platform::vbModal);
}

void SortOperations(const clsSortParam &params) {
    auto document = ActiveDocument();
    auto group = Obj(document).Group();
    if (Obj(group).Count() == 0) {
        platform::MsgBox(GetText(kGroupOperationsText), platform::vbOKOnly);
        return;
    }
    DropUnsortableMembers(*group);
    // Said rather than ending as if sorted.
    if (Obj(group).Count() < 2) {
        platform::MsgBox(GetText(kNothingToSortText), platform::vbOKOnly);
        return;
    }
    // A move that fails undoes every move; the sort says nothing then.
    InEditBlock(*document, [&] { SortInsideEditBlock(document, params); });
}

void GetToolpathEndPoints(const Ref<korven::IOperation> &operation,
                          Ref<korven::IUnknown> &startPoint, Ref<korven::IUnknown> &endPoint) {
    auto records = Obj(operation).ToolpathRecords();
    const int32_t count = Obj(records).Count();
    // Every record is scanned; with several start or end records the last of each wins.
    for (int32_t i = 1; i <= count; ++i) {
        korven::ToolpathRecord record;
        records->Item(i, record);
        if (record.Kind == korven::krvToolpathRecordStartPoint)
            startPoint = record.Geometry;
        else if (record.Kind == korven::krvToolpathRecordEndPoint)
            endPoint = record.Geometry;
    }
}

// ---- frmSort

frmSort::frmSort() : Form("frmSort") {
    setCaption("Sort operations");
    setTag("939");
    move(0, 0, 4335, 4200);
    lbl_Sort.setCaption("Sort");
    lbl_Sort.setTag("920");
    lbl_Sort.move(120, 120, 1200, 255);
    // The combo's tag is the id of the first mode's text.
    cb_Sort.setTag(std::to_string(kFirstModeText));
    cb_Sort.setStyle(platform::ComboBox::vbComboDropdownList);
    cb_Sort.move(120, 480, 3975, 315);

    // The three option frames all start at the same place; only the chosen mode's frame is made
    // visible.
    frame_Reference.setCaption("Reference");
    frame_Reference.setTag("930");
    frame_Reference.move(120, 2400, 3975, 1695);
    lbl_X.setCaption("X");
    lbl_X.setTag("931");
    lbl_X.move(120, 360, 375, 255);
    txt_X_R.setText("0");
    txt_X_R.move(600, 300, 1215, 315);
    lbl_Y.setCaption("Y");
    lbl_Y.setTag("932");
    lbl_Y.move(120, 780, 375, 255);
    txt_Y_R.setText("0");
    txt_Y_R.move(600, 720, 1215, 315);
    chk_ToFar.setCaption("Near to far");
    chk_ToFar.setTag("933");
    chk_ToFar.setValue(1);
    chk_ToFar.move(120, 1200, 2400, 315);

    frame_XY.setCaption("Coordinate");
    frame_XY.setTag("934");
    frame_XY.move(120, 2400, 3975, 1695);
    opt_X.setCaption("X");
    opt_X.setTag("931");
    opt_X.move(120, 360, 975, 315);
    opt_Y.setCaption("Y");
    opt_Y.setTag("932");
    opt_Y.move(1200, 360, 975, 315);
    opt_X.setValue(true);
    chk_ToBig.setCaption("Small to big");
    chk_ToBig.setTag("935");
    chk_ToBig.setValue(1);
    chk_ToBig.move(120, 840, 2400, 315);

    frame_Zig.setCaption("ZigZag");
    frame_Zig.setTag("936");
    frame_Zig.move(120, 2400, 3975, 1695);
    lbl_Band.setCaption("Bandwith");
    lbl_Band.setTag("937");
    lbl_Band.move(120, 360, 975, 255);
    txt_Bandw.setText("10");
    txt_Bandw.move(1200, 300, 855, 315);
    lbl_1.setCaption("V1");
    lbl_1.move(120, 780, 375, 255);
    txt_1.setText("90");
    txt_1.move(600, 720, 855, 315);
    lbl_2.setCaption("V2");
    lbl_2.move(120, 1200, 375, 255);
    txt_2.setText("0");
    txt_2.move(600, 1140, 855, 315);
    frame_Corner.setCaption("Corner");
    frame_Corner.setTag("938");
    frame_Corner.move(2160, 240, 1695, 1335);
    // The four buttons stand as the corners of a square.
    opt_ul.move(240, 360, 255, 255);
    opt_ur.move(1200, 360, 255, 255);
    opt_ll.move(240, 960, 255, 255);
    opt_lr.move(1200, 960, 255, 255);
    opt_ul.setValue(true);

    OKButton.setCaption("Ok");
    OKButton.setTag("19");
    OKButton.setDefault(true);
    OKButton.move(120, 1920, 1815, 375);
    CancelButton.setCaption("Cancel");
    CancelButton.setTag("20");
    CancelButton.setCancel(true);
    CancelButton.move(2280, 1920, 1815, 375);

    onLoad = [this] { Form_Load(); };
    cb_Sort.onClick = [this] { cb_Sort_Click(); };
    cb_Sort.onChange = [this] { cb_Sort_Click(); };
    // Every key typed into a number box goes through CommaToPoint.
    for (platform::TextBox *box : {&txt_X_R, &txt_Y_R, &txt_Bandw, &txt_1, &txt_2})
        box->onKeyPress = [](int16_t &KeyAscii) { CommaToPoint(KeyAscii); };
    OKButton.onClick = [this] { OKButton_Click(); };
    CancelButton.onClick = [this] { CancelButton_Click(); };
}

void frmSort::Form_Load() {
    cb_Sort.Clear();
    for (int i = 0; i < kModeCount; ++i)
        cb_Sort.AddItem(GetText(kFirstModeText + i));
    // Mode 0 is chosen first and all frames are hidden after, which fits mode 0 since it shows
    // none.
    cb_Sort.setListIndex(0);
    TranslateForm(*this);
    for (platform::Frame *frame : {&frame_Reference, &frame_XY, &frame_Zig}) {
        frame->move(frame->Left(), kFramesTop, frame->Width(), frame->Height());
        frame->setVisible(false);
    }
}

void frmSort::cb_Sort_Click() {
    const int32_t mode = cb_Sort.ListIndex();
    // ListIndex is -1 with nothing chosen; that and any index past the modes leave the frames as
    // they are.
    if (mode < 0 || mode >= kModeCount)
        return;
    frame_Reference.setVisible(mode == 1);
    frame_XY.setVisible(mode == 2);
    frame_Zig.setVisible(mode >= 3);
    // The corner frame and the two vector boxes are set only for modes 3 to 5; in other modes
    // frame_Zig is hidden, so their state does not show.
    if (mode == 3 || mode == 4) {
        frame_Corner.setVisible(true);
        txt_1.setEnabled(false);
        txt_2.setEnabled(false);
    } else if (mode == 5) {
        frame_Corner.setVisible(false);
        txt_1.setEnabled(true);
        txt_2.setEnabled(true);
    }
}

clsSortParam frmSort::Parameters() const {
    clsSortParam p;
    // OK has refused a box that the rule does not read.
    const auto number = [](const platform::TextBox &box) {
        return platform::parseBoxReal(box.Text()).value_or(0);
    };
    switch (cb_Sort.ListIndex()) {
    case 0:
        p.SortType = 0;
        p.Startpos = 0;
        break;
    case 1:
        p.SortType = 1;
        // Any check box value other than 1 reads as false.
        p.NearToFar = chk_ToFar.Value() == 1;
        p.x = number(txt_X_R);
        p.Y = number(txt_Y_R);
        break;
    case 2:
        p.SortType = 2;
        p.Xwise = opt_X.Value();
        p.SmallToBig = chk_ToBig.Value() == 1;
        break;
    case 3:
    case 4:
        p.SortType = static_cast<int16_t>(cb_Sort.ListIndex());
        p.Bandw = number(txt_Bandw);
        // The first option set wins in the order ur, ul, ll, lr; with none set the lower-left
        // default of clsSortParam stays.
        p.Corner = opt_ur.Value()   ? korven::krvSortCornerUpperRight
                   : opt_ul.Value() ? korven::krvSortCornerUpperLeft
                   : opt_ll.Value() ? korven::krvSortCornerLowerLeft
                   : opt_lr.Value() ? korven::krvSortCornerLowerRight
                                    : p.Corner;
        break;
    case 5: {
        p.SortType = 5;
        p.Bandw = number(txt_Bandw);
        // Each angle becomes a unit vector (cos, sin), so XV1² + YV1² is 1 whatever the angle.
        const double first = DegToRadRef(number(txt_1));
        const double second = DegToRadRef(number(txt_2));
        p.XV1 = std::cos(first);
        p.YV1 = std::sin(first);
        p.XV2 = std::cos(second);
        p.YV2 = std::sin(second);
        break;
    }
    default:
        break;
    }
    return p;
}

bool frmSort::BoxesReadable() const {
    struct Box {
        const platform::TextBox &box;
        std::string name;
        NumberLimits limits;
    };
    std::vector<Box> boxes;
    const int32_t mode = cb_Sort.ListIndex();
    if (mode == 1) {
        // The frame's caption goes in front of each reference label, so a refused box is named
        // with the frame it sits in.
        const std::string reference = frame_Reference.Caption() + " ";
        boxes.push_back({txt_X_R, reference + lbl_X.Caption(), kCoordinateLimits});
        boxes.push_back({txt_Y_R, reference + lbl_Y.Caption(), kCoordinateLimits});
    }
    // The zigzag sorts need bands to sort into.
    if (mode >= 3 && mode < kModeCount)
        boxes.push_back({txt_Bandw, lbl_Band.Caption(), kLengthLimits});
    if (mode == 5) {
        boxes.push_back({txt_1, lbl_1.Caption(), kAngleLimits});
        boxes.push_back({txt_2, lbl_2.Caption(), kAngleLimits});
    }
    // Modes 0 and 2 read no box and pass at once; otherwise the first refused box ends the check.
    for (const Box &b : boxes)
        if (!ReadNumberBox(b.box, b.name, b.limits))
            return false;
    return true;
}

void frmSort::OKButton_Click() {
    // A box refused keeps the dialog open with everything in it.
    if (!BoxesReadable())
        return;
    const clsSortParam params = Parameters();
    // The sort runs while the dialog is still shown; it is hidden and unloaded only after.
    SortOperations(params);
    Hide();
    Unload();
}

void frmSort::CancelButton_Click() {
    Hide();
    Unload();
}

} // namespace olvek
