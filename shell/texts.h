#pragma once
// The add-in's texts in four languages, addressed by text id, and the language they are read in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Form;
}

namespace olvek {

inline constexpr int32_t kTextIdCount = 2001;  // ids 0 to 2000
inline constexpr int kTextLanguageColumns = 6; // 1 German, 2 English, 3 French, 4 Italian

// Texts that several parts of the shell show.
inline constexpr int32_t kPopupCaptionText = 4; // the add-in's popup in the Add-Ins menu
inline constexpr int32_t kToolbarNameText = 8;  // the add-in's toolbar

// Row: text id; column: language. Rows without a text and the columns 0 and 5 stay empty. The
// cells view the compiled-in texts or the copies SetText keeps, so filling the table copies no
// text and the table itself needs no building or tearing down when the module loads or unloads.
extern std::array<std::array<std::string_view, kTextLanguageColumns>, kTextIdCount> gTextTable;
// The column GetText reads: 1 German, 2 English, 3 French, 4 Italian; 0 until first chosen.
extern int16_t gLanguage;

// Sets gLanguage from the host's user-interface language (a KrvLanguage code; any code but
// German, French and Italian gives English), then fills the table. A failure to read the language
// returns before either happens.
void SelectLanguage();
// Stores all four texts of every id, whatever the language.
void FillTextTable();
// Raises subscript out of range (9) for an id outside 0 to 2000.
void SetText(int32_t id, const std::string &german, const std::string &english,
             const std::string &french, const std::string &italian);
// The text of the id in the current language; empty for an id without text or while no language
// is chosen. Raises subscript out of range (9) for an id outside 0 to 2000.
std::string GetText(int32_t id);
// GetText(id) with its marks %1 and %2 filled in; a mark within a value stays as typed.
std::string Filled(int32_t id, const std::string &one, const std::string &two = {});

// Replaces the design-time captions of a form, of its captioned controls, of its tabs and of its
// combo box items by the texts whose ids their Tags hold. Never fails: whatever cannot be read or
// looked up stays as designed.
void TranslateForm(platform::Form &form);

// Empties the table and forgets the language, as before the first connection.
void ResetTexts();

} // namespace olvek
