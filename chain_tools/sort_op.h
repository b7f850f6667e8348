#pragma once
// Sorting the grouped operations by the start points of their toolpaths, through the host's sort
// library, and the dialog that chooses how.
#include "korven/operations.h"
#include "korven/sort_utility.h"
#include "platform/ui/form.h"

#include <cstdint>
#include <vector>

namespace olvek {

// How to sort: the mode (0 shortest way, 1 distance to a reference point, 2 by a coordinate,
// 3 horizontal zigzag, 4 vertical zigzag, 5 zigzag along two vectors) and its parameters.
struct clsSortParam {
    int16_t SortType = 0;
    int32_t Startpos = 0;
    double x = 0;
    double Y = 0;
    bool NearToFar = false;
    double Bandw = 0;
    int32_t Corner = korven::krvSortCornerLowerLeft;
    double XV1 = 0, YV1 = 0, XV2 = 0, YV2 = 0;
    bool Xwise = false;
    bool SmallToBig = false;
};

// Command 2: asks for the mode when operations are grouped.
void SortOpCommand();

// Drops from the current group whatever cannot be sorted (no operation, no feature, a feature
// set of kind 9), then reorders the remaining operations into one block behind the operation that
// sorts first, inside one edit block that a failure rolls back (a refusal to keep it is shown,
// other failures are not). An operation without a computed toolpath has no start point; it leaves
// the group and keeps its place.
void SortOperations(const clsSortParam &params);

// The start point (record 902) and the end point (record 903) of the operation's toolpath; a
// point whose record does not occur keeps the value it came with.
void GetToolpathEndPoints(const korven::Ref<korven::IOperation> &operation,
                          korven::Ref<korven::IUnknown> &startPoint,
                          korven::Ref<korven::IUnknown> &endPoint);

class frmSort : public platform::Form {
public:
    frmSort();

    platform::Label lbl_Sort{*this, "lbl_Sort"};
    platform::ComboBox cb_Sort{*this, "cb_Sort"};
    platform::Frame frame_Reference{*this, "frame_Reference"};
    platform::Label lbl_X{frame_Reference, "lbl_X"};
    platform::Label lbl_Y{frame_Reference, "lbl_Y"};
    platform::TextBox txt_X_R{frame_Reference, "txt_X_R"};
    platform::TextBox txt_Y_R{frame_Reference, "txt_Y_R"};
    platform::CheckBox chk_ToFar{frame_Reference, "chk_ToFar"};
    platform::Frame frame_XY{*this, "frame_XY"};
    platform::OptionButton opt_X{frame_XY, "opt_X"};
    platform::OptionButton opt_Y{frame_XY, "opt_Y"};
    platform::CheckBox chk_ToBig{frame_XY, "chk_ToBig"};
    platform::Frame frame_Zig{*this, "frame_Zig"};
    platform::Label lbl_Band{frame_Zig, "lbl_Band"};
    platform::TextBox txt_Bandw{frame_Zig, "txt_Bandw"};
    platform::Label lbl_1{frame_Zig, "lbl_1"};
    platform::TextBox txt_1{frame_Zig, "txt_1"};
    platform::Label lbl_2{frame_Zig, "lbl_2"};
    platform::TextBox txt_2{frame_Zig, "txt_2"};
    platform::Frame frame_Corner{frame_Zig, "frame_Corner"};
    platform::OptionButton opt_ul{frame_Corner, "opt_ul"};
    platform::OptionButton opt_ur{frame_Corner, "opt_ur"};
    platform::OptionButton opt_ll{frame_Corner, "opt_ll"};
    platform::OptionButton opt_lr{frame_Corner, "opt_lr"};
    platform::CommandButton OKButton{*this, "OKButton"};
    platform::CommandButton CancelButton{*this, "CancelButton"};

    // What OK hands to the sort, from the controls as they stand.
    clsSortParam Parameters() const;
    // Whether every number box the chosen mode uses holds a number within its limits; the first
    // that does not is told.
    bool BoxesReadable() const;

private:
    void Form_Load();
    void cb_Sort_Click();
    void OKButton_Click();
    void CancelButton_Click();
};

} // namespace olvek
