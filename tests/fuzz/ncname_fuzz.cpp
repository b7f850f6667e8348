// The NC file names: a name made from the entry's name switch and an operation's or tool's name
// holds no path separator, and the file chosen lies in the output folder.
#include "korven/host_error.h"
#include "nc_output/frm_nc_code.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"

#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    auto &h = fuzz::addinHost();
    // The output folder setting, the file-name setting, an operation's name, the document's name.
    const auto f = fuzz::fields(fuzz::text(data, size), 4);
    const std::string &folderSetting = f[0], &nameSetting = f[1], &operation = f[2];
    if (!f[3].empty() && f[3].find_first_of("\\/") == std::string::npos)
        h.host->openDocumentData(support::DocumentBuilder().data, "C:\\Korven\\Parts\\" + f[3]);

    const std::string clean = olvek::checkSyntaxOfName(operation);
    FUZZ_CHECK(clean.size() == operation.size());
    FUZZ_CHECK(clean.find_first_of("\\?/:*><|") == std::string::npos);
    std::string prefix;
    try {
        prefix = olvek::checkSyntaxOfName(olvek::ExpandNCName(nameSetting));
    } catch (const korven::HostError &) {
        return 0; // no document
    }
    FUZZ_CHECK(!prefix.empty() && prefix.back() == '_');
    FUZZ_CHECK(prefix.find_first_of("\\/") == std::string::npos);

    std::string folder;
    try {
        folder = olvek::ExpandNCDir(folderSetting);
    } catch (const korven::HostError &) {
        return 0;
    }
    FUZZ_CHECK(!folder.empty() && folder.back() == '\\');
    const std::string file = olvek::GetUniqueFileName(folder, prefix + clean, ".nc");
    if (file.empty())
        return 0;
    FUZZ_CHECK(file.rfind(folder, 0) == 0);
    const auto realFolder = platform::hostPath(folder), realFile = platform::hostPath(file);
    if (realFolder && realFile) {
        const auto rel =
            realFile->lexically_normal().lexically_relative(realFolder->lexically_normal());
        FUZZ_CHECK(!rel.empty() && *rel.begin() != ".." && *rel.begin() != ".");
    }
    return 0;
}
