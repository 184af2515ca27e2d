#pragma once
#include <filesystem>

namespace bk::test {

// A fresh folder under the build's test folder (BK_TEST_TMP, else /tmp),
// removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace bk::test
