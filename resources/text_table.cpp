/*
 * Builds the text table array from an included file and hands it out as a span.
 */
#include "resources/text_table.h"

namespace olvek {

namespace {

constexpr TextTableEntry kTextTableEntries[] = {
#include "resources/text_table.inc"
};

} // namespace

std::span<const TextTableEntry> TextTableEntries() {
    return kTextTableEntries;
}

} // namespace olvek
