// The custom settings around each operation's NC output, their reset, and the technology types
// that the captions tell apart.
#include "custom_settings/custom_settings.h"

#include "custom_settings/definition_fields.h"
#include "custom_settings/own_parameter.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "korven/technology.h"
#include "platform/number_format.h"
#include "shell/public.h"
#include "shell/public_document.h"

#include <algorithm>
#include <vector>

namespace olvek {

namespace {

// Post values that live only while an operation is output.
constexpr int32_t kOutputOnlyCodes[] = {4412, 4413, 4910};
constexpr int32_t kStringFromCode = 4900;

struct OutputNotes {
    korven::Ref<korven::IOperation> operation;
    int32_t key = 0;
    korven::Ref<korven::ITechnology> technology;
    std::vector<NotedParameter> parameters;
    // The numbers given to the operation for its output, each once: what goes after it.
    std::vector<int32_t> given;
};

OutputNotes gOutputNotes;

int32_t operationKey(const korven::Ref<korven::IOperation> &operation) {
    return korven::valueOr(
        int32_t{0}, [&] { return Obj(korven::query<korven::IGraphicObject>(operation)).Key(); });
}

bool sameOperation(const korven::Ref<korven::IOperation> &a, int32_t keyOfA,
                   const korven::Ref<korven::IOperation> &b) {
    if (a == b)
        return true;
    return keyOfA != 0 && keyOfA == operationKey(b);
}

bool isCustomSettingProperty(const std::string &name) {
    return name.find(kCustomSettingPropertyPrefix) != std::string::npos;
}

int32_t propertyCode(const std::string &name) {
    const std::string last = name.size() > 4 ? name.substr(name.size() - 4) : name;
    return DefinitionValueInteger(last);
}

// The technology parameter type for a property's type and code; 0 for a property type that no
// custom setting is stored as.
int32_t parameterTypeOf(int32_t propertyType, int32_t code) {
    int32_t type = 0;
    switch (propertyType) {
    case korven::krvPropertyTypeLong:
        type = korven::krvTechnologyCodeInteger;
        break;
    case korven::krvPropertyTypeDouble:
        type = korven::krvTechnologyCodeReal;
        break;
    case korven::krvPropertyTypeString:
        type = korven::krvTechnologyCodeString;
        break;
    case korven::krvPropertyTypeBoolean:
        type = korven::krvTechnologyCodeOnOff;
        break;
    default:
        return 0;
    }
    return code >= kStringFromCode ? korven::krvTechnologyCodeString : type;
}

korven::Ref<korven::ITechnologyParameter> parameterOf(korven::ITechnology &technology,
                                                      int32_t number) {
    return technology.Item(korven::Variant(std::to_string(number)));
}

bool isOutputOnly(int32_t code) {
    for (int32_t c : kOutputOnlyCodes)
        if (c == code)
            return true;
    return false;
}

bool given(int32_t code) {
    const auto &numbers = gOutputNotes.given;
    return std::find(numbers.begin(), numbers.end(), code) != numbers.end();
}

bool noted(const std::vector<NotedParameter> &parameters, int32_t code) {
    return std::any_of(parameters.begin(), parameters.end(),
                       [&](const NotedParameter &n) { return n.number == code; });
}

// A number the output has given already holds the output's parameter, not the operation's.
void note(korven::ITechnology &technology, int32_t code) {
    if (isOutputOnly(code) || given(code) || noted(gOutputNotes.parameters, code))
        return;
    gOutputNotes.parameters.push_back(NoteParameter(Obj(parameterOf(technology, code)), code));
}

// Shows the custom parameters from 1 to count after first with prefix and their number.
void showCustomParameters(korven::ITechnology &technology, int32_t first, int32_t count,
                          const std::string &prefix) {
    for (int32_t n = 1; n <= count; ++n) {
        if (!technology.Exists(korven::Variant(first + n)))
            continue;
        auto p = parameterOf(technology, first + n);
        Obj(p).setHidden(false);
        p->setCaption(prefix + std::to_string(n));
    }
}

void removeExisting(korven::ITechnology &technology, int32_t from, int32_t to) {
    for (int32_t code = from; code <= to; ++code)
        if (technology.Exists(korven::Variant(code)))
            technology.Remove(code);
}

template <class Setup> void clearFields(Setup &setup, int32_t numbers) {
    for (int32_t n = 1; n <= numbers; ++n)
        setup.setMSS(n, 0);
    for (int32_t n = 1; n <= 10; ++n)
        setup.setMST(n, "");
}

void renameFirstMachineCover(korven::IMachineAssembly &assembly) {
    auto components = assembly.Components();
    const int32_t count = Obj(components).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto component = components->Item(i);
        if (Obj(component).Name().find("MachineCover") != std::string::npos) {
            component->setName("Machine");
            return;
        }
    }
}

// Calls f with each custom-setting property of the list in its order, with its name, code and
// parameter type; a property of a type that no setting is stored as is left out.
template <class F> void forEachStoredSetting(korven::IProperties &list, F &&f) {
    const int32_t count = list.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto property = list.Item(korven::Variant(i));
        const std::string name = Obj(property).Name();
        if (!isCustomSettingProperty(name))
            continue;
        const int32_t code = propertyCode(name);
        const int32_t type = parameterTypeOf(property->Type(), code);
        if (type != 0)
            f(*property, name, code, type);
    }
}

// A parameter that only the output gave goes; a refused removal is tried once more, asking
// first whether the refusal left the parameter there. known: the number is there for certain.
void removeOutputParameter(korven::EveryStep &steps, const korven::Ref<korven::ITechnology> &tech,
                           int32_t code, bool known) {
    const auto removeWhereThere = [&] {
        if (Obj(tech).Exists(korven::Variant(code)))
            tech->Remove(code);
    };
    try {
        if (known)
            Obj(tech).Remove(code);
        else
            removeWhereThere();
        return;
    } catch (const korven::HostError &) {
    }
    steps.run(removeWhereThere);
}

} // namespace

bool IsSubtypeTechnology(int32_t type) {
    return type == 173 || type == 18 || type == 152 || type == 317 || type == 310;
}

bool IsCustomOpTechnology(int32_t type) {
    return type == korven::krvTechTypeMillCustom || type == korven::krvTechTypeLatheCustom;
}

void AddCustomClParams(const korven::Ref<korven::IOperation> &operation) {
    // The notes belong to this operation from the start, so that a failure on the way leaves
    // the removal after the output no doubt about what the output gave.
    gOutputNotes = OutputNotes{operation, 0, {}, {}, {}};
    auto technology = Obj(operation).Technology();
    gOutputNotes.technology = technology;
    korven::Ref<korven::IProperties> list;
    GetMachineSetupAttributes(list);
    gOutputNotes.key = operationKey(operation);
    if (!list)
        return;
    forEachStoredSetting(*list, [&](korven::IProperty &property, const std::string &name,
                                    int32_t code, int32_t type) {
        korven::Ref<korven::ITechnologyParameter> parameter;
        if (Obj(technology).Exists(korven::Variant(code))) {
            note(*technology, code);
            parameter = parameterOf(*technology, code);
            if (Obj(parameter).ParameterType() != type) {
                technology->Remove(code);
                parameter = technology->Add(code, type, name);
            }
        } else {
            parameter = technology->Add(code, type, name);
        }
        if (!given(code))
            gOutputNotes.given.push_back(code);
        Obj(parameter).setValue(property.Value());
    });
}

void RemoveCustomClParams(const korven::Ref<korven::IOperation> &operation) {
    // What the output gave goes, and the post values that live for the output alone; the
    // operation's own parameters come back. A number the output never reached keeps the
    // operation's own parameter. Whatever fails on the way, the rest is still done.
    OutputNotes notes = std::move(gOutputNotes);
    gOutputNotes = {};
    korven::EveryStep steps;
    const bool ours = sameOperation(notes.operation, notes.key, operation);
    korven::Ref<korven::ITechnology> technology = ours ? notes.technology : nullptr;
    if (!technology)
        steps.run([&] { technology = Obj(operation).Technology(); });
    // A number the operation had a parameter of is left to the put-back, which keeps the
    // parameter where it can: nothing of the operation's is removed that might not come back.
    if (ours)
        for (int32_t code : notes.given)
            if (!noted(notes.parameters, code))
                removeOutputParameter(steps, technology, code, true);
    for (int32_t code : kOutputOnlyCodes)
        removeOutputParameter(steps, technology, code, false);
    if (ours && technology)
        for (const auto &n : notes.parameters)
            PutBackParameter(steps, *technology, n);
    steps.rethrowFirst();
}

void ResetCustomSettings(bool full) {
    const std::string numericPrefix = CustomParamCaptionPrefix();
    const std::string textPrefix = CustomTextParamCaptionPrefix();
    auto doc = ActiveDocument();
    auto operations = Obj(doc).Operations();
    for (const auto &operation : korven::items<korven::IOperation>(Obj(operations))) {
        auto technology = Obj(operation).Technology();
        auto &t = Obj(technology);
        if (IsCustomOpTechnology(t.TechnologyType())) {
            showCustomParameters(t, 630, 40, numericPrefix);
            showCustomParameters(t, 1799, 10, textPrefix);
        } else {
            showCustomParameters(t, 630, 10, numericPrefix);
        }
        if (full) {
            removeExisting(t, 4001, 4999);
        } else {
            removeExisting(t, 4444, 4498);
            removeExisting(t, 4950, 4997);
        }
    }
    korven::Ref<korven::IProperties> list;
    GetMachineSetupAttributes(list);
    if (list)
        for (int32_t i = list->Count(); i >= 1; --i)
            if (full || isCustomSettingProperty(Obj(list->Item(korven::Variant(i))).Name()))
                list->Remove(korven::Variant(i));
    auto tools = Obj(doc).Tools();
    const int32_t toolCount = Obj(tools).Count();
    for (int32_t i = 1; i <= toolCount; ++i) {
        auto technology = korven::query<korven::ITechnology>(tools->Item(korven::Variant(i)));
        showCustomParameters(Obj(technology), 1750, 10, numericPrefix);
    }
    if (!full)
        return;
    switch (Obj(doc).MachineSetupType()) {
    case korven::krvMachineSetupTypeMill: {
        auto setup = Obj(doc).MillMachineSetup();
        clearFields(Obj(setup), 10);
        renameFirstMachineCover(Obj(setup->MachineAssembly()));
        break;
    }
    case korven::krvMachineSetupTypeLathe: {
        auto setup = Obj(doc).LatheMachineSetup();
        clearFields(Obj(setup), 20);
        renameFirstMachineCover(Obj(setup->MachineAssembly()));
        break;
    }
    default:
        break;
    }
}

void ResetCustomOutputGlobals() {
    gOutputNotes = {};
}

} // namespace olvek
