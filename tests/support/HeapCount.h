#pragma once
// Counts the test binary's trips to the heap (operator new), so that a test
// can ask whether a stretch of work made any. The sanitizer build keeps its
// own operator new (and the pools hand every block to the heap there), so
// there the count is off and kHeapCounted false.

namespace bk::test {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapCounted = false;
#else
constexpr bool kHeapCounted = true;
#endif

// Calls to operator new so far in this process.
long heapCalls();

} // namespace bk::test
