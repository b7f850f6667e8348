#pragma once
// One text of the custom-setting definitions in up to 16 languages (position k for the host's
// language code k, English at 0 and the fallback), or a post-information line list, or a group
// of settings with its parent.
#include <array>
#include <cstdint>
#include <string>

namespace olvek {

class clsLanguage {
public:
    // A code above 15 uses position 15, a negative one position 0.
    void setLangStr(int16_t LangId, const std::string &text);
    std::string LangStr(int16_t LangId) const;
    int16_t Group() const { return group_; }
    std::string GroupS() const { return "G" + std::to_string(group_); }
    void setGroup(int16_t value) { group_ = value; }
    int16_t Parent() const { return parent_; }
    std::string ParentS() const { return "G" + std::to_string(parent_); }
    void setParent(int16_t value) { parent_ = value; }
    // The text in the host's current language, English when that one is empty (also for a
    // language code outside the 16 positions, and while no host is connected).
    std::string CurLangStr() const;
    // The highest position that holds a text; 0 when none does.
    int16_t LangCountAv() const;
    // Fills the positions from the fields of S ("|"-separated), English first.
    void parse(std::string &S);

private:
    std::array<std::string, 16> texts_;
    int16_t group_ = 0;
    int16_t parent_ = 0;
};

} // namespace olvek
