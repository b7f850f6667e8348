// The definition blocks a post processor carries: choosing the file, compiling a source post,
// extracting the blocks and dispatching them by key into the five collections.
#include "custom_settings/custom_settings.h"
#include "custom_settings/definition_fields.h"
#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/machine_setup.h"
#include "korven/nc_settings.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/texts.h"

#include <optional>
#include <string_view>

namespace olvek {

std::shared_ptr<CustomSettingCollection> gCustomSettings;
std::shared_ptr<LanguageCollection> gCustomLanguages;
std::shared_ptr<LanguageCollection> gCustomGroups;
std::shared_ptr<OpListCollection> gOpLists;
std::shared_ptr<OpSetCollection> gOpSets;

namespace {

// The longest block text; a longer one is dropped without a message.
constexpr std::size_t kMaxBlockLength = 298;
constexpr const char *kCaptionDefExt = "CaptionDefExt.ini";

// A file saved as UTF-8 with this mark at its start is read as UTF-8; any other file is ANSI.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Post files of these machine families carry no definitions.
constexpr const char *kNoDefinitionFamilies[] = {"K11MSP", "K12MSP", "K13MSP",
                                                 "K14MSP", "K15MSP", "K16MSP"};

template <class C> void ensure(std::shared_ptr<C> &collection) {
    if (!collection)
        collection = std::make_shared<C>();
}

// A block's bytes as text: UTF-8 taken as it stands, a byte that is no valid UTF-8 shown as '?'.
std::string utf8Text(const std::string &bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        uint32_t cp = 0;
        at += platform::nextCodePoint(bytes, at, cp);
        if (cp == platform::kNoCodePoint)
            text += '?';
        else
            platform::appendCodePoint(text, cp);
    }
    return text;
}

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool usableDefinitions() {
    return gCustomLanguages->Count() > 0 &&
           ((gCustomGroups->Count() > 0 && gCustomSettings->Count() > 0) || gOpSets->Count() > 0);
}

// The number behind a key's prefix, or nothing when it does not fit a 16-bit integer.
std::optional<int16_t> keyNumber(const std::string &text) {
    try {
        return korven::roundToInteger(platform::parseFixedReal(text));
    } catch (const korven::HostError &) {
        return std::nullopt;
    }
}

// The number of an "MS" key: up to its first "_" from the fourth character, else all after the
// third; nothing when the key has no such text.
std::optional<int16_t> machineSetupNumber(const std::string &key) {
    const std::size_t underscore = key.find('_');
    std::string text;
    if (underscore == std::string::npos) {
        if (key.size() <= 3)
            return std::nullopt;
        text = key.substr(3);
    } else {
        if (underscore <= 3)
            return std::nullopt;
        text = key.substr(3, underscore - 3);
    }
    return keyNumber(text);
}

void doubleDefined(const std::string &key) {
    platform::MsgBox("Double defined: " + key);
}

bool parseTextBlock(const std::string &key, const std::string &entryKey, std::string &rest) {
    if (gCustomLanguages->Contains(entryKey)) {
        doubleDefined(key);
        return true;
    }
    auto text = std::make_shared<clsLanguage>();
    text->parse(rest);
    gCustomLanguages->Add(text, entryKey);
    return true;
}

bool parseGroupBlock(const std::string &key, int16_t number, std::string &rest) {
    const std::string parentField = SplitFirst(rest, "|");
    const std::string entryKey = "G" + std::to_string(number);
    if (gCustomGroups->Contains(entryKey)) {
        doubleDefined(key);
        return true;
    }
    const double parent = platform::parseFixedReal(parentField);
    const std::optional<int16_t> parentNumber = keyNumber(parentField);
    if (parent < 0 || !parentNumber)
        return true;
    auto group = std::make_shared<clsLanguage>();
    group->parse(rest);
    group->setParent(*parentNumber);
    group->setGroup(number);
    gCustomGroups->Add(group, entryKey);
    return true;
}

void parseSettingBlock(const std::string &key, std::string &rest) {
    if (gCustomSettings->Contains(key)) {
        doubleDefined(key);
        return;
    }
    auto setting = std::make_shared<clsCustomSetting>();
    setting->setCustType(key);
    // A setting its line refuses is left out, also for a CL code: stored values are kept by the
    // settings that exist, so a half-defined one would lose the user's value.
    if (setting->parse(rest))
        gCustomSettings->Add(setting, key);
}

} // namespace

void NewCustomSettingCollections() {
    gCustomSettings = std::make_shared<CustomSettingCollection>();
    gCustomLanguages = std::make_shared<LanguageCollection>();
    gCustomGroups = std::make_shared<LanguageCollection>();
    gOpLists = std::make_shared<OpListCollection>();
    gOpSets = std::make_shared<OpSetCollection>();
}

bool ParseDefinitionBlock(std::string &block) {
    if (block.empty())
        return false;
    const std::string key = TrimBlanks(SplitFirst(block, "|"));
    if (key.empty())
        return false;
    std::string &rest = block;
    ensure(gCustomSettings);
    ensure(gCustomLanguages);
    ensure(gCustomGroups);
    ensure(gOpLists);
    ensure(gOpSets);

    if (key.starts_with("PostVersion")) {
        const auto number = keyNumber(key.substr(11));
        if (!number || *number < 0)
            return false;
        return parseTextBlock(key, "P" + std::to_string(*number), rest);
    }
    if (key.starts_with("Lang")) {
        const auto number = keyNumber(key.substr(4));
        if (!number || *number < 1)
            return false;
        return parseTextBlock(key, "L" + std::to_string(*number), rest);
    }
    if (key.starts_with("OPLIST")) {
        const std::string name = UpperText(SplitFirst(rest, "|"));
        const std::string list = SplitFirst(rest, "|");
        if (gOpLists->Contains(name)) {
            doubleDefined(key);
            return false;
        }
        gOpLists->Add(list, name);
        return true;
    }
    if (key.starts_with("Group")) {
        const auto number = keyNumber(key.substr(5));
        if (!number || *number < 1)
            return false;
        return parseGroupBlock(key, *number, rest);
    }
    if (key.starts_with("MS") || key.starts_with("FT")) {
        const bool ms = key.starts_with("MS");
        const auto number = ms ? machineSetupNumber(key) : keyNumber(key.substr(2));
        if (!number || *number < 1 || *number > (ms ? 20 : 19)) {
            platform::MsgBox("Setting: " + key + "- index out of range");
            return false;
        }
        parseSettingBlock(key, rest);
        return true;
    }
    if (key.starts_with("CL")) {
        const auto number = keyNumber(key.substr(2));
        if (!number || *number < 4444 || *number > 4997) {
            platform::MsgBox("Setting: " + key + "- Clcode out of range");
            return true;
        }
        parseSettingBlock(key, rest);
        return true;
    }
    if (key.starts_with("OPSET")) {
        auto opSet = std::make_shared<clsCustomSettingOp>();
        if (opSet->parse(rest))
            gOpSets->Add(opSet);
        return true;
    }
    return false;
}

bool ScanDefinitionFile(const std::string &path) {
    std::optional<std::string> read = platform::readBinaryFile(path);
    if (!read)
        korven::raiseError(korven::kErrFileNotFound, korven::kRuntimeSource,
                           "File not found: " + path);
    std::string bytes = std::move(*read);
    const bool utf8 = bytes.starts_with(kUtf8Mark);
    if (utf8)
        bytes.erase(0, kUtf8Mark.size());
    ensure(gCustomSettings);
    ensure(gCustomLanguages);
    ensure(gCustomGroups);
    ensure(gOpLists);
    ensure(gOpSets);
    for (const char *family : kNoDefinitionFamilies)
        if (path.find(family) != std::string::npos)
            return false;

    const std::size_t L = bytes.size();
    // Positions count from 1 as in the file; at(j) is the byte at position j.
    auto at = [&](std::size_t j) -> char & { return bytes[j - 1]; };
    auto plus = [&](std::size_t j) { return j >= 1 && j <= L && at(j) == '+'; };

    if (path.ends_with("asc")) {
        // A "++" inside a "##" comment neither opens nor closes a block.
        bool comment = false;
        for (std::size_t j = 1; j + 1 <= L; ++j) {
            if (at(j) == '#' && at(j + 1) == '#')
                comment = true;
            if (at(j) == '\r')
                comment = false;
            if (comment)
                at(j) = '#';
        }
    }

    bool collecting = false;
    std::string text;
    // The block's length in characters: in a UTF-8 file a character may take several bytes.
    std::size_t characters = 0;
    // Up to L - 1, so that a closing pair made by the file's last two bytes is seen.
    for (std::size_t j = 2; j + 1 <= L; ++j) {
        if (plus(j - 1) && plus(j)) {
            text.clear();
            characters = 0;
            collecting = true;
            ++j;
        }
        if (collecting && plus(j) && plus(j + 1)) {
            collecting = false;
            std::string block = utf8 ? utf8Text(text) : platform::ansiToUtf8(text);
            // A refused block leaves its closing pair to open the next one.
            if (ParseDefinitionBlock(block))
                ++j;
        }
        if (collecting) {
            const bool continuation = utf8 && isContinuationByte(at(j));
            if (!continuation && characters == kMaxBlockLength) {
                collecting = false;
                text.clear();
            } else {
                text += at(j);
                characters += continuation ? 0 : 1;
            }
        }
    }
    return usableDefinitions();
}

std::string CompilePostFile(const std::string &postName, const std::string &hostFolder,
                            const std::string &postFolder) {
    const std::string source = postFolder + postName;
    // Only the name's file part: the compiled post goes into the data folder whatever folders
    // the NC settings name.
    std::string name = postName.substr(
        postName.find_last_of("\\/") == std::string::npos ? 0 : postName.find_last_of("\\/") + 1);
    const std::string target = hostFolder + name.substr(0, name.size() - 3) + "pst";
    // The compiler puts the new file in the old one's place: a compile that fails or dies keeps
    // the post compiled last.
    try {
        auto compiler = korven::createObject<korven::IPostCompiler>(korven::kClassPostCompiler);
        compiler->Compile(source, target);
        return target;
    } catch (const korven::HostError &) {
        platform::MsgBox(GetText(1550));
        return source;
    }
}

bool LoadCustomSettingDefinitions(std::string &postName, std::string *missingPost) {
    postName.clear();
    if (missingPost)
        missingPost->clear();
    auto document = gHostApp ? gHostApp->ActiveDocument() : nullptr;
    if (!document)
        return false;
    korven::Ref<korven::INcSettingsList> list;
    switch (document->MachineSetupType()) {
    case korven::krvMachineSetupTypeMill:
        list = document->MillMachineSetup()->NcSettingsList();
        break;
    case korven::krvMachineSetupTypeLathe:
        list = document->LatheMachineSetup()->NcSettingsList();
        break;
    case korven::krvMachineSetupTypeOther:
        list = document->OtherMachineSetup()->NcSettingsList();
        break;
    default:
        break;
    }
    const std::string hostFolder = AddBackslash(gHostApp->Path());
    bool result = false;
    if (list && list->Count() > 0) {
        std::vector<std::string> names = list->Item(1)->PostFiles();
        for (int32_t i = list->Count(); i >= 1; --i) {
            auto entry = list->Item(i);
            if (entry->Active())
                names = entry->PostFiles();
        }
        const std::string name = names.empty() ? std::string() : names[0];
        const std::string postFolder =
            AddBackslash(gHostApp->Configuration()->FileDir(korven::krvFileTypePostProcessor));
        std::string path = postFolder + name;
        if (!name.empty() && FileExists(path)) {
            postName = name;
            std::string tail = name.size() >= 3 ? name.substr(name.size() - 3) : name;
            if (UpperText(tail) == "ASC")
                path = CompilePostFile(name, hostFolder, postFolder);
            result = ScanDefinitionFile(path);
            if (!result) {
                const std::string ini = hostFolder + "USER\\" + StripExtension(name) + ".ini";
                result = FileExists(ini) && ScanDefinitionFile(ini);
            }
        } else if (!name.empty() && missingPost) {
            *missingPost = path;
        }
    }
    const std::string captionDefExt = hostFolder + "USER\\" + kCaptionDefExt;
    if (!result && FileExists(captionDefExt))
        result = ScanDefinitionFile(captionDefExt);
    return result;
}

} // namespace olvek
