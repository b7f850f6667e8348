#pragma once
// The offset random table: from a fixed stream of numbers, open and closed chains of segments and
// arcs, the picks, side, distance, tool blend, Look Ahead and both corners of a run through the
// offset wizard; the same run drawn elsewhere; and the chains as the host takes and gives them.
#include "host_sim/document_data.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "tests/chain_tools/offset_random_geometry.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace offset_random {

// The sharpest turn the table makes between two elements of a chain: 165 degrees.
inline constexpr double kSharpestMeeting = 15 * kPi / 180;

enum class Kind { Trim, Fillet, ChamferAngle, ChamferDistance };

struct Corner {
    Kind kind = Kind::Trim;
    double value1 = 0, value2 = 0;
};

std::string Text(const Corner &c);

// A fixed stream of numbers, the same with every standard library.
class Numbers {
public:
    explicit Numbers(uint64_t seed) : engine_(seed) {}
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    int between(int lo, int hi) { // lo .. hi, both included
        return lo + static_cast<int>(engine_() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return uniform(0, 1) < p; }
    template <class T> const T &oneOf(const std::vector<T> &values) {
        return values[static_cast<std::size_t>(between(0, static_cast<int>(values.size()) - 1))];
    }

private:
    std::mt19937_64 engine_;
};

struct Trial {
    std::vector<El> chain;
    bool closed = false;
    int first = 1, last = 1; // the picks, from 1; the area runs forward from first to last
    bool left = true;
    double distance = 1;
    bool blend = false, lookAhead = false;
    Corner start, end;

    // The picked elements, from 0.
    std::vector<std::size_t> area() const {
        std::vector<std::size_t> out;
        const int n = static_cast<int>(chain.size());
        for (int i = first;; i = i % n + 1) {
            out.push_back(static_cast<std::size_t>(i - 1));
            if (i == last)
                break;
        }
        return out;
    }
    std::string describe() const {
        std::ostringstream text;
        text << (closed ? "closed " : "open ") << Text(chain) << "; picks " << first << " and "
             << last << ", " << (left ? "left " : "right ") << num(distance)
             << (blend ? ", blend" : "") << (lookAhead ? ", Look Ahead" : "") << "; start "
             << Text(start) << ", end " << Text(end);
        return text.str();
    }
};

hostsim::ChainElement ToHost(const El &e);
// An element of a feature chain as the host gives it.
El FromHost(const korven::Ref<korven::IGeometry> &geometry);
std::vector<El> FromHost(const korven::Ref<korven::IFeatureChain> &chain);

// The run as drawn elsewhere: turned about the origin by `degrees` and moved by `by`.
Trial Placed(Trial run, double degrees, V by);

// The wide table also makes shallow bends, acute corners and corner values up to 10 times the
// distance; the narrow one is the table the older seeds of the runs were found in.
Trial RandomTrial(Numbers &r, bool wide = true);

} // namespace offset_random
