/*
 * Builds and edits the parameter lists of technologies, converts values to each parameter's
 * declared type, and reads and writes parameters as JSON. SimTechnologyBase runs the collection
 * calls (Item, Exists, Add, Remove) on whatever TechnologyData a derived class exposes through
 * technology(). SimTechnologyParameter keeps only a number and name, not a reference, and finds
 * its parameter again on every call, so it sees later changes and raises once the parameter is
 * removed. SimTechnologyUtility makes standalone technologies from standardTechnology, raises
 * OnEdit and OnShutdown on its own sinks, and applies a host-side change through modify before
 * raising OnModify.
 */
#include "host_sim/technology.h"

#include "korven/constants.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

// Each known code forces the value through the matching Variant conversion, so a stored value
// always has the parameter's type, whatever type the caller passed in.
korven::Variant convertToParameterType(int32_t type, const korven::Variant &value) {
    switch (type) {
    case korven::krvTechnologyCodeInteger:
        return korven::Variant(value.clng());
    case korven::krvTechnologyCodeReal:
        return korven::Variant(value.cdbl());
    case korven::krvTechnologyCodeString:
        return korven::Variant(value.cstr());
    case korven::krvTechnologyCodeOnOff:
        return korven::Variant(value.cbool());
    default:
        return value;
    }
}

bool isToolTechnologyType(int32_t type) {
    // The upper bound is exclusive, so 1100 is not a tool type.
    return type >= 1000 && type < 1100;
}

TechnologyData standardTechnology(int32_t type) {
    TechnologyData t;
    t.type = type;
    // Each parameter starts at an empty string or 0.0, and then passes through the same conversion
    // as a later assignment, so an Integer parameter holds a whole number and an OnOff parameter
    // holds a Boolean from the start.
    auto add = [&](int32_t number, std::string caption, int32_t parameterType) {
        TechParameter p;
        p.number = number;
        p.caption = std::move(caption);
        p.type = parameterType;
        p.value = parameterType == korven::krvTechnologyCodeString ? korven::Variant(std::string())
                                                                   : korven::Variant(0.0);
        p.value = convertToParameterType(parameterType, p.value);
        t.parameters.push_back(std::move(p));
    };
    if (isToolTechnologyType(type)) {
        // A tool technology gets only these ten, numbered 1750 + n: n = 1 gives 1751 "CL1" and n =
        // 10 gives 1760 "CL10".
        for (int32_t n = 1; n <= 10; ++n)
            add(1750 + n, "CL" + std::to_string(n), korven::krvTechnologyCodeReal);
        return t;
    }
    // Insertion order sets the position that a numeric Item index uses, so Item(1) is "Variant"
    // and Item(5) is "CL1".
    add(211, "Variant", korven::krvTechnologyCodeInteger);
    add(214, "Pattern", korven::krvTechnologyCodeInteger);
    add(221, "Pocket Radius", korven::krvTechnologyCodeReal);
    add(korven::krvTechParamToolId, "Tool ID", korven::krvTechnologyCodeString);
    const bool custom =
        type == korven::krvTechTypeMillCustom || type == korven::krvTechTypeLatheCustom;
    // A custom type loops to 40 (631 to 670), and any other type loops to 10 (631 to 640).
    for (int32_t n = 1; n <= (custom ? 40 : 10); ++n)
        add(630 + n, "CL" + std::to_string(n), korven::krvTechnologyCodeReal);
    if (custom)
        for (int32_t n = 1; n <= 10; ++n)
            add(1799 + n, "CLText" + std::to_string(n), korven::krvTechnologyCodeString);
    return t;
}

const TechParameter *TechnologyData::item(const korven::Variant &index) const {
    // Text and numbers index differently: the text "211" looks up parameter number 211, while the
    // number 1 picks the first parameter in the list.
    if (index.isText()) {
        const std::string wanted = index.asText();
        double number = 0;
        if (korven::parseNumber(wanted, number)) {
            // A fraction, or a magnitude that int32_t cannot hold, finds nothing, so the cast
            // below never overflows.
            if (number != std::floor(number) || std::abs(number) > 2147483647.0)
                return nullptr;
            return find(static_cast<int32_t>(number));
        }
        // Captions are searched before names, so when a caption of one parameter equals the name
        // of another, the caption wins. Empty strings are skipped, so "" never matches.
        for (const auto &p : parameters)
            if (!p.shownCaption().empty() && p.shownCaption() == wanted)
                return &p;
        for (const auto &p : parameters)
            if (!p.name.empty() && p.name == wanted)
                return &p;
        return nullptr;
    }
    if (!index.isNumeric())
        return nullptr;
    const double position = index.asDouble();
    // Positions are 1-based: with 3 parameters, only 1, 2 and 3 are valid, and 0, 4 or 2.5 return
    // nullptr.
    if (position != std::floor(position) || position < 1 ||
        position > static_cast<double>(parameters.size()))
        return nullptr;
    return &parameters[static_cast<std::size_t>(position) - 1];
}

// --- SimTechnologyBase

TechParameter &SimTechnologyBase::parameter(int32_t number, const std::string &name) const {
    // A nonzero number identifies the parameter alone. Number 0 is shared by unnumbered
    // parameters, so the name has to match as well.
    for (auto &p : technology().parameters)
        if (p.number == number && (number != 0 || p.name == name))
            return p;
    raiseHostError(kErrHostFail,
                   "The technology parameter " + std::to_string(number) + " no longer exists");
}

korven::Ref<korven::ITechnologyParameter> SimTechnologyBase::Item(const korven::Variant &index) {
    techCore_->enter("ITechnology.Item", logText(index));
    const TechParameter *p = technology().item(index);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "ITechnology.Item: no parameter " + index.asText());
    // The handle is bound to this technology through shared_from_this, so it keeps the owner alive
    // and looks the parameter up again on every use.
    return std::make_shared<SimTechnologyParameter>(techCore_, shared_from_this(), *p);
}

bool SimTechnologyBase::Exists(const korven::Variant &number) {
    techCore_->enter("ITechnology.Exists", number);
    double n = 0;
    // The argument is read as text and parsed. Unparseable or fractional input returns false
    // instead of raising.
    if (!korven::parseNumber(number.asText(), n) || n != std::floor(n))
        return false;
    return technology().find(static_cast<int32_t>(n)) != nullptr;
}

int32_t SimTechnologyBase::Count() {
    techCore_->enter("ITechnology.Count");
    return static_cast<int32_t>(technology().parameters.size());
}

korven::Ref<korven::ITechnologyParameter>
SimTechnologyBase::Add(int32_t number, int32_t parameterType, const std::string &caption) {
    techCore_->enter("ITechnology.Add", number, parameterType, caption);
    TechnologyData &t = technology();
    // Numbers must be unique. A duplicate raises, so a lookup by number cannot be ambiguous.
    if (t.find(number))
        raiseHostError(kErrHostInvalidArg,
                       "ITechnology.Add: parameter " + std::to_string(number) + " exists");
    // Only the type codes from Integer to OnOff are accepted. An untyped parameter cannot be added
    // here.
    if (parameterType < korven::krvTechnologyCodeInteger ||
        parameterType > korven::krvTechnologyCodeOnOff)
        raiseHostError(kErrHostInvalidArg,
                       "ITechnology.Add: no parameter type " + std::to_string(parameterType));
    TechParameter p;
    p.number = number;
    p.caption = caption;
    p.type = parameterType;
    p.value = convertToParameterType(parameterType, parameterType == korven::krvTechnologyCodeString
                                                        ? korven::Variant(std::string())
                                                        : korven::Variant(0.0));
    t.parameters.push_back(std::move(p));
    // The returned handle refers to the new last element by its number, so it stays valid if later
    // Adds move the list.
    return std::make_shared<SimTechnologyParameter>(techCore_, shared_from_this(),
                                                    t.parameters.back());
}

void SimTechnologyBase::Remove(const korven::Variant &number) {
    techCore_->enter("ITechnology.Remove", logText(number));
    auto &list = technology().parameters;
    // A number, or its text, names the parameter's number; another text its name.
    double n = 0;
    const bool byNumber = number.isNumeric() || korven::parseNumber(number.asText(), n);
    // A number given as text is converted with asLong, the same as a numeric argument. A name
    // lookup uses 0, which is never compared.
    const int32_t wanted = byNumber ? number.asLong() : 0;
    auto it = std::find_if(list.begin(), list.end(), [&](const TechParameter &p) {
        return byNumber ? p.number == wanted : p.name == number.asText();
    });
    if (it == list.end())
        raiseHostError(kErrHostInvalidArg, "ITechnology.Remove: no parameter " + number.asText());
    // Only the first match is erased. Any handle to this parameter raises on its next use.
    list.erase(it);
}

uint64_t SimTechnologyBase::advise(korven::ITechnologyEvents *sink) {
    // The sinks belong to whatever modifySinks() the derived class returns, so advising through
    // different objects reaches the same set only if they return the same one.
    return modifySinks().advise(sink);
}

void SimTechnologyBase::unadvise(uint64_t cookie) {
    modifySinks().unadvise(cookie);
}

// --- SimTechnologyParameter

const TechParameter &SimTechnologyParameter::read() const {
    // A handle without an owner serves its fixed copy, so reads work even though writes are
    // refused.
    return owner_ ? owner_->parameter(number_, name_) : fixed_;
}

TechParameter &SimTechnologyParameter::write(const char *member) const {
    // Every setter passes through here, so a fixed parameter rejects each change with the member's
    // name in the message.
    if (!owner_)
        raiseHostError(kErrHostFail, std::string(member) + ": the parameter cannot be changed");
    return owner_->parameter(number_, name_);
}

std::string SimTechnologyParameter::Caption() {
    core_->enter("ITechnologyParameter.Caption");
    return read().shownCaption();
}

korven::Variant SimTechnologyParameter::Value() {
    core_->enter("ITechnologyParameter.Value");
    return read().value;
}

int32_t SimTechnologyParameter::Number() {
    core_->enter("ITechnologyParameter.Number");
    return read().number;
}

int32_t SimTechnologyParameter::ParameterType() {
    core_->enter("ITechnologyParameter.ParameterType");
    return read().type;
}

void SimTechnologyParameter::setValue(const korven::Variant &value) {
    core_->enterPut("ITechnologyParameter.Value", value);
    TechParameter &p = write("ITechnologyParameter.Value");
    // The new value is converted to the parameter's existing type. The type itself is never
    // changed by a write.
    p.value = convertToParameterType(p.type, value);
}

void SimTechnologyParameter::setCaption(const std::string &value) {
    core_->enterPut("ITechnologyParameter.Caption", value);
    TechParameter &p = write("ITechnologyParameter.Caption");
    p.caption = value;
}

bool SimTechnologyParameter::Hidden() {
    core_->enter("ITechnologyParameter.Hidden");
    return read().hidden;
}

void SimTechnologyParameter::setHidden(bool value) {
    core_->enterPut("ITechnologyParameter.Hidden", value);
    write("ITechnologyParameter.Hidden").hidden = value;
}

void SimTechnologyParameter::setMode(int32_t value) {
    core_->enterPut("ITechnologyParameter.Mode", value);
    write("ITechnologyParameter.Mode").mode = value;
}

// --- SimTechnologyUtility

namespace {

// A technology of its own, as DefaultTechnology makes one.
class SimDefaultTechnology : public SimTechnologyBase {
public:
    SimDefaultTechnology(std::shared_ptr<HostCore> core, TechnologyData data)
        : SimTechnologyBase(std::move(core)), data_(std::move(data)) {}
    // Returns the type the data was created with. Adding or removing parameters does not change
    // it.
    int32_t TechnologyType() override {
        techCore_->enter("ITechnology.TechnologyType");
        return data_.type;
    }
    // technology() is const but must hand out a writable reference, which is why data_ is mutable.
    TechnologyData &technology() const override { return data_; }
    korven::EventSinks<korven::ITechnologyEvents> &modifySinks() override { return sinks_; }

private:
    // The parameters live inside this object, so they last exactly as long as the object and its
    // handles.
    mutable TechnologyData data_;
    // Events for this technology go to these sinks only. They are not part of the utility's
    // per-name map.
    korven::EventSinks<korven::ITechnologyEvents> sinks_;
};

} // namespace

korven::Ref<korven::ITechnology> SimTechnologyUtility::DefaultTechnology(int32_t type,
                                                                         int32_t unit) {
    // The unit is logged but does not change the parameters that are built.
    core_->enter("ITechnologyUtility.DefaultTechnology", type, unit);
    return std::make_shared<SimDefaultTechnology>(core_, standardTechnology(type));
}

korven::Ref<korven::ITechnology> makeOwnTechnology(std::shared_ptr<HostCore> core,
                                                   TechnologyData data) {
    return std::make_shared<SimDefaultTechnology>(std::move(core), std::move(data));
}

bool SimTechnologyUtility::IsToolType(int32_t type) {
    core_->enter("ITechnologyUtility.IsToolType", type);
    return isToolTechnologyType(type);
}

uint64_t SimTechnologyUtility::advise(korven::ITechnologyUtilityEvents *sink) {
    return sinks_.advise(sink);
}

void SimTechnologyUtility::unadvise(uint64_t cookie) {
    sinks_.unadvise(cookie);
}

korven::EventSinks<korven::ITechnologyEvents> &
SimTechnologyUtility::modifySinks(const std::string &technology) {
    // operator[] creates an empty sink set the first time a name is used, so every name always has
    // one to return.
    return modifySinks_[technology];
}

void SimTechnologyUtility::edit(const korven::Ref<korven::ITechnology> &technology) {
    core_->raise(sinks_, "ITechnologyUtilityEvents.OnEdit", [&](auto &s) { s.OnEdit(technology); });
}

void SimTechnologyUtility::modify(const korven::Ref<korven::ITechnology> &technology,
                                  int32_t number, const korven::Variant &value) {
    // Only technologies built on SimTechnologyBase can be changed this way. Anything else raises
    // instead of being skipped.
    auto base = std::dynamic_pointer_cast<SimTechnologyBase>(technology);
    if (!base)
        raiseHostError(kErrHostInvalidArg, "Not a technology of this host");
    // The lookup passes no name, so number 0 matches only a parameter whose name is empty.
    TechParameter &p = base->parameter(number);
    // The value is stored before OnModify is raised, so a sink that reads the parameter during the
    // event sees the new value.
    p.value = convertToParameterType(p.type, value);
    core_->raise(base->modifySinks(), "ITechnologyEvents.OnModify(" + std::to_string(number) + ")",
                 [&](auto &s) { s.OnModify(number); });
}

void SimTechnologyUtility::shutdown() {
    core_->raise(sinks_, "ITechnologyUtilityEvents.OnShutdown", [](auto &s) { s.OnShutdown(); });
}

} // namespace hostsim

namespace hostsim {

TechParameter parameterFromJson(const Json &j, const std::string &at, bool requireNumber) {
    if (!j.is_object())
        raiseHostError(kErrHostInvalidArg, "Invalid document: " + at + " is not an object");
    // When requireNumber is false, a missing number gives 0, the unnumbered case that parameter()
    // handles by name.
    if (!j.contains("number") && requireNumber)
        raiseHostError(kErrHostInvalidArg, "Invalid document: " + at + " has no number");
    if (j.contains("number") && !j.at("number").is_number_integer())
        raiseHostError(kErrHostInvalidArg,
                       "Invalid document: " + at + ".number is not a whole number");
    // A missing key gives an empty string, while a key that is present but not a string raises.
    auto text = [&](const char *name) {
        if (!j.contains(name))
            return std::string();
        if (!j.at(name).is_string())
            raiseHostError(kErrHostInvalidArg,
                           "Invalid document: " + at + "." + name + " is not a text");
        return j.at(name).get<std::string>();
    };
    TechParameter p(j.contains("number") ? j.at("number").get<int32_t>() : 0, text("name"));
    p.caption = text("caption");
    if (j.contains("type")) {
        // The range check starts at 0, so a type of 0 is read as given and the value is then kept
        // without conversion.
        if (!j.at("type").is_number_integer() || j.at("type").get<int32_t>() < 0 ||
            j.at("type").get<int32_t>() > korven::krvTechnologyCodeOnOff)
            raiseHostError(kErrHostInvalidArg,
                           "Invalid document: " + at + ".type is not a parameter type 1 to 4");
        p.type = j.at("type").get<int32_t>();
    }
    if (j.contains("hidden")) {
        if (!j.at("hidden").is_boolean())
            raiseHostError(kErrHostInvalidArg,
                           "Invalid document: " + at + ".hidden is not true or false");
        p.hidden = j.at("hidden").get<bool>();
    }
    if (j.contains("value"))
        p.value = valueFromJson(j.at("value"), at + ".value");
    // Conversion runs only after type and value have both been read, so the order of keys in the
    // object does not affect the result.
    korven::resumeNext([&] { p.value = convertToParameterType(p.type, p.value); });
    return p;
}

Json parameterToJson(const TechParameter &p) {
    // Number, name and value are always written. Caption, type and hidden are written only when
    // they are non-empty, nonzero or true.
    Json j = Json{{"number", p.number}, {"name", p.name}};
    if (!p.caption.empty())
        j["caption"] = p.caption;
    if (p.type)
        j["type"] = p.type;
    j["value"] = valueToJson(p.value);
    if (p.hidden)
        j["hidden"] = true;
    return j;
}

} // namespace hostsim
