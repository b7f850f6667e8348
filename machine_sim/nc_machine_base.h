#pragma once
// What the machine preparations around NC output and the collinear sub-spindle shift share: the
// machine keyword in the lathe setup's MST1, an operation's turret id and rotary axes, and the
// turret layout of machines whose upper turret 1 carries a B axis and a tool rotation axis.
#include "korven/operations.h"
#include "korven/technology.h"
#include "korven/work_coordinates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace olvek {

// Whether the active document is a lathe document whose MST1 holds keyword anywhere, letter
// case ignored. latheTrace is written once the document is known to be a lathe document.
bool LatheMst1Contains(const std::string &keyword, const std::string &latheTrace);

// Walks the active document's operations in order, writing each one's name to the trace, and
// hands those that are not suppressed to visit with their name.
void ForEachActiveOperation(
    const std::function<void(const korven::Ref<korven::IOperation> &, const std::string &)> &visit);

// An axis value this object changed for an operation: the value before the change, and the
// value the change gave it.
struct AxisChange {
    korven::Ref<korven::IOperation> operation;
    korven::Ref<korven::IMachineAxis> axis;
    double value = 0;
    double changedTo = 0;
};

// A trace line (DebugPrint) that never stops what it traces.
void TraceLine(const std::string &text);

// Finds the recorded changes of each operation a later walk meets: by the object itself, or by
// the operation's key, since the host may hand out a new object for the same operation. Each key
// is read once; an operation whose key cannot be read is found by its object only.
class RecordedChanges {
public:
    explicit RecordedChanges(const std::vector<AxisChange> &changes);
    // The positions of operation's changes in the record, in the record's order.
    std::vector<std::size_t> Of(const korven::Ref<korven::IOperation> &operation) const;

private:
    std::unordered_map<const korven::IOperation *, std::vector<std::size_t>> byObject_;
    std::unordered_map<int32_t, std::vector<std::size_t>> byKey_;
};

// The fixed axes of the operation labelled name (exactly), collected before any is changed, so
// that an axis fixed anew (the host puts it last) is not met a second time.
std::vector<korven::Ref<korven::IMachineAxis>>
FixedAxesNamed(const korven::Ref<korven::IOperation> &operation, const std::string &name);

class clsNcMachineBase {
public:
    virtual ~clsNcMachineBase() = default;

    // The technology's "TurretID" as a 16-bit integer, or "TurretName" when that cannot be read;
    // when neither can, the error names both, the id's failure first.
    int16_t GetTurretId(const korven::Ref<korven::ITechnology> &techop);
    // Whether the operation moves an axis labelled AxisLabel (exactly); the last such axis goes
    // to ReturnAxis, which is left alone when there is none.
    bool HasRotaryAxis(const korven::Ref<korven::IOperation> &Operation,
                       const std::string &AxisLabel, korven::Ref<korven::IMachineAxis> &ReturnAxis);
};

// A lathe whose turret numbered 1 comes first and carries a B axis and a tool rotation axis, and
// whose turret numbered 2 comes second. The tool axis angle goes to the post processor as
// parameter 4949.
class clsTurret1Machine : public clsNcMachineBase {
protected:
    // The keyword test, then the turret layout; shows what is wrong in message boxes.
    bool CheckTurret1Machine(const std::string &keyword);
    // Parameter 4949 of the technology, added when missing, set to the text.
    static void Set4949(const korven::Ref<korven::ITechnology> &technology,
                        const std::string &text);
    // The tool axis angle in whole degrees, halves to the even neighbour, as text.
    static std::string DegreesText(double radians);
    // Whether the turret id names turret 1 (and not turret 2); traces it under indent.
    bool OnTurret1(int16_t turretId, const char *indent) const;
    // Writes to the trace which of the preparation's tests an operation passes.
    using OperationTrace = std::function<void(const korven::Ref<korven::IOperation> &)>;
    // Parameter 4949 set to the text on an operation the preparation takes part in, recorded
    // for the undo.
    void Give4949(const korven::Ref<korven::ITechnology> &technology, const std::string &text);
    // The undo of both machines, by what the preparation recorded and without asking the machine
    // again, so that a failing look at the machine cannot keep the output's values in the
    // document. Operation by operation: every one that is not suppressed loses parameter 4949, and
    // those this object turned go back to their value before, each only while its axis is still at
    // 0 (turnedToZero) or still turned away from 0.
    void UndoTurned(bool turnedToZero, const OperationTrace &traceTests);

    int16_t Turret1Index = 0;
    int16_t Turret2Index = 0;
    int16_t BAxisIndex = 0;
    std::string ToolAxisName;
    korven::Ref<korven::IMachineAxis> ToolAxis;

    // Whether the preparation passed its check.
    bool prepared_ = false;
    // The technologies that were given parameter 4949 for the output.
    std::vector<korven::Ref<korven::ITechnology>> given4949_;
    // The operations this object turned for the output, each with its axis and the value it had
    // before, so that the undo turns back exactly these and nothing a stale mark points at.
    std::vector<AxisChange> turned_;
};

} // namespace olvek
