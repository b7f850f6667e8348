/*
 * Presents the document's lathe and mill setups through the korven interfaces: turrets, stations,
 * spindles, unit assemblies, axes and parts lists. Each object keeps the shared core, a weak
 * reference to the document, and either an index or an Access callable that finds its element in
 * DocumentData anew on every call. So objects read the current document rather than a copy, and
 * they report the element gone once the lookup fails. Each interface method first calls
 * core_->enter with its interface and member name. A child is built from its parent's lookup plus
 * its own position, so it resolves through that parent each time.
 */
#include "host_sim/machine_model.h"

#include "host_sim/addin_services.h"
#include "host_sim/document.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/machine_items.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"

#include <cmath>

namespace hostsim {

using korven::Ref;
using namespace machine_items;

namespace {

// --- collections over a piece of the document

class NamedComponent : public korven::IMachineComponent {
public:
    // Holds a copy of the name taken when the collection handed it out, so it does not follow
    // later renames in the document.
    NamedComponent(std::shared_ptr<HostCore> core, std::string name)
        : core_(std::move(core)), name_(std::move(name)) {}
    std::string Name() override {
        core_->enter("IMachineComponent.Name");
        return name_;
    }

private:
    std::shared_ptr<HostCore> core_;
    std::string name_;
};

class NamedComponents : public korven::IMachineComponents, public DocumentBound {
public:
    NamedComponents(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                    Access<std::vector<std::string>> names)
        : DocumentBound(std::move(core), std::move(document)), names_(std::move(names)) {}
    int32_t Count() override {
        core_->enter("IMachineComponents.Count");
        return static_cast<int32_t>(names().size());
    }
    Ref<korven::IMachineComponent> Item(int32_t index) override {
        core_->enter("IMachineComponents.Item", std::to_string(index));
        auto &list = names();
        // The name is looked up at the moment of the call, and the new component receives a copy
        // of it.
        const std::size_t i = indexOf(index, list.size(), "IMachineComponents.Item");
        return std::make_shared<NamedComponent>(core_, list[i]);
    }

private:
    // Resolves the list through names_ on each use. A null result means the element holding the
    // list is gone, and that case is reported through gone.
    std::vector<std::string> &names() const {
        auto *list = names_(data());
        if (!list)
            gone("machine element");
        return *list;
    }
    Access<std::vector<std::string>> names_;
};

class SetupAxes : public korven::IMachineAxes, public DocumentBound {
public:
    SetupAxes(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
              Access<UnitAssemblyData> unit)
        : DocumentBound(std::move(core), std::move(document)), unit_(std::move(unit)) {}
    int32_t Count() override {
        core_->enter("IMachineAxes.Count");
        return static_cast<int32_t>(axes().size());
    }
    Ref<korven::IMachineAxis> Item(int32_t index) override {
        core_->enter("IMachineAxes.Item", std::to_string(index));
        const std::size_t i = indexOf(index, axes().size(), "IMachineAxes.Item");
        // The axis resolves through the copied assembly lookup and then its position. It yields
        // null when the assembly disappears or now has fewer than i + 1 axes.
        auto unit = unit_;
        return std::make_shared<SimSetupAxis>(
            core_, document_, [unit, i](DocumentData &d) -> SetupAxisData * {
                UnitAssemblyData *u = unit(d);
                return u && i < u->axes.size() ? &u->axes[i] : nullptr;
            });
    }

private:
    std::vector<SetupAxisData> &axes() const {
        auto *u = unit_(data());
        if (!u)
            gone("assembly");
        return u->axes;
    }
    Access<UnitAssemblyData> unit_;
};

class SimStation : public korven::IStation, public DocumentBound {
public:
    SimStation(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
               Access<StationData> station)
        : DocumentBound(std::move(core), std::move(document)), station_(std::move(station)) {}
    double Angle() override {
        core_->enter("IStation.Angle");
        return station().angle;
    }
    double Position() override {
        core_->enter("IStation.Position");
        return station().position;
    }

private:
    StationData &station() const {
        auto *s = station_(data());
        if (!s)
            gone("station");
        return *s;
    }
    Access<StationData> station_;
};

class SimStations : public korven::IStations, public DocumentBound {
public:
    SimStations(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                Access<std::vector<StationData>> list)
        : DocumentBound(std::move(core), std::move(document)), list_(std::move(list)) {}
    int32_t Count() override {
        core_->enter("IStations.Count");
        return static_cast<int32_t>(list().size());
    }
    Ref<korven::IStation> Item(const korven::Variant &index) override {
        core_->enter("IStations.Item", logText(index));
        const std::size_t i = indexOf(index, list().size(), "IStations.Item");
        // As in SetupAxes::Item, the station's lookup reuses the list lookup plus the position,
        // and the position is checked against the list's size on every call.
        auto access = list_;
        return std::make_shared<SimStation>(core_, document_,
                                            [access, i](DocumentData &d) -> StationData * {
                                                auto *l = access(d);
                                                return l && i < l->size() ? &(*l)[i] : nullptr;
                                            });
    }

private:
    std::vector<StationData> &list() const {
        auto *l = list_(data());
        if (!l)
            gone("turret");
        return *l;
    }
    Access<std::vector<StationData>> list_;
};

class SimTurrets : public korven::ITurrets, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override {
        core_->enter("ITurrets.Count");
        return static_cast<int32_t>(data().machineModel.lathe.turrets.size());
    }
    Ref<korven::ITurret> Item(const korven::Variant &index) override {
        core_->enter("ITurrets.Item", logText(index));
        const std::size_t i =
            indexOf(index, data().machineModel.lathe.turrets.size(), "ITurrets.Item");
        // The turret keeps only its position in the lathe's turret list, so it refers to whatever
        // turret sits at that position later.
        return std::make_shared<SimTurret>(core_, document_, i);
    }
};

// One class serves both parts interfaces; lathe_ picks the lathe's or the mill's parts list, and
// the name that is logged.
class SimSetupParts : public korven::ILatheSetupParts,
                      public korven::IMillSetupParts,
                      public DocumentBound {
public:
    SimSetupParts(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, bool lathe)
        : DocumentBound(std::move(core), std::move(document)), lathe_(lathe) {}
    Ref<korven::IMachineComponents> Components() override {
        core_->enter(lathe_ ? "ILatheSetupParts.Components" : "IMillSetupParts.Components");
        // data() is evaluated before the child is made, so any failure it reports comes from this
        // call rather than from later use.
        data();
        const bool lathe = lathe_;
        // This lookup never yields null, since both parts lists are direct members of the model.
        return std::make_shared<NamedComponents>(core_, document_, [lathe](DocumentData &d) {
            return lathe ? &d.machineModel.lathe.parts : &d.machineModel.mill.parts;
        });
    }

private:
    bool lathe_;
};

} // namespace

// --- the setups' machine elements

SetupAxisData &SimSetupAxis::axis() const {
    // A null lookup, from a vanished assembly or a shortened axis list, is reported as a gone
    // axis.
    auto *a = axis_(data());
    if (!a)
        gone("axis");
    return *a;
}

std::string SimSetupAxis::Name() {
    core_->enter("IMachineAxis.Name");
    return axis().name;
}

int32_t SimSetupAxis::AxisType() {
    core_->enter("IMachineAxis.AxisType");
    return axis().type;
}

double SimSetupAxis::Direction() {
    core_->enter("IMachineAxis.Direction");
    return axis().direction;
}

UnitAssemblyData &SimUnitAssembly::unit() const {
    auto *u = unit_(data());
    if (!u)
        gone("assembly");
    return *u;
}

Ref<korven::IMachineComponents> SimUnitAssembly::Components() {
    core_->enter("IUnitAssembly.Components");
    // The result of unit() is discarded. The call only makes a missing assembly fail here rather
    // than in the returned collection.
    unit();
    auto access = unit_;
    return std::make_shared<NamedComponents>(
        core_, document_, [access](DocumentData &d) -> std::vector<std::string> * {
            auto *u = access(d);
            return u ? &u->components : nullptr;
        });
}

Ref<korven::IMachineAxes> SimUnitAssembly::Axes() {
    core_->enter("IUnitAssembly.Axes");
    unit();
    // The axes share this assembly's lookup, so they follow the same unit.
    return std::make_shared<SetupAxes>(core_, document_, unit_);
}

double SimUnitAssembly::Position() {
    core_->enter("ISpindleAssembly.Position");
    return unit().position;
}

TurretData &SimTurret::turret() const {
    return at(data().machineModel.lathe.turrets, index_, "turret");
}

std::string SimTurret::Name() {
    core_->enter("ITurret.Name");
    return turret().name;
}

int32_t SimTurret::Number() {
    core_->enter("ITurret.Number");
    return turret().number;
}

int32_t SimTurret::TurretType() {
    core_->enter("ITurret.TurretType");
    return turret().type;
}

Ref<korven::IStations> SimTurret::Stations() {
    core_->enter("ITurret.Stations");
    turret();
    const std::size_t i = index_;
    return std::make_shared<SimStations>(
        core_, document_, [i](DocumentData &d) -> std::vector<StationData> * {
            auto &turrets = d.machineModel.lathe.turrets;
            return i < turrets.size() ? &turrets[i].stations : nullptr;
        });
}

Ref<korven::IUnitAssembly> SimTurret::Assembly() {
    core_->enter("ITurret.Assembly");
    turret();
    const std::size_t i = index_;
    return std::make_shared<SimUnitAssembly>(
        core_, document_, [i](DocumentData &d) -> UnitAssemblyData * {
            auto &turrets = d.machineModel.lathe.turrets;
            return i < turrets.size() ? &turrets[i].assembly : nullptr;
        });
}

namespace {

// The index is first checked against the setup's spindle orientations, which decide whether the
// spindle exists, and then against the model's spindles. modelFromJson pads the orientations to at
// least the model's count. So a spindle can exist without a model, but every model spindle has an
// orientation.
SpindleModelData &spindleModel(DocumentData &d, std::size_t index) {
    if (index >= d.latheSetup.wcs.spindles.size())
        gone("spindle");
    auto &model = d.machineModel.lathe.spindles;
    if (index >= model.size())
        raiseHostError(kErrHostFail, "The spindle has no machine model");
    return model[index];
}

} // namespace

std::string SimSpindle::Name() {
    core_->enter("ISpindle.Name");
    return spindleModel(data(), index_).name;
}

int32_t SimSpindle::SpindleType() {
    core_->enter("ISpindle.SpindleType");
    return spindleModel(data(), index_).type;
}

Ref<korven::ITurret> SimSpindle::Carrier() {
    core_->enter("ISpindle.Carrier");
    DocumentData &d = data();
    const int32_t carrier = spindleModel(d, index_).carrier;
    // carrier counts turrets from 1, so carrier 2 gives turret index 1, and 0 means no turret. It
    // is checked again here because the turret list may have changed since the document was read.
    if (carrier < 1 || carrier > static_cast<int32_t>(d.machineModel.lathe.turrets.size()))
        raiseHostError(kErrHostFail, "ISpindle.Carrier: no turret carries the spindle");
    return std::make_shared<SimTurret>(core_, document_, static_cast<std::size_t>(carrier - 1));
}

double SimSpindle::Position() {
    core_->enter("ISpindle.Position");
    return spindleModel(data(), index_).position;
}

Ref<korven::ISpindleAssembly> SimSpindle::Assembly() {
    core_->enter("ISpindle.Assembly");
    spindleModel(data(), index_);
    const std::size_t i = index_;
    return std::make_shared<SimUnitAssembly>(
        core_, document_, [i](DocumentData &d) -> UnitAssemblyData * {
            auto &spindles = d.machineModel.lathe.spindles;
            return i < spindles.size() ? &spindles[i].assembly : nullptr;
        });
}

Ref<korven::IStation> SimSpindle::Station() {
    core_->enter("ISpindle.Station");
    DocumentData &d = data();
    const SpindleModelData &s = spindleModel(d, index_);
    const auto &turrets = d.machineModel.lathe.turrets;
    // Both numbers count from 1: carrier 1 with station 3 selects turrets[0].stations[2].
    if (s.carrier < 1 || s.carrier > static_cast<int32_t>(turrets.size()) || s.station < 1 ||
        s.station > static_cast<int32_t>(turrets[s.carrier - 1].stations.size()))
        raiseHostError(kErrHostFail, "ISpindle.Station: the spindle sits on no station");
    const std::size_t t = static_cast<std::size_t>(s.carrier - 1);
    const std::size_t st = static_cast<std::size_t>(s.station - 1);
    // The station's lookup captures the turret and station positions, not the spindle. It
    // therefore keeps referring to that station even if the spindle's carrier or station changes
    // afterwards.
    return std::make_shared<SimStation>(core_, document_, [t, st](DocumentData &dd) {
        auto &list = dd.machineModel.lathe.turrets;
        return t < list.size() && st < list[t].stations.size() ? &list[t].stations[st] : nullptr;
    });
}

std::string SimSpindle::RotaryAxisName() {
    core_->enter("ISpindle.RotaryAxisName");
    return spindleModel(data(), index_).rotaryAxisName;
}

std::string SimLatheSetup::MST1() {
    core_->enter("ILatheSetup.MST1");
    return data().machineModel.lathe.mst1;
}

Ref<korven::ITurrets> SimLatheSetup::Turrets() {
    core_->enter("ILatheSetup.Turrets");
    data();
    return std::make_shared<SimTurrets>(core_, document_);
}

int32_t SimLatheSetup::TurretArrangement() {
    core_->enter("ILatheSetup.TurretArrangement");
    return data().machineModel.lathe.turretArrangement;
}

Ref<korven::ILatheSetupParts> SimLatheSetup::Parts() {
    core_->enter("ILatheSetup.Parts");
    data();
    return std::make_shared<SimSetupParts>(core_, document_, true);
}

Ref<korven::IStations> SimMillSetup::Stations() {
    core_->enter("IMillSetup.Stations");
    data();
    return std::make_shared<SimStations>(
        core_, document_, [](DocumentData &d) { return &d.machineModel.mill.stations; });
}

Ref<korven::IUnitAssembly> SimMillSetup::UnitAssembly() {
    core_->enter("IMillSetup.UnitAssembly");
    data();
    return std::make_shared<SimUnitAssembly>(
        core_, document_, [](DocumentData &d) { return &d.machineModel.mill.unitAssembly; });
}

Ref<korven::IMillSetupParts> SimMillSetup::Parts() {
    core_->enter("IMillSetup.Parts");
    data();
    return std::make_shared<SimSetupParts>(core_, document_, false);
}

} // namespace hostsim
