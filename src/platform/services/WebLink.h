#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bk {

// Opens a web address in the desktop's browser. Only http and https
// addresses are opened, and the address reaches the opener as one argument
// of its own (never through a shell), so nothing in it can run a command.
class WebLink {
public:
    // Whether the address is one this will open: http:// or https:// (either
    // case) followed by a host, and no blanks or control characters.
    static bool allowed(std::string_view address);

    // Starts the opener with the address as its last argument and does not
    // wait for it. A refused address, or an opener that cannot be started,
    // writes one line to the log and answers false.
    static bool open(std::string_view address);

    // The program and leading arguments the address is handed to: those set
    // here, else the words of $BK_URL_OPENER, else xdg-open. Empty restores
    // the default.
    static void setOpener(std::vector<std::string> argv);
    static std::vector<std::string> opener();
};

} // namespace bk
