// Part-transfer process files: whatever a file holds, command 21 makes one operation of each
// technology the host accepts, in the file's order, and closes; when it can make none it says so
// and stays open. It never ends without a word having added nothing.
#include "host_sim/document.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/selection.h"
#include "platform/ui/user_actions.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"
#include "turning/frm_part_transfer.h"
#include "turning/turning.h"

#include <optional>
#include <vector>

namespace {

const std::string kFile = "C:\\Korven\\OpPages\\PartTransferPrc\\Fuzz.prc";

// Clicks OK; when the dialog is still open after it, Cancel. Counts the messages it is shown.
class TransferringPerson : public fuzz::ClosingPerson {
public:
    void showModal(platform::Form &form) override {
        auto *dialog = dynamic_cast<olvek::frmPartTransfer *>(&form);
        if (!dialog) {
            form.Hide();
            return;
        }
        listed = dialog->lb_Setup.ListCount();
        platform::userClick(form, dialog->OKButton);
        stayedOpen = form.Visible();
        if (stayedOpen)
            platform::userClick(form, dialog->CancelButton);
    }
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        ++messages;
        return ClosingPerson::messageBox(request);
    }
    int32_t listed = 0;
    int messages = 0;
    bool stayedOpen = false;
};

// The technology types the host makes operations of, read as the host reads the file.
std::optional<std::vector<int32_t>> accepted(const std::string &text) {
    try {
        std::vector<int32_t> out;
        for (const auto &t : hostsim::processFromJson(text, kFile))
            if (!hostsim::isToolTechnologyType(t.type))
                out.push_back(t.type);
        return out;
    } catch (const korven::HostError &) {
        return std::nullopt; // the host cannot load it
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    auto &h = fuzz::addinHost();
    auto person = std::make_shared<TransferringPerson>();
    platform::setUiDriver(person);
    const std::string text = fuzz::text(data, size);
    h.machine.write(kFile, text);
    support::DocumentBuilder b;
    const int32_t part = b.rectangle("Part", -80, 0, 0, 20);
    h.host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
    h.host->core().clearErrors();
    auto document = h.host->document();
    document->Group()->Add(document->objectByKey(part));

    olvek::DoPartTransfer();

    platform::setUiDriver(h.person);
    FUZZ_CHECK(h.host->core().errors().empty());
    FUZZ_CHECK(person->listed == 1);
    std::vector<int32_t> made;
    for (const auto &op : document->data().operations) {
        FUZZ_CHECK(op.feature == part);
        made.push_back(op.technology.type);
    }
    const auto expected = accepted(text);
    if (expected && !expected->empty()) {
        FUZZ_CHECK(made == *expected);
        FUZZ_CHECK(person->messages == 0 && !person->stayedOpen);
    } else {
        FUZZ_CHECK(made.empty());
        FUZZ_CHECK(person->messages == 1 && person->stayedOpen);
    }
    return 0;
}
