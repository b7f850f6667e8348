#pragma once
// Whole runs of command 19: the parts they are made on, and a run made to fail at each host call
// in turn.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "korven/solids.h"
#include "tests/support/lathe_machine.h"
#include "turning/mod_tf_lathe_turning_profile.h"
#include "turning/turning.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace turntest {

// The grooved shaft X -100 to 0, radius 20, with a groove to radius 15; a tube X -80 to 0,
// diameter 40 bored to 20, whose bar gets a centre hole; the shaft with a forging's outline drawn
// on the layer "Stock"; a solid shaft on the axis, or beside it.
enum class Part { Shaft, Tube, Forging, Solid, SolidBesideTheAxis };

// Answers the pick and every message with OK, whatever it says: which ones come depends on where
// a failure falls.
class AnyMessage : public support::ScriptedUiDriver {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        shown.push_back(request.prompt);
        return platform::vbOK;
    }
    bool saidItFailed() const {
        return std::any_of(shown.begin(), shown.end(), [](const std::string &text) {
            return text.rfind("Turning feature recognition failed: ", 0) == 0;
        });
    }
    std::vector<std::string> shown;
};

class WholeRunTest : public TurningTest {
protected:
    // The lathe with the user's own bar, placement and part length (none of which the default
    // stock would give), the planes a centre hole goes on, and no layer "Stock" nor set "Temp"
    // yet; nothing drawn.
    void layLathe(int16_t orientation, bool machineModel = true) {
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {orientation, 2};
        b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        b.data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        auto &stock = b.data.latheSetup.stock;
        stock.machineName = "Lathe 200";
        stock.type = korven::krvLatheStockTypeBar;
        stock.diameter = 60;
        stock.length = 200;
        stock.zOffset = 3;
        stock.assemblyPosition = -7;
        b.data.latheSetup.wcs.partLength = 150;
        b.data.machineModel.lathe.spindles[0].position = 12;
        if (!machineModel)
            b.data.machineModel.lathe.spindles.clear();
    }
    // That lathe with a part drawn; the part to pick.
    int32_t openLathe(Part part, int16_t orientation, bool machineModel = true) {
        using hostsim::Xyz;
        layLathe(orientation, machineModel);
        const std::vector<Xyz> shaft = {{-100, 0, 0}, {-100, 20, 0}, {-40, 20, 0}, {-40, 15, 0},
                                        {-30, 15, 0}, {-30, 20, 0},  {0, 20, 0},   {0, 0, 0}};
        int32_t pick = 0;
        switch (part) {
        case Part::Shaft:
            pick = b.chain("Shaft", hostsim::polygon(shaft));
            break;
        case Part::Tube:
            pick = b.chain("Tube",
                           hostsim::polygon({{-80, 10, 0}, {-80, 20, 0}, {0, 20, 0}, {0, 10, 0}}));
            break;
        case Part::Forging:
            pick = b.chain("Shaft", hostsim::polygon(shaft));
            b.data.addLayer("Stock");
            for (const auto &e :
                 hostsim::polygon({{2, 0, 0}, {2, 22, 0}, {-102, 22, 0}, {-102, 0, 0}})) {
                b.data.addGraphic(korven::krvGraphicTypeSegment);
                b.data.graphics.back().chain = {e};
                b.data.graphics.back().layer = b.data.layerNamed("Stock");
            }
            break;
        case Part::Solid:
        case Part::SolidBesideTheAxis: {
            const char *onTheAxis =
                R"({"cylinder": {"base": [-130, 0, 0], "axis": [1, 0, 0], "radius": 20,
                                 "height": 130}})";
            const char *besideTheAxis =
                R"({"cylinder": {"base": [200, 40, 0], "axis": [1, 0, 0], "radius": 20,
                                 "height": 130}})";
            int32_t keys = b.data.lastKey;
            auto solid = hostsim::solidFromJson(
                hostsim::Json::parse(part == Part::Solid ? onTheAxis : besideTheAxis), "s", keys,
                "");
            b.data.lastKey = std::max(b.data.lastKey, keys);
            pick = b.data.addSolid("Shaft", std::move(solid));
            break;
        }
        }
        open();
        return pick;
    }

    // Takes the place of the scripted person.
    std::shared_ptr<AnyMessage> answerAnything() {
        auto person = std::make_shared<AnyMessage>();
        ui = person;
        platform::setUiDriver(ui);
        return person;
    }
    // The host members called since the calls were last cleared, in order.
    std::vector<std::string> membersCalled() {
        std::vector<std::string> members;
        for (const std::string &call : host->core().calls()) {
            const std::string member = call.substr(0, call.find_first_of("( "));
            if (member.size() > 1 && member[0] == 'I' && member.find('.') != std::string::npos)
                members.push_back(member);
        }
        return members;
    }

    // A solid of the document format, its keys after the document's.
    hostsim::SolidData solid(const std::string &json) {
        int32_t keys = b.data.lastKey;
        auto made = hostsim::solidFromJson(hostsim::Json::parse(json), "s", keys, "");
        b.data.lastKey = std::max(b.data.lastKey, keys);
        return made;
    }
    static std::string shaft(double radius, double from = -130, double length = 130) {
        return R"({"cylinder": {"base": [)" + std::to_string(from) +
               R"(, 0, 0], "axis": [1, 0, 0], "radius": )" + std::to_string(radius) +
               R"(, "height": )" + std::to_string(length) + "}}";
    }
    // The document as it now is, read back as the user would after saving it and editing it.
    void reopen(const std::function<void(hostsim::DocumentData &)> &edit) {
        b.data = doc->data();
        edit(b.data);
        open();
    }
    // Runs the command on the object; what it said.
    std::vector<std::string> run(int32_t pick) {
        auto person = answerAnything();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        EXPECT_FALSE(person->saidItFailed()) << (person->shown.empty() ? "" : person->shown.back());
        return person->shown;
    }
    // Where the document's first solid lies along the axis.
    std::pair<double, double> firstSolidStretch() {
        korven::Ref<korven::IGeoPoint> low, high;
        korven::query<korven::ISolid>(host->ActiveDocument()->Solids()->Item(korven::Variant(1)))
            ->Body()
            ->GetBoundingBox(olvek::DocumentFrame(), low, high);
        return {low->X(), high->X()};
    }
    static bool told(const std::vector<std::string> &shown, const std::string &start) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const std::string &text) { return text.rfind(start, 0) == 0; });
    }

    struct FailedCalls {
        int runs = 0;
        int failed = 0;
    };
    // For each host member the command called after the pick (each member's first call, and
    // every fifth call besides) a fresh host: prepare opens the document and gives the part to
    // pick, that call fails and the command runs. judge gets the document and its undo steps as
    // they were before each run that says it failed. The calls before the pick only look, and
    // their errors go to the command's caller; a pick that fails is a cancelled one.
    FailedCalls
    failEachCall(const std::vector<std::string> &members, const std::function<int32_t()> &prepare,
                 const std::function<void(const hostsim::DocumentData &, std::size_t)> &judge) {
        FailedCalls out;
        const auto picked = std::find(members.begin(), members.end(), "IDocument.Pick");
        EXPECT_NE(picked, members.end());
        if (picked == members.end())
            return out;
        for (auto k = static_cast<std::size_t>(picked - members.begin()) + 1; k < members.size();
             ++k) {
            const int earlier = static_cast<int>(std::count(
                members.begin(), members.begin() + static_cast<std::ptrdiff_t>(k), members[k]));
            if (earlier > 0 && k % 5 != 0)
                continue;
            ++out.runs;
            SetUp();
            auto person = answerAnything();
            const int32_t pick = prepare();
            const auto before = doc->data();
            const std::size_t undoSteps = doc->undoSteps();
            host->core().failOn(members[k], hostsim::kErrHostFail, "", earlier, 1);
            ui->expectPick(pick);
            olvek::TurningFeatureCommand();
            host->core().clearFailures();
            if (person->saidItFailed()) {
                ++out.failed;
                SCOPED_TRACE("call " + std::to_string(k) + ": " + members[k]);
                judge(before, undoSteps);
            }
            TearDown();
            if (HasFailure())
                break;
        }
        return out;
    }
};

} // namespace turntest
