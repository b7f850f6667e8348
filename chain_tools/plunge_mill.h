#pragma once
// Plunge milling: the computed toolpath of an operation turned into point-to-point features with
// points at an even spacing along each continuous stretch, and the dialog that asks for the
// spacing and the name.
#include "korven/operations.h"
#include "platform/ui/form.h"

#include <cstdint>
#include <string>

namespace korven {
class IPoint;
}

namespace olvek {

// The rest of a chain beyond its last spaced point that earns the chain's end a point of its own.
inline constexpr double kPlungeEndThreshold = 0.01;

// The most points one run makes; a spacing that would give more is refused with a message.
inline constexpr int64_t kPlungeMaxPoints = 100000;

// Command 6.
void PlungeMillCommand();

// Asks for the operation, then makes one feature per stretch of its toolpath named stem_index,
// turned to start at the end nearer to the operation's start point, inside one edit block that
// a failure rolls back (a refusal to keep it is shown, other host failures are not). The block
// is closed before the host's busy state is reset. A cancelled pick changes nothing.
void CreatePlungePoints(double spacing, const std::string &nameStem);

// Adds a grouped document segment or arc per move of the operation's toolpath, in toolpath order,
// and sets startPoint from the toolpath's start record (the last one when there are several).
void RebuildToolpathGeometry(const korven::Ref<korven::IOperation> &operation,
                             korven::Ref<korven::IPoint> &startPoint);

class frmPlungeMill : public platform::Form {
public:
    frmPlungeMill();

    platform::Label Label1{*this, "Label1"};
    platform::Label Label2{*this, "Label2"};
    platform::TextBox txt_Distance{*this, "txt_Distance"};
    platform::Label Label3{*this, "Label3"};
    platform::TextBox txt_FeatureName{*this, "txt_FeatureName"};
    platform::CommandButton btn_Ok{*this, "btn_Ok"};
    platform::CommandButton btn_Cancel{*this, "btn_Cancel"};

private:
    void Form_Load();
    void btn_Ok_Click();
    void btn_Cancel_Click();
};

} // namespace olvek
