#pragma once
#include <functional>
#include <string>

namespace bk::test {

struct ChildRun {
    int failedCheck; // 0 when every check in the child held
    std::string err;
};

// Runs `body` in a child process as an ordinary user (nobody, when the tests
// run as root, since root reads and writes any file whatever its mode);
// answers the child's exit code and stderr. The child's code 90 means it
// could not give up root.
ChildRun asOrdinaryUser(const std::function<int()>& body);

} // namespace bk::test
