// The command line of a benchmark program: switches, whole numbers with a
// floor, texts, and at most one folder named without a flag. --help prints
// what the program takes; anything else it does not know is refused, so a
// mistyped flag never runs the benchmark on other inputs than meant.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

class Args {
 public:
  Args(std::string program, std::string summary);

  Args& onOff(const char* flag, bool& on, const char* help);
  // A whole number; values below `least` count as `least`.
  Args& number(const char* flag, int& value, int least, const char* help);
  Args& text(const char* flag, std::string& value, const char* meta, const char* help);
  // A folder named without a flag; one that must exist is refused otherwise.
  Args& folder(std::string& value, const char* meta, const char* help, bool mustExist = true);

  // Reads the command line. Returns -1 when the program should run; otherwise
  // the status to exit with: 0 after --help (printed to `out`), 2 after a
  // refused argument (one line to `err`).
  int read(int argc, char** argv, std::FILE* out = stdout, std::FILE* err = stderr);

 private:
  enum class Kind { OnOff, Number, Text };
  struct Option {
    std::string flag;
    Kind kind;
    void* target;
    int least;
    std::string meta, help;
  };
  void usage(std::FILE* to) const;

  std::string program_, summary_;
  std::vector<Option> options_;
  std::string* folder_ = nullptr;
  std::string folderMeta_, folderHelp_;
  bool folderMustExist_ = true;
};

}  // namespace bench
