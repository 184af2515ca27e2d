#pragma once
#include <functional>

#include "app/lab/MatchLab.h"

namespace bk {

// Plays a run's matches in worker processes: each worker is forked before
// anything is opened, takes the next match not yet taken until none are
// left, and sends each result back over a pipe; they are handed on in match
// order as soon as the ones before are in.
class MatchWorkers {
public:
    // Hands back match `index`'s result and the stage it was fought at.
    using Send = std::function<void(int index, const MatchLab::Result& result, int stage)>;
    // The next match index no worker has taken yet, or -1 when all are taken.
    using Next = std::function<int()>;

    // The cores this machine offers (at least 1).
    static int cores();
    // Runs work(next, send) in each of `jobs` workers, which between them
    // send every index from 0 to count - 1 once, each playing the indices
    // next() gives it (so that a worker whose matches were short plays more
    // of them, rather than waiting on the one with the long ones); take sees
    // the results in index order. Returns the stage the workers reported.
    // Throws std::runtime_error with a worker's own error, or when a worker
    // stops before sending a match it took.
    static int run(int jobs, int count, const std::function<void(MatchLab::Result)>& take,
                   const std::function<void(const Next& next, const Send& send)>& work);
};

} // namespace bk
