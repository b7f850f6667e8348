#include "geometry_tools/frm_dyn_move.h"

#include "geometry_tools/geometry_tools.h"
#include "korven/application.h"
#include "korven/constants.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"

#include <cmath>
#include <optional>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

constexpr int32_t kTickMs = 200;
constexpr double kPi = 3.14159265358979;
// Millimetres of the screen as inches of an inch document.
constexpr double kInchPerMillimetre = 0.03937;

// Releases the device context of one tick on every way out of it.
class DeviceContext {
public:
    explicit DeviceContext(platform::WindowHandle hWnd) : hWnd_(hWnd), dc_(platform::getDC(hWnd)) {}
    ~DeviceContext() { platform::releaseDC(hWnd_, dc_); }
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;
    int32_t caps(int index) const { return platform::getDeviceCaps(dc_, index); }

private:
    platform::WindowHandle hWnd_;
    int32_t dc_;
};

} // namespace

frmDynMove::frmDynMove() : Form("frmDynMove") {
    setCaption("Form1");
    onUnload = [this](bool &) { Form_Unload(); };
    onTerminate = [this] { Form_Unload(); };
    Timer1.onTimer = [this] { Tick(0); };
    Timer2.onTimer = [this] { Tick(1); };
    Timer3.onTimer = [this] { Tick(2); };
}

void frmDynMove::StartMove() {
    auto start = [](platform::Timer &timer) {
        timer.setInterval(kTickMs);
        timer.setEnabled(true);
    };
    // Without its document a transformation could never be rolled back: the caller's error path
    // takes it back now instead.
    document_ = ActiveDocument();
    switch (Dyntype) {
    case 1:
        start(Timer1);
        prevX_ = XStart, prevY_ = YStart;
        SetPlane(XStart, YStart, ZStart);
        break;
    case 2:
        start(Timer2);
        prevX_ = XStart, prevY_ = YStart;
        SetPlane(XStart, YStart, ZStart);
        reference_ = Obj(Obj(gHostApp).ActiveDocument()).GetPoint(XStart, YStart, ZStart);
        referenceOffset_ = {Obj(pscale).X() - XStart, pscale->Y() - YStart, pscale->Z() - ZStart};
        appliedFactor_ = 1.0;
        break;
    case 3:
        start(Timer3);
        prevX_ = Obj(pscale).X(), prevY_ = Obj(pscale).Y();
        reference_ = Obj(Obj(gHostApp).ActiveDocument()).GetPoint(XStart, YStart, ZStart);
        break;
    default:
        break;
    }
}

void frmDynMove::SetPlane(double x, double y, double z) {
    plane_ = {x, y, z};
    from_ = plane_;
}

void frmDynMove::Endmove() {
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
}

double frmDynMove::Distance2Points(const Ref<korven::IPoint> &point1,
                                   const Ref<korven::IPoint> &point2) {
    const double X1 = Obj(point1).X(), Y1 = Obj(point1).Y(), Z1 = Obj(point1).Z();
    const double X2 = Obj(point2).X(), Y2 = Obj(point2).Y(), Z2 = Obj(point2).Z();
    return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1) + (Z2 - Z1) * (Z2 - Z1));
}

std::optional<frmDynMove::Place>
frmDynMove::CursorInPlane(const Ref<korven::IWindow> &vw, const Place &centre, double u, double v) {
    auto frame = Obj(vw).ViewOrientation();
    auto read = [](const Ref<korven::IVector> &axis) {
        return Place{Obj(axis).X(), Obj(axis).Y(), Obj(axis).Z()};
    };
    const Place ax = read(Obj(frame).XAxis()), ay = read(Obj(frame).YAxis());
    const Place az = read(Obj(frame).ZAxis());
    const double zz = az.x * az.x + az.y * az.y + az.z * az.z;
    if (!(zz > 0))
        return std::nullopt;
    sight_ = az;
    // How far the plane lies from the view's centre along the line of sight: the cursor keeps the
    // picked place's depth, so a move has no part along the line of sight.
    const double depth = ((plane_.x - centre.x) * az.x + (plane_.y - centre.y) * az.y +
                          (plane_.z - centre.z) * az.z) /
                         zz;
    Place p{centre.x + u * ax.x + v * ay.x + depth * az.x,
            centre.y + u * ax.y + v * ay.y + depth * az.y,
            centre.z + u * ax.z + v * ay.z + depth * az.z};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return std::nullopt;
    return p;
}

double frmDynMove::CalcAngle(double cx, double cy, double px, double py) {
    const double dx = px - cx, dy = py - cy;
    if (dx == 0)
        return dy > 0 ? 1.570796326794895 : 4.712388980384685;
    if (dx > 0)
        return std::atan(dy / dx);
    return std::atan(dy / dx) + kPi;
}

void frmDynMove::Tick(int timer) {
    platform::Point cursor;
    platform::getCursorPos(cursor);
    if (lastCursor_[timer] == cursor)
        return;
    lastCursor_[timer] = cursor;

    Ref<korven::IDocument> doc;
    // A host that cannot say which document is active now may say so at the next tick; only
    // another document, or none, ends the transformation.
    try {
        doc = Obj(gHostApp).ActiveDocument();
    } catch (const korven::HostError &) {
        lastCursor_[timer].reset();
        return;
    }
    if (!doc || doc != document_) {
        CancelDynamicMove();
        return;
    }
    // A tick whose window, view or device cannot be read, or whose transformation the host
    // refuses, is dropped; the next one tries again, wherever the cursor is, and applies the whole
    // change since the last applied tick.
    try {
        Ref<korven::IWindow> vw = Obj(Obj(doc).Windows()).ActiveWindow();
        const platform::WindowHandle hWnd = Obj(vw).hWnd();
        if (platform::windowFromPoint(cursor) != hWnd)
            return;
        const double k = Obj(doc).Unit() == korven::krvUnitInch ? kInchPerMillimetre : 1.0;
        DeviceContext dc(hWnd);
        platform::Point client = cursor;
        platform::screenToClient(hWnd, client);
        platform::Rect rect;
        platform::getClientRect(hWnd, rect);
        const double horzSize = dc.caps(platform::HORZSIZE), vertSize = dc.caps(platform::VERTSIZE);
        const double horzRes = dc.caps(platform::HORZRES), vertRes = dc.caps(platform::VERTRES);
        const double w = static_cast<double>(rect.right - rect.left);
        const double h = static_cast<double>(rect.bottom - rect.top);
        const double s = Obj(vw).ViewScale();
        auto centre = Obj(vw).ViewCenter();
        const Place c{Obj(centre).X(), Obj(centre).Y(), Obj(centre).Z()};
        if (s == 0 || horzRes == 0 || vertRes == 0)
            return;
        // The cursor's offset from the window's centre along the screen's axes, in model units.
        const double u = ((((client.x - w / 2) / s) * horzSize) / horzRes) * k;
        const double v = ((((-(client.y - h / 2)) / s) * vertSize) / vertRes) * k;
        const double x = u + c.x, y = v + c.y;
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        switch (Dyntype) {
        case 1:
        case 2: {
            const auto at = CursorInPlane(vw, c, u, v);
            if (!at || !(Dyntype == 1 ? ApplyMove(*at) : ApplyScale(*at)))
                return;
            from_ = *at;
            break;
        }
        case 3:
            ApplyRotate(x, y);
            break;
        default:
            break;
        }
        prevX_ = x, prevY_ = y;
        owed_ = false;
    } catch (const korven::HostError &) {
        lastCursor_[timer].reset();
        owed_ = true;
    }
}

bool frmDynMove::CatchUp() {
    if (!owed_ || Dyntype < 1 || Dyntype > 3)
        return true;
    const int timer = Dyntype - 1;
    lastCursor_[timer].reset();
    Tick(timer);
    return !owed_;
}

bool frmDynMove::ApplyMove(const Place &at) {
    const double dx = at.x - from_.x, dy = at.y - from_.y, dz = at.z - from_.z;
    if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz))
        return false;
    Obj(ss).Translate(dx, dy, dz, 0);
    return true;
}

bool frmDynMove::ApplyScale(const Place &at) {
    const double dist =
        std::sqrt((at.x - plane_.x) * (at.x - plane_.x) + (at.y - plane_.y) * (at.y - plane_.y) +
                  (at.z - plane_.z) * (at.z - plane_.z));
    // The reference distance is measured in the same plane: the cursor where the reference point
    // shows gives the size at the start, whatever the reference's depth.
    const Place &d = referenceOffset_, &s = sight_;
    const double along = (d.x * s.x + d.y * s.y + d.z * s.z) / (s.x * s.x + s.y * s.y + s.z * s.z);
    const double across = std::sqrt((d.x - along * s.x) * (d.x - along * s.x) +
                                    (d.y - along * s.y) * (d.y - along * s.y) +
                                    (d.z - along * s.z) * (d.z - along * s.z));
    const double factor = dist / across;
    const double step = factor / appliedFactor_;
    // The cursor on the fixed point, or no reference distance: scaling by 0 would lose the
    // geometry for good.
    if (factor == 0 || !std::isfinite(factor) || step == 0 || !std::isfinite(step))
        return false;
    Obj(ss).Scale(std::static_pointer_cast<korven::IUnknown>(reference_), step, false);
    appliedFactor_ = factor;
    return true;
}

void frmDynMove::ApplyRotate(double x, double y) {
    auto &r = Obj(reference_);
    const double rX = r.X(), rY = r.Y();
    const double a1 = CalcAngle(rX, rY, x, y);
    const double a0 = CalcAngle(rX, rY, prevX_, prevY_);
    Obj(ss).Rotate(std::static_pointer_cast<korven::IUnknown>(reference_), a1 - a0, 0);
}

void frmDynMove::Form_Unload() {
    ss.reset();
    reference_.reset();
    pscale.reset();
    document_.reset();
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
}

std::shared_ptr<frmDynMove> DynMoveForm() {
    if (auto *loaded = dynamic_cast<frmDynMove *>(platform::findLoadedForm("frmDynMove")))
        if (auto form = std::dynamic_pointer_cast<frmDynMove>(loaded->keepAlive()))
            return form;
    return platform::makeForm<frmDynMove>();
}

} // namespace olvek
