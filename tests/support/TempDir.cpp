/*
 * Makes a uniquely named folder on construction and deletes it on destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace bk::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    const char* env = std::getenv("BK_TEST_TMP");
    fs::path base = env && *env ? fs::path(env) : fs::path("/tmp");
    fs::create_directories(base);
    // mkdtemp fills in the X's in place, so templ becomes the real path.
    std::string templ = (base / "store-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot make a folder in " + base.string());
    m_path = templ;
}

TempDir::~TempDir() {
    // With ec, a failed removal does not throw from the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

} // namespace bk::test
