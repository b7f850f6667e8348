#pragma once
// clsCustomTechCaptions: captions, hides and adds custom parameters on the host's technology pages
// from the caption file "USER\CaptionDef.ini" instead of from post definitions. A public class for
// clients; the add-in itself captions through clsCustomTechCaptionsPP.
#include "korven/events.h"
#include "korven/technology.h"

#include <cstdint>
#include <string>

namespace olvek {

class clsCustomTechCaptions : private korven::ITechnologyUtilityEvents,
                              private korven::ITechnologyEvents {
public:
    // Binds the technology utility of the active document.
    clsCustomTechCaptions();
    ~clsCustomTechCaptions() override;
    clsCustomTechCaptions(const clsCustomTechCaptions &) = delete;
    clsCustomTechCaptions &operator=(const clsCustomTechCaptions &) = delete;

    // Shows and captions the parameters startparam + 1 to startparam + number from the keys
    // IniEntry1, IniEntry2 ... of the chosen section; an uncaptioned one is hidden when the section
    // says so, else it gets Default and its number. Parameters the technology lacks are passed by.
    void SetCustomCaption(int16_t number, int16_t startparam, const std::string &IniEntry,
                          const std::string &Default);
    int16_t CaptionGetInt(const std::string &S, const std::string &Default);
    std::string CaptionGetString(const std::string &S, const std::string &Default);
    // Captions the technology being edited; without a caption file or a matching section it is
    // left as it stands.
    void DoCaption();
    // Choose the section of gCaptionIni for an operation or a tool technology; False when the
    // caption file is missing or no section fits.
    bool GetCaption(const std::string &techtype, const std::string &drilltype);
    bool GetCaptionTool(const std::string &techtype);
    // The "ChangeCaption" list of the chosen section.
    void SetStandardCaptions();
    // The last section name (in file order) that contains techtype; empty when none does.
    std::string IsInSection(const std::string &techtype);

private:
    void OnEdit(const korven::Ref<korven::ITechnology> &technology) override;
    void OnModify(int32_t number) override;
    // Points gCaptionIni at the caption file; False when there is none.
    bool openCaptionFile();
    // Selects the exact section, else the last one containing the text.
    bool chooseSection(const std::string &text);
    void AddCustomParameters();

    korven::EventBinding<korven::ITechnologyUtility, korven::ITechnologyUtilityEvents> TechUtil{
        this};
    korven::EventBinding<korven::ITechnology, korven::ITechnologyEvents> TechObj{this};
    std::string CustomCaptionPrefix;
    std::string CustomStrCaptionPrefix;
};

} // namespace olvek
