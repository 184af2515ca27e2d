#pragma once

namespace bk {

// What each of the three graphics levels costs and shows: the sun's shadow
// map, multisampling, the share of the window's pixels the 3D view is drawn
// at (then stretched to the window; the interface is always drawn sharp),
// and the share of the particles an effect emits.
struct QualityLevel {
    int shadowMapSize;
    int samples;
    float resolutionScale;
    float particleShare;

    // Level 0 low, 1 medium, 2 high; others are held to that range.
    static const QualityLevel& of(int level);
};

inline const QualityLevel& QualityLevel::of(int level) {
    static const QualityLevel levels[] = {
        {512, 1, 0.7f, 0.35f},
        {1024, 1, 0.85f, 0.65f},
        {2048, 4, 1.0f, 1.0f},
    };
    return levels[level < 0 ? 0 : (level > 2 ? 2 : level)];
}

} // namespace bk
