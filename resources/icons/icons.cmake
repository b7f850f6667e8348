# Embeds every BMP of this folder as a resource of type "CUSTOM" named after the file (upper case,
# without extension) into a generated source file, listed in ICON_RESOURCE_SRC.
file(GLOB ICON_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.bmp)
list(SORT ICON_FILES)
set(ICON_RESOURCE_SRC ${CMAKE_BINARY_DIR}/generated/icon_resources.cpp)
set(body "")
set(table "")
set(index 0)
foreach(icon ${ICON_FILES})
    get_filename_component(name ${icon} NAME_WE)
    string(TOUPPER ${name} name)
    file(READ ${icon} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const uint8_t kIcon${index}[] = {${bytes}};\n")
    string(APPEND table "    {\"${name}\", kIcon${index}, sizeof kIcon${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated from resources/icons/*.bmp; do not edit.
#include \"resources/icon_resources.h\"

#include <algorithm>
#include <cctype>

namespace olvek {
namespace {
struct Resource {
    const char* name;
    const uint8_t* bytes;
    std::size_t size;
};
${body}
const Resource kResources[] = {
${table}};
} // namespace

std::span<const uint8_t> FindResourceBytes(const std::string& name, const std::string& type) {
    std::string upperType = type;
    std::transform(upperType.begin(), upperType.end(), upperType.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upperType != \"CUSTOM\")
        return {};
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& r : kResources)
        if (upper == r.name)
            return {r.bytes, r.size};
    return {};
}

} // namespace olvek
")
file(CONFIGURE OUTPUT ${ICON_RESOURCE_SRC} CONTENT "${content}" @ONLY)
