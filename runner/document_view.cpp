/*
 * Compares two document JSON trees, reports their differences as one-line summaries, and prints
 * JSON in an indented readable form. documentChanges walks each listed section and matches items
 * by key through byKey. It sorts them into added, removed and changed, and describe turns each
 * group into a line. Graphics are split into features and other drawn objects. Operations also get
 * a reorder check. Any other top-level key that differs is reported as a changed setting.
 * readableJson hands the tree to compose, which recurses with growing indentation.
 */
#include "runner/document_view.h"

#include <map>

namespace runner {

namespace {

// listOf looks up the list under section, and describe picks singular or plural by count.
struct ItemKind {
    const char *section; // top-level key, or "simulation" for its parts
    const char *singular;
    const char *plural;
};

// The lists of a document in the order the summary names them.
constexpr ItemKind kKinds[] = {
    {"layers", "layer", "layers"},
    {"workPlanes", "work plane", "work planes"},
    {"graphics", "feature", "features"},
    {"selectionSets", "selection set", "selection sets"},
    {"workCoordinates", "work coordinate system", "work coordinate systems"},
    {"operations", "operation", "operations"},
    {"simulation", "simulation part", "simulation parts"},
};

// Graphic types that are features; every other drawn object is shown as such.
bool isFeature(const hostsim::Json &g) {
    // A missing or non-integer type makes the graphic a drawn object rather than a feature.
    if (!g.contains("type") || !g.at("type").is_number_integer())
        return false;
    const auto type = g.at("type").get<int64_t>();
    return type == 6 || type == 7 || type == 11 || type == 1003;
}

std::string text(const hostsim::Json &j) {
    // The dump is compact, and invalid UTF-8 is replaced instead of thrown, so any document can be
    // summarised. Strings keep their quotes.
    return j.dump(-1, ' ', false, hostsim::Json::error_handler_t::replace);
}

// How an item is named in the summary: its name in quotes, a work coordinate system with its
// G number, an item without a name by its key.
std::string label(const hostsim::Json &item) {
    // For example, name "Fixture" with standardNumber 54 gives "Fixture" G54 (with the quotes),
    // and an item with only key 7 gives key 7.
    std::string s;
    if (item.contains("name") && item.at("name").is_string())
        s = text(item.at("name"));
    else if (item.contains("key"))
        s = "key " + text(item.at("key"));
    else
        s = "(unnamed)";
    if (item.contains("standardNumber") && item.at("standardNumber").is_number_integer())
        s += " G" + text(item.at("standardNumber"));
    return s;
}

const hostsim::Json &listOf(const hostsim::Json &doc, const std::string &section) {
    // A static empty array lets a missing or malformed section read as empty without returning a
    // reference to a temporary.
    static const hostsim::Json none = hostsim::Json::array();
    if (!doc.is_object() || !doc.contains(section))
        return none;
    const hostsim::Json &j = doc.at(section);
    // The simulation list is the parts array inside an object; every other section is the array
    // itself.
    if (section == "simulation")
        return j.is_object() && j.contains("parts") && j.at("parts").is_array() ? j.at("parts")
                                                                                : none;
    return j.is_array() ? j : none;
}

// Items by key (or by position when they have none).
std::map<std::string, const hostsim::Json *> byKey(const hostsim::Json &list,
                                                   std::vector<std::string> &order) {
    std::map<std::string, const hostsim::Json *> items;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const hostsim::Json &item = list[i];
        // Keys are compared as their JSON text, so key 5 and key "5" differ. An item without a key
        // gets its index, so the third one becomes #2.
        std::string id = item.is_object() && item.contains("key") ? text(item.at("key"))
                                                                  : "#" + std::to_string(i);
        // A duplicate id keeps the first item, and order lists each id once, in order of first
        // appearance.
        if (items.emplace(id, &item).second)
            order.push_back(id);
    }
    return items;
}

struct Changes {
    std::vector<std::string> added, removed;
    int changed = 0;
    std::vector<std::string> changedNames; // named where a command works on a group of them
};

std::string joined(const std::vector<std::string> &names) {
    std::string s;
    for (const auto &n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

void describe(const std::string &singular, const std::string &plural, const Changes &c,
              std::vector<std::string> &lines) {
    std::string line;
    auto part = [&](const std::string &p) { line += (line.empty() ? "" : "; ") + p; };
    // For example, layers "A" and "B" added plus one changed give: document: + layers "A", "B"; 1
    // layer changed.
    auto noun = [&](std::size_t n) { return n == 1 ? singular : plural; };
    if (!c.added.empty())
        part("+ " + noun(c.added.size()) + " " + joined(c.added));
    if (!c.removed.empty())
        part("- " + noun(c.removed.size()) + " " + joined(c.removed));
    if (c.changed)
        part(std::to_string(c.changed) + " " + noun(static_cast<std::size_t>(c.changed)) +
             " changed" + (c.changedNames.empty() ? "" : ": " + joined(c.changedNames)));
    // No line is written when the group holds no change.
    if (!line.empty())
        lines.push_back("document: " + line);
}

void compose(const hostsim::Json &j, int depth, std::string &out) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    if (j.is_array()) {
        // Empty arrays and arrays made only of numbers stay on one line; any other array puts one
        // element on each line.
        bool numbers = !j.empty();
        for (const auto &e : j)
            numbers = numbers && e.is_number();
        if (j.empty() || numbers) {
            // "[1.0, 2.0, 0.0]": numbers hold no commas of their own.
            for (char c : text(j)) {
                out += c;
                if (c == ',')
                    out += ' ';
            }
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += inner;
            compose(j[i], depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "]";
    } else if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // The key is dumped as a JSON string, so its quotes and escapes match those of the
            // values.
            out += inner + text(hostsim::Json(it.key())) + ": ";
            compose(it.value(), depth + 1, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += pad + "}";
    } else {
        out += text(j);
    }
}

} // namespace

std::vector<std::string> documentChanges(const hostsim::Json &before, const hostsim::Json &after) {
    std::vector<std::string> lines;
    // Equal documents give no lines at all, and no comparison is run.
    if (before == after)
        return lines;
    for (const ItemKind &kind : kKinds) {
        const bool graphics = std::string(kind.section) == "graphics";
        // Drawn objects that are no features are counted apart.
        Changes features, others;
        std::vector<std::string> orderBefore, orderAfter;
        auto old = byKey(listOf(before, kind.section), orderBefore);
        auto now = byKey(listOf(after, kind.section), orderAfter);
        // Added and changed items follow the new order; removed items follow the old order.
        for (const auto &id : orderAfter) {
            const hostsim::Json &item = *now.at(id);
            // Outside graphics every item counts as a feature, so others stays empty and describes
            // nothing.
            Changes &c = !graphics || isFeature(item) ? features : others;
            auto was = old.find(id);
            if (was == old.end())
                c.added.push_back(label(item));
            else if (*was->second != item) {
                ++c.changed;
                // Changed items are named only for graphics; other lists give just a count.
                if (graphics)
                    c.changedNames.push_back(label(item));
            }
        }
        for (const auto &id : orderBefore)
            if (!now.count(id)) {
                const hostsim::Json &item = *old.at(id);
                (!graphics || isFeature(item) ? features : others).removed.push_back(label(item));
            }
        describe(kind.singular, kind.plural, features, lines);
        if (std::string(kind.section) == "operations") {
            // A move keeps every operation as it was: only the order of those kept tells.
            std::vector<std::string> keptBefore, keptAfter, names;
            for (const auto &id : orderBefore)
                if (now.count(id))
                    keptBefore.push_back(id);
            for (const auto &id : orderAfter)
                if (old.count(id)) {
                    keptAfter.push_back(id);
                    names.push_back(label(*now.at(id)));
                }
            // For example, with A, B, C before and C, A after, B is removed, the kept ids run A, C
            // against C, A, and the line names C then A.
            if (keptBefore != keptAfter)
                lines.push_back("document: operations reordered: " + joined(names));
        }
        if (graphics)
            describe("drawn object", "drawn objects", others, lines);
    }
    // Everything outside the lists, by its key.
    std::vector<std::string> settings;
    auto note = [&](const std::string &key) {
        // The list sections are covered above. A change to simulation is still reported, but its
        // parts are erased before the comparison.
        for (const ItemKind &kind : kKinds)
            if (key == kind.section && key != "simulation")
                return;
        settings.push_back(key);
    };
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key())) {
            note(it.key());
            continue;
        }
        // These are copies, so erasing parts leaves both documents untouched.
        hostsim::Json a = it.value(), b = before.at(it.key());
        if (it.key() == "simulation" && a.is_object() && b.is_object()) {
            a.erase("parts");
            b.erase("parts");
        }
        if (a != b)
            note(it.key());
    }
    // Keys found only in the old document count as changed settings too.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (!after.contains(it.key()))
            note(it.key());
    if (!settings.empty())
        lines.push_back("document: " + joined(settings) + " changed");
    return lines;
}

std::string readableJson(const hostsim::Json &j) {
    std::string out;
    // compose starts at depth 0, so the outermost brackets get no indentation.
    compose(j, 0, out);
    return out;
}

} // namespace runner
