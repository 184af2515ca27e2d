#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace bk {

class ParticleWorld;
class SceneObject;

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float startSize = 0.1f;
    Vec4 startColor{1};
};

// Where a particle met the world in the last simulated frame.
struct ParticleCollisionEvent {
    Vec3 intersection{0};
    Vec3 normal{0, 1, 0};
    Vec3 velocity{0}; // the particle's velocity as it arrived
    Handle<SceneObject> other;
};

// CPU particles for sparks, dust and stars. Simulated in the frame hook in
// game time (so slow motion slows them too), with or without a renderer.
// Collisions with the world are cast against the physics scene; each frame
// with hits the emitter's object gets onParticleCollision once per object hit,
// and collisionEvents() then lists the hits on that object.
class ParticleEmitter : public Component {
public:
    // One-off effects come and go all through a fight: their lists live on
    // the small-block pool.
    template <class T> using List = std::vector<T, PoolAllocator<T>>;
    using EventList = List<ParticleCollisionEvent>;

    enum class Shape { Point, Sphere, Hemisphere, Cone, Box };
    enum class Look { Soft, Square, Star };
    struct Burst {
        float time = 0; // seconds into the cycle
        int count = 10;
    };

    // --- emission
    bool playOnStart = true;
    bool looping = true;
    float duration = 5.0f;   // one cycle, seconds
    float rateOverTime = 10; // particles per second while playing
    List<Burst> bursts;
    int maxParticles = 1000;
    // Once stopped (or a non-looping cycle ends) and empty, destroy the object.
    bool destroyWhenDone = false;

    // --- start values: each drawn uniformly between x and y
    Vec2 lifetime{1, 1};
    Vec2 speed{5, 5};
    Vec2 size{0.1f, 0.1f};
    Vec4 startColor{1};
    Vec4 startColorAlt{1}; // the start colour is drawn between the two
    // Particles are born in the emitter's local space, along its +z for cones.
    Shape shape = Shape::Cone;
    float radius = 0.0f;     // sphere, hemisphere and cone base
    float coneAngle = 25.0f; // degrees from +z
    Vec3 boxSize{1};

    // --- motion
    float gravityModifier = 0; // × world gravity
    float drag = 0;            // fraction of speed lost per second

    // --- over life (from birth to death)
    Vec4 endColor{1, 1, 1, 0}; // multiplies the start colour, blended over life
    Vec2 sizeOverLife{1, 1};   // multiplier at birth and at death

    // --- look
    Look look = Look::Soft;
    bool additive = false;
    float stretch = 0; // streaks: extra length per unit of speed (sparks)

    // --- collisions
    bool collide = false;
    std::uint32_t collisionMask = 0xFFFFFFFFu;
    float bounce = 0.3f;       // share of normal speed kept
    float friction = 0.2f;     // share of tangential speed lost per hit
    float lifetimeLoss = 0.0f; // share of its lifetime a particle loses per hit (1 kills it)
    bool sendCollisionMessages = true;

    void play();
    // Stops emitting; with clear the living particles vanish too.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    // Emits count particles now, playing or not.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }

    const List<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now, after the over-life curves.
    Vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    // Appends the last frame's hits on other; returns how many it added.
    int collisionEvents(const SceneObject& other, EventList& out) const;

    // Advances the particles dt seconds (the frame hook does this).
    void simulate(float dt);

    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    void spawn(int count);
    void collideStep(const ParticleWorld& world, Particle& p, const Vec3& from,
                     List<SceneObject*>& hitObjects);

    List<Particle> particles_;
    EventList events_;
    Random random_;
    bool playing_ = false;
    bool shown_ = false; // played or emitted at least once
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    float shareDebt_ = 0; // of the graphics level's share
    std::size_t nextBurst_ = 0;
};

} // namespace bk
