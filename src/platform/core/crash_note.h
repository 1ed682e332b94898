#pragma once
#include <string>

namespace kerb {

// When the program dies of a fatal signal (a crash, an abort, a failed assertion), a short note with
// the signal and a backtrace goes to the log file (Log::setFile, named `logFile`) and one line to stderr
// says where; then the signal takes its usual course (a core dump, the exit status of a killed program).
class CrashNote {
public:
    static void install(const std::string& logFile);
};

}  // namespace kerb
