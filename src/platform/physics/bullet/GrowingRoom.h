#pragma once
// Room for a step's arrays that grows by doubling. Platform sources only.
#include <LinearMath/btAlignedObjectArray.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bk {

// A step's arrays are sized to what the step needs, and an exact resize
// takes a new block whenever a fight reaches one row or body more than ever.
// Doubled instead, new highs grow them ever more rarely.

// For a std::vector about to be assigned or resized to n.
template <class T> void roomFor(std::vector<T>& v, std::size_t n) {
    if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
}

// For one of Bullet's arrays that was just resized to exactly its room.
template <class T> void keepRoom(btAlignedObjectArray<T>& a) {
    if (a.size() > 0 && a.capacity() == a.size()) a.reserve(2 * a.size());
}

} // namespace bk
