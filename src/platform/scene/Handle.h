#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/core/PoolAllocator.h"

namespace bk {

// Anything that can be destroyed carries a life flag; handles consult it.
class Tracked {
public:
    Tracked() : alive_(std::allocate_shared<bool>(PoolAllocator<bool>(), true)) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { *alive_ = false; }

    // Objects and components come and go all through a fight (effects,
    // sounds, stains): their memory is recycled. The virtual destructor hands
    // the sized delete the size of the whole object.
    static void* operator new(std::size_t n) { return SmallPool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { SmallPool::release(p, n); }
    // Over-aligned kinds keep the heap's aligned forms.
    static void* operator new(std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
        ::operator delete(p, a);
    }

    const std::shared_ptr<bool>& lifeFlag() const { return alive_; }
    bool alive() const { return *alive_; }

protected:
    // A part that lives and dies with its owner shares the owner's flag.
    struct SharesLifeOf {
        const Tracked& owner;
    };
    explicit Tracked(SharesLifeOf s) : alive_(s.owner.alive_) {}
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
