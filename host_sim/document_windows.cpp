// The graphics window of a document: a window of the machine's screen at a fixed place, with the
// view the document was saved with (its "view" section: scale, centre and axes).
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"

#include <cmath>

namespace hostsim {

GraphicsWindow::GraphicsWindow() = default;

platform::Rect GraphicsWindow::clientRect() const {
    // The origin is 0,0, and the size comes from the fixed screen rectangle.
    return {0, 0, kGraphicsScreenRect.right - kGraphicsScreenRect.left,
            kGraphicsScreenRect.bottom - kGraphicsScreenRect.top};
}

platform::Rect GraphicsWindow::screenRect() const {
    return kGraphicsScreenRect;
}

// A missing or non-object "view" section gives the default ViewData. Each field falls back to its
// default on its own, and so does each array component: "center":[5] sets x to 5 and keeps the
// default y and z.
ViewData viewOf(const DocumentData &d) {
    ViewData v;
    auto it = d.otherSections.find("view");
    if (it == d.otherSections.end() || !it->is_object())
        return v;
    const Json &j = *it;
    auto number = [&](const char *name, double fallback) {
        return j.contains(name) && j.at(name).is_number() ? j.at(name).get<double>() : fallback;
    };
    auto triple = [&](const char *name, Xyz fallback) {
        if (!j.contains(name) || !j.at(name).is_array())
            return fallback;
        const Json &a = j.at(name);
        Xyz p = fallback;
        if (a.size() > 0 && a[0].is_number())
            p.x = a[0].get<double>();
        if (a.size() > 1 && a[1].is_number())
            p.y = a[1].get<double>();
        if (a.size() > 2 && a[2].is_number())
            p.z = a[2].get<double>();
        return p;
    };
    v.scale = number("scale", v.scale);
    v.center = triple("center", v.center);
    v.xAxis = triple("xAxis", v.xAxis);
    v.yAxis = triple("yAxis", v.yAxis);
    v.zAxis = triple("zAxis", v.zAxis);
    return v;
}

// The pixel's offset from the rectangle's centre is divided by the scale, turned into millimetres
// by the screen's size per pixel, then multiplied by k. The result is the centre plus u along
// xAxis and w along yAxis, so it lies in the view plane. For a width of 200, x = left + 150, scale
// 2 and 0.25 mm per pixel, u = 50 / 2 * 0.25 = 6.25.
std::optional<Xyz> modelPointAt(const DocumentData &d, platform::Point screen) {
    const platform::Rect r = kGraphicsScreenRect;
    // Right and bottom edges are exclusive.
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom)
        return std::nullopt;
    const ViewData v = viewOf(d);
    // A zero scale would divide by zero.
    if (v.scale == 0)
        return std::nullopt;
    const auto &s = platform::screen();
    const double mmX = static_cast<double>(s.widthMillimetres) / s.widthPixels;
    const double mmY = static_cast<double>(s.heightMillimetres) / s.heightPixels;
    const double k = d.unit == 70 ? 0.03937 : 1.0;
    const double u = (screen.x - r.left - (r.right - r.left) / 2.0) / v.scale * mmX * k;
    // Negated because screen y grows downward.
    const double w = -(screen.y - r.top - (r.bottom - r.top) / 2.0) / v.scale * mmY * k;
    return Xyz{v.center.x + u * v.xAxis.x + w * v.yAxis.x,
               v.center.y + u * v.xAxis.y + w * v.yAxis.y,
               v.center.z + u * v.xAxis.z + w * v.yAxis.z};
}

namespace {

// Each getter reads the view again from the document's current data, so the values follow later
// changes.
class SimWindow : public korven::IWindow {
public:
    SimWindow(std::shared_ptr<HostCore> core, std::shared_ptr<SimDocument> document)
        : core_(std::move(core)), document_(std::move(document)) {}
    int32_t hWnd() override {
        core_->enter("IWindow.hWnd");
        document_->checkOpen();
        return document_->windowHandle();
    }
    double ViewScale() override {
        core_->enter("IWindow.ViewScale");
        document_->checkOpen();
        return viewOf(document_->data()).scale;
    }
    korven::Ref<korven::IGeoPoint> ViewCenter() override {
        core_->enter("IWindow.ViewCenter");
        document_->checkOpen();
        return std::make_shared<SimGeoPoint>(core_, viewOf(document_->data()).center);
    }
    korven::Ref<korven::ICoordinateFrame> ViewOrientation() override {
        core_->enter("IWindow.ViewOrientation");
        document_->checkOpen();
        const ViewData v = viewOf(document_->data());
        // The frame's origin is zero, not the view centre.
        return std::make_shared<SimCoordinateFrame>(core_, v.xAxis, v.yAxis, v.zAxis, Xyz{});
    }

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<SimDocument> document_;
};

class SimWindows : public korven::IWindows {
public:
    SimWindows(std::shared_ptr<HostCore> core, std::shared_ptr<SimDocument> document)
        : core_(std::move(core)), document_(std::move(document)) {}
    korven::Ref<korven::IWindow> ActiveWindow() override {
        core_->enter("IWindows.ActiveWindow");
        document_->checkOpen();
        // Every call returns a new SimWindow over the same document.
        return std::make_shared<SimWindow>(core_, document_);
    }

private:
    std::shared_ptr<HostCore> core_;
    std::shared_ptr<SimDocument> document_;
};

} // namespace

korven::Ref<korven::IWindows> SimDocument::Windows() {
    core_->enter("IDocument.Windows");
    checkOpen();
    // shared_from_this requires that the document is owned by a shared_ptr.
    return std::make_shared<SimWindows>(core_, shared_from_this());
}

int32_t SimDocument::windowHandle() {
    // The window is created on the first request, but only while the document is open. Once it is
    // closed, the handle is 0 for good.
    if (!window_ && !closed_)
        window_ = std::make_unique<GraphicsWindow>();
    return window_ ? window_->hWnd() : 0;
}

void SimDocument::markClosed() {
    closed_ = true;
    window_.reset();
}

} // namespace hostsim
