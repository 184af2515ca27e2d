/*
 * Checks a web address, picks the program that will open it and starts that program without
 * waiting. open() refuses what allowed() rejects, appends the address to the words from opener()
 * and spawns them directly. A detached thread then collects the child when it ends.
 */
#include "platform/services/WebLink.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"

extern char** environ;

namespace bk {

namespace {

std::vector<std::string>& chosenOpener() {
    static std::vector<std::string> argv;
    return argv;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// What the log may show of an address: its first characters, controls as '?'.
std::string shown(std::string_view address) {
    std::string s(address.substr(0, 80));
    for (char& c : s)
        if (std::iscntrl(static_cast<unsigned char>(c))) c = '?';
    return address.size() > 80 ? s + "..." : s;
}

} // namespace

bool WebLink::allowed(std::string_view address) {
    // Becomes the index just past the scheme, where the host has to start.
    std::size_t rest = 0;
    if (startsWithNoCase(address, "https://"))
        rest = 8;
    else if (startsWithNoCase(address, "http://"))
        rest = 7;
    else
        return false;
    for (char c : address)
        if (std::iscntrl(static_cast<unsigned char>(c)) ||
            std::isspace(static_cast<unsigned char>(c)))
            return false;
    // A host must follow: not the end, a path or a query straight away.
    return rest < address.size() && address[rest] != '/' && address[rest] != '?' &&
           address[rest] != '#';
}

std::vector<std::string> WebLink::opener() {
    if (!chosenOpener().empty()) return chosenOpener();
    if (const char* env = std::getenv("BK_URL_OPENER"); env && *env) {
        std::vector<std::string> argv;
        // The variable is split at blanks with no regard for quotes, so "prog -n" gives two words.
        // One holding only blanks falls through to the default.
        std::istringstream words(env);
        for (std::string w; words >> w;) argv.push_back(w);
        if (!argv.empty()) return argv;
    }
    return {"xdg-open"};
}

void WebLink::setOpener(std::vector<std::string> argv) {
    chosenOpener() = std::move(argv);
}

bool WebLink::open(std::string_view address) {
    if (!allowed(address)) {
        logWarning("web link: not opened, only http and https addresses are: \"" + shown(address) +
                   "\"");
        return false;
    }
    std::vector<std::string> words = opener();
    words.emplace_back(address);
    std::vector<char*> argv;
    // The pointers are taken only once words is complete, since adding another string could move
    // the ones they point into. The list must end in a null pointer.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not read here.
    if (err != 0) {
        logWarning("web link: could not start " + words.front() + " (" + std::strerror(err) +
                   "); open " + shown(address) + " in a browser by hand");
        return false;
    }
    // The opener hands the address to the browser and ends; reap it without
    // holding up the frame.
    std::thread([pid] {
        int status = 0;
        // A wait interrupted by a signal is tried again; otherwise the ended child would remain as
        // a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace bk
