#pragma once
#include <memory>
#include <type_traits>

namespace bk {

// Anything that can be destroyed carries a life flag; handles consult it.
class Tracked {
public:
    Tracked() : alive_(std::make_shared<bool>(true)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { *alive_ = false; }

    const std::shared_ptr<bool>& lifeFlag() const { return alive_; }
    bool alive() const { return *alive_; }

protected:
    void shareLifeOf(const Tracked& owner) { alive_ = owner.alive_; }
    void markDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

// A reference that answers empty once its target is destroyed.
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Tracked*>(p)->lifeFlag();
    }
    Handle(T& r) : Handle(&r) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) : ptr_(o.raw()), life_(o.life()) {}

    T* get() const { return (life_ && *life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Two handles are equal when they name the same live target, or both are empty.
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Handle& a, const T* p) { return a.get() == p; }

    // The pointer as stored, whether or not its target lives (for conversions).
    T* raw() const { return ptr_; }
    const std::shared_ptr<bool>& life() const { return life_; }

    template <class U> Handle<U> cast() const {
        Handle<U> h;
        if (U* u = dynamic_cast<U*>(get())) h = Handle<U>(u);
        return h;
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> life_;
};

} // namespace bk
