#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ParticleWorld.h"
#include "platform/render/QualityLevel.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace bk {

namespace {

Vec3 randomUnit(Random& r) {
    // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
    float z = r.range(-1.0f, 1.0f);
    float a = r.range(0.0f, 2 * kPi);
    float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}

} // namespace

void ParticleEmitter::onCreate() {
    // Each emitter draws from its own stream, seeded from the engine's, so a
    // seeded run makes the same particles.
    random_.reseed(engine().random.nextU32() | (std::uint64_t(engine().random.nextU32()) << 32));
}

void ParticleEmitter::onStart() {
    if (playOnStart) play();
}

void ParticleEmitter::onFrame() {
    simulate(engine().time.deltaTime());
}

void ParticleEmitter::play() {
    if (playing_) return;
    playing_ = true;
    shown_ = true;
    // In time order, ties as given. An insertion sort: a handful of bursts,
    // and no scratch buffer for an effect started mid-fight.
    for (std::size_t i = 1; i < bursts.size(); ++i)
        for (std::size_t j = i; j > 0 && bursts[j].time < bursts[j - 1].time; --j)
            std::swap(bursts[j], bursts[j - 1]);
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

void ParticleEmitter::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleEmitter::emit(int count) {
    shown_ = true;
    spawn(count);
}

void ParticleEmitter::spawn(int count) {
    // Lower graphics levels emit a share of the particles asked for; the
    // fractions add up, so a burst of 3 at a third still shows every third time.
    shareDebt_ += float(count) * QualityLevel::of(engine().settings.qualityLevel).particleShare;
    count = int(shareDebt_ + 1e-4f);
    shareDebt_ = std::max(0.0f, shareDebt_ - float(count));
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        Vec3 localPos{0}, localDir{0, 0, 1};
        switch (shape) {
        case Shape::Point:
            localDir = randomUnit(random_);
            break;
        case Shape::Sphere:
        case Shape::Hemisphere: {
            localDir = randomUnit(random_);
            if (shape == Shape::Hemisphere && localDir.z < 0) localDir.z = -localDir.z;
            localPos = localDir * (radius * std::cbrt(random_.value()));
            break;
        }
        case Shape::Cone: {
            float a = random_.range(0.0f, 2 * kPi);
            float rr = radius * std::sqrt(random_.value());
            localPos = {std::cos(a) * rr, std::sin(a) * rr, 0};
            // Uniform over the cone's cap of directions.
            float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
            float z = random_.range(cosMax, 1.0f);
            float b = random_.range(0.0f, 2 * kPi);
            float s = std::sqrt(std::max(0.0f, 1 - z * z));
            localDir = {s * std::cos(b), s * std::sin(b), z};
            break;
        }
        case Shape::Box:
            localPos = {random_.range(-0.5f, 0.5f) * boxSize.x,
                        random_.range(-0.5f, 0.5f) * boxSize.y,
                        random_.range(-0.5f, 0.5f) * boxSize.z};
            break;
        }
        Particle p;
        p.position = origin + rot * localPos;
        p.velocity = rot * localDir * random_.range(speed.x, speed.y);
        p.lifetime = std::max(random_.range(lifetime.x, lifetime.y), 1e-3f);
        p.startSize = random_.range(size.x, size.y);
        p.startColor = glm::mix(startColor, startColorAlt, random_.value());
        particles_.push_back(p);
    }
}

Vec4 ParticleEmitter::colorOf(const Particle& p) const {
    float k = clamp01(p.age / p.lifetime);
    return p.startColor * glm::mix(Vec4(1), endColor, k);
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    float k = clamp01(p.age / p.lifetime);
    return p.startSize * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * k);
}

void ParticleEmitter::simulate(float dt) {
    if (dt <= 0) return;
    events_.clear();

    if (playing_) {
        cycleTime_ += dt;
        for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_; ++nextBurst_)
            spawn(bursts[nextBurst_].count);
        emitDebt_ += rateOverTime * dt;
        int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= float(whole);
        spawn(whole);
        if (cycleTime_ >= duration) {
            if (looping) {
                cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
                nextBurst_ = 0;
                for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_;
                     ++nextBurst_)
                    spawn(bursts[nextBurst_].count);
            } else {
                playing_ = false;
            }
        }
    }

    ParticleWorld world(engine());
    Vec3 gravity = world.gravity() * gravityModifier;
    float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
    List<SceneObject*> hitObjects;
    for (Particle& p : particles_) {
        p.age += dt;
        Vec3 from = p.position;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        if (collide) collideStep(world, p, from, hitObjects);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());

    if (sendCollisionMessages && !hitObjects.empty()) {
        List<Handle<SceneObject>> targets(hitObjects.begin(), hitObjects.end());
        List<Component*> receivers;
        for (auto& c : object().components()) receivers.push_back(c.get());
        Handle<Component> self(this);
        for (auto& target : targets)
            for (Component* c : receivers)
                if (self && target && c->isActiveAndEnabled()) c->onParticleCollision(*target);
    }

    // Only an effect that has shown something is done; one waiting to be played is not.
    if (destroyWhenDone && shown_ && !isAlive()) engine().destroy(object());
}

void ParticleEmitter::collideStep(const ParticleWorld& world, Particle& p, const Vec3& from,
                                  List<SceneObject*>& hitObjects) {
    // The cast starts a little behind the particle: one resting just on a
    // surface would otherwise start its cast too close to see that surface.
    constexpr float kBackOff = 0.05f;
    Vec3 motion = p.position - from;
    float len = glm::length(motion);
    if (len < 1e-7f) return;
    Vec3 start = from - motion / len * kBackOff;
    ParticleWorld::Hit hit;
    if (!world.cast(start, p.position, collisionMask, hit)) return;
    ParticleCollisionEvent e;
    e.intersection = hit.point;
    e.normal = hit.normal;
    e.velocity = p.velocity;
    e.other = hit.object;
    events_.push_back(e);
    if (hit.object &&
        std::find(hitObjects.begin(), hitObjects.end(), hit.object) == hitObjects.end())
        hitObjects.push_back(hit.object);

    // Reflect: keep a share of the normal speed, lose some tangential speed,
    // and sit just off the surface so the next cast starts outside it.
    Vec3 vn = glm::dot(p.velocity, hit.normal) * hit.normal;
    Vec3 vt = p.velocity - vn;
    p.velocity = vt * (1 - friction) - vn * bounce;
    p.position = hit.point + hit.normal * 0.01f;
    p.age += lifetimeLoss * p.lifetime;
}

int ParticleEmitter::collisionEvents(const SceneObject& other, EventList& out) const {
    int n = 0;
    for (const auto& e : events_)
        if (e.other.get() == &other) {
            out.push_back(e);
            ++n;
        }
    return n;
}

} // namespace bk
