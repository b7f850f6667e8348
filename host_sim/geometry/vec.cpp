#include "host_sim/geometry/vec.h"

namespace hostsim::geo {

Frame frameFromNormal(Point3 origin, Vec3 normal) {
    const Vec3 z = normalise(normal);
    if (z == Vec3{})
        return Frame{origin};
    // The world axis with the smallest component along z keeps x well away from parallel.
    const double ax = std::abs(z.x), ay = std::abs(z.y), az = std::abs(z.z);
    const Vec3 seed = (ax <= ay && ax <= az) ? Vec3{1, 0, 0}
                      : (ay <= az)           ? Vec3{0, 1, 0}
                                             : Vec3{0, 0, 1};
    const Vec3 x = normalise(seed - z * dot(seed, z));
    return {origin, x, cross(z, x), z};
}

Frame frameFromAxes(Point3 origin, Vec3 u, Vec3 v) {
    const Vec3 x = normalise(u);
    const Vec3 z = normalise(cross(x, v));
    if (x == Vec3{} || z == Vec3{})
        return frameFromNormal(origin, u);
    return {origin, x, cross(z, x), z};
}

namespace {

// v turned by angle about the unit axis k (Rodrigues).
Vec3 rotate(Vec3 v, Vec3 k, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

void turnAbout(Frame &f, Vec3 k, double angle) {
    f.x = rotate(f.x, k, angle);
    f.y = rotate(f.y, k, angle);
    f.z = rotate(f.z, k, angle);
}

} // namespace

Frame turned(const Frame &f, double a, double b, double c) {
    Frame r = f;
    turnAbout(r, r.x, a);
    turnAbout(r, r.y, b);
    turnAbout(r, r.z, c);
    return r;
}

} // namespace hostsim::geo
