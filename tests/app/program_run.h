#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/store/temp_folder.h"

namespace kerb::test {

// What a run of the program printed and how it ended.
struct ProgramRun {
    int code = -1;
    std::string out, errors;

    // The last line printed on stdout.
    std::string lastLine() const {
        std::string text = out.substr(0, out.find_last_not_of('\n') + 1);
        return text.substr(text.find_last_of('\n') + 1);
    }
};

// Runs the program with `arguments` (paths without spaces or quotes) in a process of its own, after
// `environment` (for example "env -u DISPLAY") when given. Its log file goes to a scratch state folder
// unless `environment` sets XDG_STATE_HOME.
inline ProgramRun runProgram(const std::string& arguments, const std::string& environment = "") {
    TempFolder streams;
    std::string out = (streams.path() / "out").string(), err = (streams.path() / "err").string();
    std::string command = "XDG_STATE_HOME=" + streams.path().string() + " " + environment + " " + std::string(KERB_BINARY_DIR) + "/kerbside " + arguments + " >" + out + " 2>" + err;
    int status = std::system(command.c_str());
    ProgramRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    r.out = o.str();
    r.errors = e.str();
    return r;
}

}  // namespace kerb::test
