#pragma once
// The invisible window whose timers make the selection follow the cursor during a dynamic move,
// scale or rotate.
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/selection.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/windows.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace olvek {

class frmDynMove : public platform::Form {
public:
    frmDynMove();

    korven::Ref<korven::ISelectionSet> ss;
    int16_t Dyntype = 0; // 1 move, 2 scale, 3 rotate
    korven::Ref<korven::IPoint> pscale;
    double XStart = 0, YStart = 0, ZStart = 0;

    // Starts the timer of Dyntype from the start point.
    void StartMove();
    // Stops the move's and the scale's timers.
    void Endmove();

    double Distance2Points(const korven::Ref<korven::IPoint> &point1,
                           const korven::Ref<korven::IPoint> &point2);
    // The document the running transformation belongs to.
    korven::Ref<korven::IDocument> RunningIn() const { return document_; }
    // A tick at the cursor where the last one failed, so that a click makes up a step still
    // owed; whether the selection now stands where the cursor put it.
    bool CatchUp();

    platform::Timer Timer1{*this, "Timer1"};
    platform::Timer Timer2{*this, "Timer2"};
    platform::Timer Timer3{*this, "Timer3"};

private:
    struct Place {
        double x, y, z;
    };
    // The plane the cursor moves in: through this place, parallel to the screen; the cursor
    // starts on it.
    void SetPlane(double x, double y, double z);
    // Where the cursor lies in that plane, (u, v) model units from the view's centre along the
    // screen's axes, noting the view's line of sight; nothing when the view has none.
    std::optional<Place> CursorInPlane(const korven::Ref<korven::IWindow> &vw, const Place &centre,
                                       double u, double v);
    // The direction from the centre to the point, between -pi/2 and 3 pi/2.
    static double CalcAngle(double cx, double cy, double px, double py);
    void Tick(int timer);
    // The transformation of one tick; false when it has no value and the tick is dropped.
    bool ApplyMove(const Place &at);
    bool ApplyScale(const Place &at);
    void ApplyRotate(double x, double y);
    void Form_Unload();

    // The cursor in plan at the last applied tick (the rotation's).
    double prevX_ = 0, prevY_ = 0;
    // The plane of a move or scale, and the cursor's place in it at the last applied tick.
    Place plane_{0, 0, 0};
    Place from_{0, 0, 0};
    korven::Ref<korven::IPoint> reference_;
    // The scale's reference point as seen from the fixed point, and the view's line of sight at
    // the last tick.
    Place referenceOffset_{0, 0, 0};
    Place sight_{0, 0, 1};
    double appliedFactor_ = 1.0;
    // Where each timer's last tick found the cursor; nothing after a tick that failed, so that the
    // next one tries again even if the cursor rests.
    std::optional<platform::Point> lastCursor_[3];
    // A tick failed and none has applied the change since.
    bool owed_ = false;
    // The document the transformation runs in; another active document cancels it.
    korven::Ref<korven::IDocument> document_;
};

// The move window as the language's default form instance: the loaded one, else a new one.
std::shared_ptr<frmDynMove> DynMoveForm();

} // namespace olvek
