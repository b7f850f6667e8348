/*
 * Creates any of six working folders missing under the data folder, adding a trailing backslash
 * first so each name joins onto the path.
 */
#include "host_sim/application.h"
#include "platform/files.h"

namespace hostsim {

void installHostFolders(const std::string &dataFolder) {
    std::string folder = dataFolder;
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    for (const char *name : {"NC", "Post", "Parts", "CLFile", "USER", "Templates"})
        if (!platform::fileExists(folder + name))
            platform::createFolder(folder + name, true);
}

} // namespace hostsim
