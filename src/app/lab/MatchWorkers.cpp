/*
 * Forks the workers, shares the matches out between them and puts their results back in order. A
 * counter in shared memory hands out indices; a result goes through encode() and writeAll() into
 * its worker's own pipe, and the parent polls the pipes, cuts the bytes into lines and decodes
 * them. Errors travel the same way, as lines that start with E. The parent reads until the pipes
 * have ended, then reaps the workers, and only then throws the first error it noted.
 */
#include "app/lab/MatchWorkers.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bk {

namespace {

// One result per line, tab-separated; numbers written so that they read back
// bit for bit (the summary is worked out from them).
std::string encode(int index, const MatchLab::Result& r, int stage) {
    // decode() reads the fields back by position, so the two must change together, along with its
    // field count. The strings go in as they are and must hold no tab or newline. choseAsRecorded
    // is not sent and arrives as its default, true.
    std::ostringstream o;
    auto f = [](double v) {
        char buf[40];
        // A float widens to double exactly and %a prints the double exactly, so narrowing it again
        // in decode() gives the same float.
        std::snprintf(buf, sizeof buf, "%a", v);
        return std::string(buf);
    };
    o << "R\t" << index << '\t' << stage << '\t' << r.seed << '\t' << r.stage << '\t' << r.level
      << '\t' << r.player << '\t' << r.enemy << '\t' << r.winner << '\t' << f(r.seconds);
    for (int i = 0; i < 2; ++i)
        o << '\t' << r.hits[i] << '\t' << f(r.hp[i]) << '\t' << r.knockouts[i] << '\t' << r.falls[i]
          << '\t' << r.lost[i];
    o << '\t' << r.coins << '\t' << r.weaponsIn << '\t' << r.weaponsPicked << '\t' << r.weaponsUsed
      << '\t' << f(r.weaponDrift) << '\t' << r.weaponGuardSteps << '\t' << r.turnGuardSteps << '\t'
      << r.nonfinite << '\t' << r.inGround << '\t' << r.limbInGround << '\t' << f(r.deepest) << '\t'
      << f(r.fastestRoot) << '\t' << f(r.largestJointGap) << '\t' << f(r.deepestPart) << '\t'
      << r.frames << '\t' << r.framesBehindProp << '\t' << r.framesBehindSolidProp << '\t' << r.hash
      << '\n';
    return o.str();
}

struct Decoded {
    int index = 0, stage = 0;
    MatchLab::Result result;
};

std::optional<Decoded> decode(const std::string& line) {
    std::vector<std::string> f;
    std::size_t at = 0;
    while (true) {
        std::size_t tab = line.find('\t', at);
        // Empty fields are kept, so an empty name does not shift those after it: "a\t\tb" gives
        // three fields. The last one runs to the end of the line.
        f.push_back(line.substr(at, tab == std::string::npos ? tab : tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    // The 38 are the tag and 9 fields up to the seconds, 5 for each of the two sides, and 18 from
    // the coins to the hash.
    if (f.size() != 38 || f[0] != "R") return std::nullopt;
    Decoded d;
    MatchLab::Result& r = d.result;
    // Starts past the tag. Each read moves k on by one, so the order of the statements below is
    // the order of the fields.
    std::size_t k = 1;
    auto i = [&] { return std::atoi(f[k++].c_str()); };
    auto x = [&] { return std::strtod(f[k++].c_str(), nullptr); };
    d.index = i();
    d.stage = i();
    r.seed = std::strtoull(f[k++].c_str(), nullptr, 10);
    r.stage = i();
    r.level = f[k++];
    r.player = f[k++];
    r.enemy = f[k++];
    r.winner = f[k++];
    r.seconds = x();
    for (int s = 0; s < 2; ++s) {
        r.hits[s] = i();
        r.hp[s] = float(x());
        r.knockouts[s] = i();
        r.falls[s] = i();
        r.lost[s] = i();
    }
    r.coins = i();
    r.weaponsIn = i();
    r.weaponsPicked = i();
    r.weaponsUsed = i();
    r.weaponDrift = float(x());
    r.weaponGuardSteps = i();
    r.turnGuardSteps = i();
    r.nonfinite = i() != 0;
    r.inGround = i() != 0;
    r.limbInGround = i() != 0;
    r.deepest = float(x());
    r.fastestRoot = float(x());
    r.largestJointGap = float(x());
    r.deepestPart = float(x());
    r.frames = i();
    r.framesBehindProp = i();
    r.framesBehindSolidProp = i();
    r.hash = std::strtoull(f[k++].c_str(), nullptr, 10);
    return d;
}

// A pipe may take only part of the bytes, so this goes on from where the last write stopped. On
// failure the worker leaves at once; the parent then sees the pipe end and finds the match
// missing.
void writeAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(3);
        done += std::size_t(n);
    }
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending; // bytes read past the last whole line
};

} // namespace

int MatchWorkers::cores() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency() returns 0 when the number cannot be told.
    return n > 0 ? int(n) : 1;
}

int MatchWorkers::run(int jobs, int count, const std::function<void(MatchLab::Result)>& take,
                      const std::function<void(const Next&, const Send&)>& work) {
    // The next index to hand out, in memory the workers share.
    static_assert(std::atomic<int>::is_always_lock_free);
    // Ordinary memory is copied at a fork, and each worker would then count for itself and play
    // the same matches. The atomic has to be lock-free because a lock kept outside this mapping
    // would not be shared.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error(std::string("cannot start the match workers: ") +
                                 std::strerror(errno));
    // Unmaps when the parent returns or throws; a worker that ends through _Exit does not run it.
    struct Unmap {
        void* at;
        ~Unmap() { ::munmap(at, sizeof(std::atomic<int>)); }
    } unmap{shared};
    auto* taken = new (shared) std::atomic<int>(0);
    // Nothing buffered may be written twice, once by each side of a fork.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    for (int w = 0; w < jobs; ++w) {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error(std::string("cannot start a match worker: ") +
                                     std::strerror(errno));
        pid_t pid = ::fork();
        if (pid < 0)
            throw std::runtime_error(std::string("cannot start a match worker: ") +
                                     std::strerror(errno));
        if (pid == 0) {
            ::close(fds[0]);
            // The worker inherits the read ends of the workers forked before it. Closing them
            // leaves the parent as their only reader.
            for (int v = 0; v < w; ++v) ::close(workers[std::size_t(v)].fd);
            int code = 0;
            try {
                const Next next = [taken, count] {
                    // Each call gets a different number without a lock. With a count of 2 the
                    // calls give 0, 1 and then -1, while the counter itself goes on rising.
                    const int k = taken->fetch_add(1);
                    return k < count ? k : -1;
                };
                work(next, [&](int index, const MatchLab::Result& r, int stage) {
                    writeAll(fds[1], encode(index, r, stage));
                });
            } catch (const std::exception& e) {
                std::string why = e.what();
                // The message has to stay on one line, since the parent would take the text after
                // a newline as a line of its own.
                for (char& c : why)
                    if (c == '\n' || c == '\t') c = ' ';
                writeAll(fds[1], "E\t" + why + "\n");
                code = 1;
            }
            ::close(fds[1]);
            // _Exit does not flush the stdio buffers, so the worker's messages have to go out
            // first.
            std::fflush(stderr);
            // The parent's objects are the parent's to tear down.
            std::_Exit(code);
        }
        ::close(fds[1]);
        // The parent's write end is closed by now, before the next fork can copy it. Otherwise the
        // pipe would stay open after the worker is gone and the read loop would never end.
        workers[std::size_t(w)].pid = pid;
        workers[std::size_t(w)].fd = fds[0];
    }

    std::vector<std::optional<MatchLab::Result>> results(static_cast<std::size_t>(count));
    int next = 0, stage = 0, open = jobs;
    std::string error;
    auto handle = [&](const std::string& line) {
        if (line.rfind("E\t", 0) == 0) {
            if (error.empty()) error = line.substr(2);
            return;
        }
        std::optional<Decoded> d = decode(line);
        // The index is checked before it is used to address results.
        if (!d || d->index < 0 || d->index >= count) {
            if (error.empty()) error = "a match worker sent a line that is not a result";
            return;
        }
        stage = d->stage;
        results[std::size_t(d->index)] = std::move(d->result);
        // Results wait here until those before them are in. If they arrive as 1, 0, 2, then 1 is
        // held, 0 releases both 0 and 1, and 2 goes straight on.
        while (next < count && results[std::size_t(next)]) {
            take(std::move(*results[std::size_t(next)]));
            ++next;
        }
    };
    std::vector<pollfd> polls;
    while (open > 0) {
        // Rebuilt on each round so that pipes already closed drop out.
        polls.clear();
        for (const Worker& w : workers)
            if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(std::string("cannot hear from the match workers: ") +
                                     std::strerror(errno));
        }
        for (const pollfd& p : polls) {
            // A hang-up is read as well: bytes may still be in the pipe, and the read that returns
            // 0 is what marks its end.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            for (Worker& w : workers) {
                if (w.fd != p.fd) continue;
                char buf[4096];
                ssize_t n = ::read(w.fd, buf, sizeof buf);
                // Nothing is lost by leaving here, as the next poll reports the same pipe again.
                if (n < 0 && errno == EINTR) break;
                if (n <= 0) {
                    ::close(w.fd);
                    w.fd = -1;
                    --open;
                    break;
                }
                w.pending.append(buf, std::size_t(n));
                std::size_t end;
                // One read may hold several lines or end in the middle of one; the unfinished rest
                // stays in pending for the next read.
                while ((end = w.pending.find('\n')) != std::string::npos) {
                    handle(w.pending.substr(0, end));
                    w.pending.erase(0, end + 1);
                }
            }
        }
    }
    // Reaped only after the pipes have ended, since a worker blocked on a full pipe could not exit
    // while the parent waited for it.
    for (const Worker& w : workers) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (error.empty() && WIFSIGNALED(status))
            error = "a match worker stopped on signal " + std::to_string(WTERMSIG(status)) +
                    " before playing the matches it took";
    }
    // A worker's own error goes first because it says why matches are missing; the count below
    // catches a worker that ended without sending a reason.
    if (!error.empty()) throw std::runtime_error(error);
    if (next < count)
        throw std::runtime_error("a match worker stopped before playing the matches it took");
    return stage;
}

} // namespace bk
