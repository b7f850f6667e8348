#pragma once
// The layer organizer: lists the document's layers, lets the person reorder or sort all but the
// first, and applies the order by renaming the layers in place or, with "Renumber", by making
// them anew. Objects and visibility follow the layers' names.
#include "korven/document.h"
#include "platform/ui/form.h"

#include <string>
#include <vector>

namespace olvek {

class frmLayerOrganizerDialog : public platform::Form {
public:
    frmLayerOrganizerDialog();

    void FillLayerList();
    // Ascending, without regard to case, in the user's locale, in the order of an exchange sort
    // (for each place, each later name that compares lower is exchanged into it).
    static void BubbleSort(std::vector<std::string> &names);

    platform::ListBox lstLayers{*this, "lstLayers"};
    platform::CheckBox chkRenumber{*this, "chkRenumber"};
    platform::CommandButton cmdUp{*this, "cmdUp"};
    platform::CommandButton cmdDown{*this, "cmdDown"};
    platform::CommandButton btn_sort{*this, "btn_sort"};
    platform::CommandButton cmdApply{*this, "cmdApply"};

private:
    void Form_Load();
    // Fills the list; one that cannot be read whole is told, and Apply goes off.
    void ShowLayerList();
    void updateButtons();
    void moveSelected(int32_t by);
    void btn_sort_Click();
    void cmdApply_Click();
    // Makes the document's layers follow the list; raises what the host raises.
    void applyOrder(korven::IDocument &doc, bool renumber);
};

} // namespace olvek
