#include "platform/core/SmallPool.h"

#include <new>

namespace bk {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Blocks in steps of 16 bytes, so every block is aligned as operator new's.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = SmallPool::kLargest / kGrain;
constexpr std::size_t kChunk = 64 * 1024;
constexpr int kMostDoublings = 4; // chunks of at most 1 MiB

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* head[kClasses] = {};
    unsigned char refills[kClasses] = {};
};

// Made once per thread and kept: objects that outlive the thread's or the
// program's statics may still hand their blocks back.
Lists& lists() {
    thread_local Lists* l = new Lists;
    return *l;
}

std::size_t classOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kGrain;
}

// Carves a fresh chunk into blocks of one class. A class that keeps running
// out gets chunks twice as large each time (up to kMostDoublings), so that a
// crowd's objects reaching new highs take from the heap ever more rarely.
FreeBlock* refill(Lists& l, std::size_t cls) {
    const std::size_t size = (cls + 1) * kGrain;
    const std::size_t bytes = kChunk << l.refills[cls];
    if (l.refills[cls] < kMostDoublings) ++l.refills[cls];
    char* chunk = static_cast<char*>(::operator new(bytes));
    FreeBlock* head = nullptr;
    for (std::size_t off = 0; off + size <= bytes; off += size) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + off);
        b->next = head;
        head = b;
    }
    return head;
}

} // namespace

void* SmallPool::allocate(std::size_t bytes) {
    if (!kPooled || bytes > kLargest) return ::operator new(bytes);
    const std::size_t cls = classOf(bytes);
    Lists& l = lists();
    FreeBlock*& head = l.head[cls];
    if (!head) head = refill(l, cls);
    FreeBlock* b = head;
    head = b->next;
    return b;
}

void SmallPool::release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!kPooled || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    FreeBlock*& head = lists().head[classOf(bytes)];
    b->next = head;
    head = b;
}

} // namespace bk
