// Merging a document file into an open document.
#include "host_sim/document.h"

#include <fstream>
#include <map>
#include <sstream>

namespace hostsim {

// Reads the file as JSON, then appends its graphics under fresh keys, re-targets its operations,
// and adds only the layers and work planes whose names are free. The merge event is raised last,
// once everything is in place.
void SimDocument::merge(const std::string &path) {
    checkOpen();
    const auto real = core_->resolve(path);
    std::ifstream in(real, std::ios::binary);
    if (!in)
        raiseHostError(korven::kErrFileNotFound, "File not found: " + path);
    std::ostringstream text;
    text << in.rdbuf();
    DocumentData other;
    try {
        // Parse errors are raised again with the same number and the given path in front of the
        // message.
        other = documentFromJson(text.str(), real.parent_path().string());
    } catch (const korven::HostError &e) {
        raiseHostError(e.number(), path + ": " + e.description());
    }
    // Everything merged gets a key of this document.
    std::map<int32_t, int32_t> keys;
    // The merged objects' layers by name, found among this document's once they are merged.
    std::vector<std::pair<std::size_t, std::string>> layerOf;
    for (auto &g : other.graphics) {
        if (const LayerData *l = other.findLayer(g.layer))
            layerOf.emplace_back(data_.graphics.size(), l->name);
        g.layer = 0;
        const int32_t old = g.key;
        g.key = data_.newKey();
        // Old key to new key, so operations can follow their features.
        keys[old] = g.key;
        for (auto &p : g.properties)
            p.id = data_.newKey();
        // Edges get new handles and the faces' loops follow them, so shared edges stay shared.
        std::map<int32_t, int32_t> handles, faceHandles;
        for (auto &e : g.solid.edges)
            e.handle = handles[e.handle] = data_.newKey();
        for (auto &f : g.solid.faces) {
            f.handle = faceHandles[f.handle] = data_.newKey();
            for (auto &loop : f.loops)
                for (auto &h : loop)
                    h = handles[h];
        }
        // Runs after all faces are renumbered, because faceHandles is only complete then.
        for (auto &e : g.solid.edges)
            for (auto &f : e.faces)
                f = faceHandles[f];
        data_.graphics.push_back(std::move(g));
    }
    for (auto &op : other.operations) {
        auto it = keys.find(op.feature);
        // An operation whose feature is not among the merged graphics gets feature 0.
        data_.addOperation(op.name, op.technology, it == keys.end() ? 0 : it->second);
    }
    // A layer whose name is taken is not added; graphics that used it land on this document's
    // layer of that name.
    for (const auto &l : other.layers)
        if (!data_.layerNameTaken(l.name))
            data_.addLayer(l.name);
    for (const auto &[at, name] : layerOf)
        data_.graphics[at].layer = data_.layerNamed(name);
    // Work planes are matched by name only, and duplicates are skipped.
    for (const auto &p : other.workPlanes) {
        bool taken = false;
        for (const auto &mine : data_.workPlanes)
            taken = taken || mine.name == p.name;
        if (!taken)
            data_.addWorkPlane(p.name, p.u, p.v, p.w, p.origin);
    }
    core_->raise(sinks_, "IDocumentEvents.OnDocumentMerge(" + logText(path) + ")",
                 [&](auto &s) { s.OnDocumentMerge(path); });
}

} // namespace hostsim
