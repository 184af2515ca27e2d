#pragma once
#include <cstdint>

namespace bk {

class Engine;

// A fingerprint of a run: every rigid body's pose folded in after each step,
// bit for bit, so two runs that ever differ by one bit in one body end with
// different values. Same seed and same inputs give the same hash.
class StateHash {
public:
    // Folds in the pose of every live body of the engine's loaded scenes.
    void add(const Engine& engine);
    std::uint64_t value() const { return hash_; }

private:
    void fold(const void* bytes, unsigned size);

    std::uint64_t hash_ = 14695981039346656037ull; // FNV-1a's offset basis
};

} // namespace bk
