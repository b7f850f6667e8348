#pragma once
// Command 24: NC code output through the host's NC code object, one file per run of operations
// on the same tool, one per operation, or one for all ("Normal"), named from the NC settings of
// the machine setup. The choices are kept in [NCCode] of the settings file.
#include "korven/nc_settings.h"
#include "korven/operations.h"
#include "platform/ui/form.h"

#include <cstdint>
#include <string>

namespace olvek {

class frmNcCode : public platform::Form {
public:
    frmNcCode();

    platform::Frame Frame1{*this, "Frame1"};
    platform::OptionButton OptTool{Frame1, "OptTool"};
    platform::OptionButton OptOp{Frame1, "OptOp"};
    platform::OptionButton OptNormal{Frame1, "OptNormal"};
    platform::Frame Frame2{*this, "Frame2"};
    platform::CheckBox CheckUseName{Frame2, "CheckUseName"};
    platform::OptionButton opt_Number{Frame2, "opt_Number"};
    platform::OptionButton opt_Name{Frame2, "opt_Name"};
    platform::CommandButton OKButton{*this, "OKButton"};
    platform::CommandButton CancelButton{*this, "CancelButton"};

    // The three ways of output, each with the name switch, the numbering switch and the NC
    // settings entry. The numbering counter and the remembered tool id last one OK.
    void DoPostbyTool(bool usename, bool bOnlyNumber,
                      const korven::Ref<korven::INcSettings> &NCOut);
    void DoPostbyOperation(bool usename, bool bOnlyNumber,
                           const korven::Ref<korven::INcSettings> &NCOut);
    void DoPostbyNormal(bool usename, const korven::Ref<korven::INcSettings> &NCOut);

private:
    void Form_Load();
    void OKButton_Click();
    // The output OK starts: the checks of the NC settings, the document prepared as for the
    // host's NC output, the files of the mode, and the document put back.
    void Output(bool usename, bool onlyNumber, int16_t mode);
    void CancelButton_Click();
    // The prefix from the entry's file name (cleaned), or empty without the name switch.
    std::string Prefix(bool usename, const korven::Ref<korven::INcSettings> &NCOut);
    // The body of a file per tool or per operation: the prefix and the group's cleaned name, or
    // the next number when numbering is on or the group has no name.
    std::string Body(const std::string &prefix, bool bOnlyNumber, const std::string &name);
    // One file for the operations of the current group. A name Windows cannot use loses this
    // file alone, with a message naming its operations; false when the post could not write the
    // file, and the output stops.
    bool WriteGroupFile(const std::string &body, const korven::Ref<korven::INcSettings> &NCOut);

    int32_t counter_ = 0;
};

// One post run for the operations of the current group, which leave it: postfile becomes the
// full post path. An error is shown by its number; one that keeps the operations from being
// chosen abandons the file. A run that fails is told once, naming the file, the reason and the
// number, and answers false: the files after it would fail alike.
bool Post_NCAdd(std::string &postfile, const std::string &ncfile);
// The first of folder, body and extension, then with "-1" to "-65000" after the body, that does
// not exist; empty when all do.
std::string GetUniqueFileName(const std::string &Dirname, const std::string &copyname,
                              const std::string &extname);
// The output folder with a trailing backslash: the host's NC folder for "<NCCodeDirectory>", the
// document's for "<DocumentDirectory>", else the value itself.
std::string ExpandNCDir(const std::string &Dirname);
// The name prefix: the document's name without its extension for "<DocumentName>", "_" alone
// for another placeholder, else the value; each followed by "_".
std::string ExpandNCName(const std::string &Ncname);
// Every character Windows refuses in a file name (\ ? / : * > < | " and the control
// characters) replaced by _.
std::string checkSyntaxOfName(const std::string &fname);

} // namespace olvek
