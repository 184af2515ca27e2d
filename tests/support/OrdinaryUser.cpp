/*
 * Forks, runs the body in the child without root rights, and returns the child's exit code and
 * stderr text to the parent.
 */
#include "support/OrdinaryUser.h"

#include <sys/wait.h>
#include <unistd.h>

namespace bk::test {

ChildRun asOrdinaryUser(const std::function<int()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, "no pipe"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    // Reading ends only when every write end is closed, so the parent must drop its own copy or
    // wait forever.
    close(fds[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        err.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal answers 100 plus the signal's number, so 11 becomes 111.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status), err};
}

} // namespace bk::test
