#pragma once
// The relief groove dialog: the groove form (DIN 509 form E or F, DIN 76), a row of the groove
// table, the values, the orientation and whether a feature chain follows the groove. OK builds
// the groove at the corner it was given.
#include "korven/geometry.h"
#include "platform/ui/form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

// Settings of the dialog in the add-in's settings file.
inline constexpr const char *kGrooveSection = "Groove_DIN";
inline constexpr const char *kGrooveTableSectionPrefix = "Groove_DIN_Table_";

struct GrooveValues;

// Columns of a groove table row: plunge angle, width, depth, radius, face depth, face angle and
// the diameter limit of the row.
using GrooveRow = std::array<double, 7>;

class frmFreistich : public platform::Form {
public:
    frmFreistich();

    // Takes the corner and the side flags (OD: outside groove, HS: main-spindle side) and shows
    // the saved form with its table. Always True.
    bool InitForm(const korven::Ref<korven::IGeoPoint> &corner, int16_t inputKind, bool OD,
                  bool HS);

    // How far the part runs from the corner along the two elements it was picked from (X, Y of
    // each far end), when it was picked so: the groove's run-out ends on the element it runs
    // along, and what it cuts into the shoulder on the one it rises along.
    void SetPickedEnds(std::vector<std::array<double, 2>> ends);

    void LoadGrooveTable();
    void DoFillArrayN();
    void doFillTextBox(int16_t index);
    // Checks the values and builds the groove inside one edit block.
    void DoInsert();

    // The corner (its Y is the radius there) and how it was shown: 1 a point, 2 two segments,
    // 3 two elements of feature chains.
    korven::Ref<korven::IGeoPoint> P;
    int16_t InputT = 0;
    // 0 DIN 509 form E, 1 DIN 509 form F, 2 DIN 76.
    int32_t FormType = 0;
    std::vector<GrooveRow> GrooveTable;

    platform::Frame Frame1{*this, "Frame1"};
    platform::ComboBox cmbTable{Frame1, "cmbTable"};
    platform::CheckBox chk_ExtendedTable{Frame1, "chk_ExtendedTable"};
    platform::Image Image1{Frame1, "Image1"};
    platform::Image Image2{Frame1, "Image2"};
    platform::Image Image3{Frame1, "Image3"};
    platform::OptionButton optFormE{Frame1, "optFormE"};
    platform::OptionButton optFormF{Frame1, "optFormF"};
    platform::OptionButton optForm76{Frame1, "optForm76"};

    platform::Frame Frame2{*this, "Frame2"};
    platform::Label Label1{Frame2, "Label1"};
    platform::TextBox txt_Radius{Frame2, "txt_Radius"};
    platform::Label Label2{Frame2, "Label2"};
    platform::TextBox txt_Depth{Frame2, "txt_Depth"};
    platform::Label Label3{Frame2, "Label3"};
    platform::TextBox txt_Width{Frame2, "txt_Width"};
    platform::Label Label4{Frame2, "Label4"};
    platform::TextBox txt_Angle1{Frame2, "txt_Angle1"};
    platform::Label lbl_Depth2{Frame2, "lbl_Depth2"};
    platform::TextBox txt_Depth2{Frame2, "txt_Depth2"};
    platform::Label lbl_Angle2{Frame2, "lbl_Angle2"};
    platform::TextBox txt_Angle2{Frame2, "txt_Angle2"};

    platform::Frame Frame3{*this, "Frame3"};
    platform::CheckBox chk_ID{Frame3, "chk_ID"};
    platform::CheckBox chk_GS{Frame3, "chk_GS"};

    platform::CheckBox chk_Feature{*this, "chk_Feature"};
    platform::CommandButton btnOk{*this, "btnOk"};
    platform::CommandButton btn_Cancel{*this, "btn_Cancel"};

private:
    // The places of the points of the groove profile; 0, 6 and 11 stay empty.
    using PointList = std::array<korven::Ref<korven::IPoint>, 12>;

    void layout();
    void Form_Load();
    void Form_Unload();
    void optFormE_Click();
    void optFormF_Click();
    void optForm76_Click();
    // Shows or hides the face values and enables the extended-table box for a form.
    void ShowForm(int32_t formType, bool extendedTableEnabled, bool faceValues);
    void cmbTable_Click();
    void btnOk_Click();
    // The caption of the first value that makes no groove of the current form at the corner,
    // or nothing.
    const std::string *InvalidField(const GrooveValues &v) const;
    // The caption of the choice or value that takes the groove off the part (across the axis,
    // or off the picked elements), or nothing; what the picks give, when they refuse it, in why.
    const std::string *OffThePart(const GrooveValues &v, std::string &why) const;
    // Whether the first pick was the shoulder: its far end lies farther up than along.
    bool ShoulderPickedFirst() const;
    void btn_Cancel_Click();

    void CreateGeometryFormE(PointList &Punkt, double &Radius, double &Startwinkel,
                             double &Startwinkel1, double &Endwinkel, double &Endwinkel1);
    void CreateGeometryFormF(PointList &Punkt, double &Radius, double &Startwinkel,
                             double &Startwinkel1, double &Endwinkel1, double &Endwinkel2);
    void CreateGeometryForm76(PointList &Punkt, double &Radius, double &Startwinkel,
                              double &Startwinkel1, double &Endwinkel, double &Endwinkel1);
    // The two fillets, the bottom, the run-out flank and the form's segments on the shoulder
    // side (each from, to), mirrored to the corner's side, with the feature chain when it is
    // asked for.
    void BuildGroove(PointList &Punkt, double radius, double shoulderStart, double shoulderEnd,
                     double runOutStart, double runOutEnd,
                     const std::vector<std::array<int, 2>> &straights);

    std::vector<std::array<double, 2>> pickedEnds_;
};

} // namespace olvek
