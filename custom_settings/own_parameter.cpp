/*
 * Puts an operation's own technology parameter back at its number from a snapshot taken by
 * NoteParameter. PutBackParameter uses the noted type, or one derived from the value, and runs
 * restoreOnce up to twice. If both attempts raise, the last refusal is rethrown inside steps.run,
 * and the number is removed when the own value never went in.
 */
#include "custom_settings/own_parameter.h"

#include "korven/constants.h"

#include <exception>

namespace olvek {

namespace {

korven::Ref<korven::ITechnologyParameter> parameterOf(korven::ITechnology &technology,
                                                      int32_t number) {
    // The parameter is looked up by the number's decimal text.
    return technology.Item(korven::Variant(std::to_string(number)));
}

// Integer and Long both count as integer; any other type not listed, text included, counts as a
// string.
int32_t typeOfValue(const korven::Variant &value) {
    switch (value.type()) {
    case korven::Variant::Type::Integer:
    case korven::Variant::Type::Long:
        return korven::krvTechnologyCodeInteger;
    case korven::Variant::Type::Double:
        return korven::krvTechnologyCodeReal;
    case korven::Variant::Type::Boolean:
        return korven::krvTechnologyCodeOnOff;
    default:
        return korven::krvTechnologyCodeString;
    }
}

// One attempt: a parameter of the own type keeps its place and takes its value, hidden flag
// and caption again; one of another type makes way for it. valueWritten tells whether the
// number holds the own value.
void restoreOnce(korven::ITechnology &technology, const NotedParameter &n, int32_t type,
                 bool &valueWritten) {
    korven::Ref<korven::ITechnologyParameter> p;
    if (technology.Exists(korven::Variant(n.number))) {
        p = parameterOf(technology, n.number);
        if (Obj(p).ParameterType() != type) {
            valueWritten = false;
            technology.Remove(n.number);
            p = nullptr;
        }
    }
    // p is empty when the number was absent or held another type.
    const bool added = !p;
    if (added) {
        valueWritten = false;
        p = technology.Add(n.number, type, n.caption);
    }
    Obj(p).setValue(n.value);
    // Set only after setValue returns, so a throw there leaves it false.
    valueWritten = true;
    p->setHidden(n.hidden);
    // Add already gave a new parameter its caption.
    if (!added)
        p->setCaption(n.caption);
}

} // namespace

NotedParameter NoteParameter(korven::ITechnologyParameter &parameter, int32_t number) {
    NotedParameter n;
    n.number = number;
    n.type = parameter.ParameterType();
    n.caption = parameter.Caption();
    n.value = parameter.Value();
    n.hidden = parameter.Hidden();
    return n;
}

void PutBackParameter(korven::EveryStep &steps, korven::ITechnology &technology,
                      const NotedParameter &n) {
    const int32_t type = n.type != 0 ? n.type : typeOfValue(n.value);
    constexpr int kAttempts = 2;
    bool valueWritten = false;
    std::exception_ptr refused;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            // A second attempt starts from what the first left; for example, a parameter added
            // before setValue raised is then found and kept.
            restoreOnce(technology, n, type, valueWritten);
            return;
        } catch (const korven::HostError &) {
            refused = std::current_exception();
        }
    }
    // Reached only after both attempts raised, so refused holds the second refusal.
    steps.run([&] { std::rethrow_exception(refused); });
    if (!valueWritten)
        korven::resumeNext([&] { technology.Remove(n.number); });
}

} // namespace olvek
