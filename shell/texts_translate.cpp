#include "korven/host_error.h"
#include "korven/variant.h"
#include "platform/number_format.h"
#include "platform/ui/form.h"
#include "shell/texts.h"

#include <cstring>

namespace olvek {

namespace {

// The language's Val of the Tag taken as a 32-bit id: a Tag that does not start with a number is
// 0; one beyond the range of ids overflows, which the caller ignores.
int32_t captionId(const std::string &tag) {
    return korven::roundToLong(platform::parseFixedReal(tag));
}

// A Tag that is a number as a whole; anything else raises type mismatch.
double listBaseId(const std::string &tag) {
    double base = 0;
    if (!korven::parseNumber(tag, base))
        korven::raiseError(korven::kErrTypeMismatch);
    return base;
}

bool listTagSet(const std::string &tag) {
    return !tag.empty() && tag != "0";
}

template <class C> void translateCaption(platform::Control &control) {
    auto *captioned = dynamic_cast<C *>(&control);
    if (!captioned)
        return;
    int32_t id = captionId(control.Tag());
    if (id == 0)
        return;
    std::string text = GetText(id);
    if (!text.empty())
        captioned->setCaption(text);
}

// A list whose Tag holds the id of its first entry's text: entry i takes the text of that id plus
// i; an entry without text stays as designed.
template <class SetText>
void translateList(const std::string &tag, int32_t count, const SetText &setText) {
    if (!listTagSet(tag))
        return;
    const double base = listBaseId(tag);
    for (int32_t i = 0; i < count; ++i) {
        korven::resumeNext([&] {
            const int32_t id = korven::roundToLong(base + i);
            if (id == 0)
                return;
            const std::string text = GetText(id);
            if (!text.empty())
                setText(i, text);
        });
    }
}

void translateTabs(platform::SSTab &tabs) {
    translateList(tabs.Tag(), tabs.Tabs(), [&](int32_t i, const std::string &text) {
        tabs.setTabCaption(static_cast<int16_t>(i), text);
    });
}

void translateItems(platform::ComboBox &combo) {
    translateList(combo.Tag(), combo.ListCount(),
                  [&](int32_t i, const std::string &text) { combo.setList(i, text); });
}

void translateControl(platform::Control &control) {
    const char *type = control.TypeName();
    auto is = [type](const char *name) { return std::strcmp(type, name) == 0; };
    if (is("Frame"))
        translateCaption<platform::Frame>(control);
    else if (is("CommandButton"))
        translateCaption<platform::CommandButton>(control);
    else if (is("Label"))
        translateCaption<platform::Label>(control);
    else if (is("CheckBox"))
        translateCaption<platform::CheckBox>(control);
    else if (is("OptionButton"))
        translateCaption<platform::OptionButton>(control);
    else if (is("SSTab")) {
        if (auto *tabs = dynamic_cast<platform::SSTab *>(&control))
            translateTabs(*tabs);
    } else if (is("ComboBox")) {
        if (auto *combo = dynamic_cast<platform::ComboBox *>(&control))
            translateItems(*combo);
    }
}

} // namespace

void TranslateForm(platform::Form &form) {
    korven::resumeNext([&] {
        int32_t id = captionId(form.Tag());
        if (id == 0)
            return;
        std::string text = GetText(id);
        if (!text.empty())
            form.setCaption(text);
    });
    // A copy: nothing here adds or removes controls, but the list belongs to the form.
    std::vector<platform::Control *> controls = form.Controls();
    for (platform::Control *control : controls)
        korven::resumeNext([&] { translateControl(*control); });
}

} // namespace olvek
