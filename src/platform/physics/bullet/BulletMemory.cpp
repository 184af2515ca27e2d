#include "platform/physics/bullet/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace bk {

namespace {

// Each block starts with this, so that a free knows its size class, and
// tells our blocks from those Bullet took from the heap before install().
struct alignas(16) Header {
    std::uint64_t magic;
    std::uint32_t sizeClass;
};
constexpr std::uint64_t kMagic = 0x6b5f62756c6c6574ull;
constexpr int kClasses = 8; // 64 B to 8 KiB, header included
constexpr std::uint32_t kLarge = kClasses;
constexpr std::size_t kSlabBytes = 64 * 1024; // eight of the largest size

std::size_t classBytes(int c) {
    return std::size_t(64) << c;
}

struct Pool {
    std::mutex lock;
    void* free[kClasses] = {};
};

Pool& pool() {
    static Pool* p = new Pool; // never destroyed: Bullet frees during static teardown
    return *p;
}

void* allocate(std::size_t size) {
    const std::size_t need = size + sizeof(Header);
    int c = 0;
    while (c < kClasses && classBytes(c) < need) ++c;
    void* block = nullptr;
    if (c < kClasses) {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (!p.free[c]) {
            // Out of this size: a slab of them at once, so that a fight
            // reaching new numbers of pairs takes from the heap once for
            // many blocks rather than once for each.
            const std::size_t bytes = classBytes(c);
            auto* slab = static_cast<char*>(::operator new(kSlabBytes));
            for (std::size_t at = 0; at + bytes <= kSlabBytes; at += bytes) {
                *reinterpret_cast<void**>(slab + at) = p.free[c];
                p.free[c] = slab + at;
            }
        }
        block = p.free[c];
        p.free[c] = *static_cast<void**>(block);
    } else {
        block = ::operator new(need);
    }
    auto* h = static_cast<Header*>(block);
    h->magic = kMagic;
    h->sizeClass = c < kClasses ? std::uint32_t(c) : kLarge;
    return h + 1;
}

void release(void* memory) {
    if (!memory) return;
    Header* h = static_cast<Header*>(memory) - 1;
    if (h->magic != kMagic) {
        // Taken by Bullet's default allocator before install().
        std::free(memory);
        return;
    }
    h->magic = 0;
    if (h->sizeClass == kLarge) {
        ::operator delete(h);
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    *reinterpret_cast<void**>(h) = p.free[h->sizeClass];
    p.free[h->sizeClass] = h;
}

} // namespace

void BulletMemory::install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(allocate, release);
        return true;
    }();
    (void)installed;
}

namespace {
// In place when the program starts, before the first world makes its pair
// cache: a block Bullet took from the heap before install() has no header in
// front of it, and telling it from ours would read outside it.
[[maybe_unused]] const bool kInstalledAtStart = (BulletMemory::install(), true);
} // namespace

} // namespace bk
