#pragma once

// The kernel's tolerances. Every routine that compares lengths or angles uses one of these and
// says which in its contract, so a caller can tell what "the same point" meant.
namespace hostsim::geo {

// Two points closer than this are one point; a piece shorter than this is degenerate; a point
// this close to a curve lies on it (intersections, tangency, "within a piece").
inline constexpr double kLengthEps = 1e-9;

// Pieces whose ends are this close count as joined: continuity of a chain, a closed chain, the
// joining of loose pieces. Coarser than kLengthEps because documents hold rounded coordinates.
inline constexpr double kJoinEps = 1e-6;

// Two unit directions whose cross product is shorter than this are parallel (radians, for small
// angles). Also the slack of a full circle: a sweep within this of 2*pi is a full circle.
inline constexpr double kAngleEps = 1e-12;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

} // namespace hostsim::geo
