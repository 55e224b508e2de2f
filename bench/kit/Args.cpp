/*
 * Keeps a table of options filled by chained calls, then matches the command line against it in
 * one pass. The table holds addresses of the caller's variables and read() writes through them, so
 * they have to outlive the read, and their starting values serve as defaults. Parsing stops at a
 * help flag or the first refused argument; values written before that stay written.
 */
#include "bench/kit/Args.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace bench {

Args::Args(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

Args& Args::onOff(const char* flag, bool& on, const char* help) {
  // read() casts this untyped pointer back by kind, so the kind has to match the variable's type.
  options_.push_back({flag, Kind::OnOff, &on, 0, "", help});
  return *this;
}

Args& Args::number(const char* flag, int& value, int least, const char* help) {
  options_.push_back({flag, Kind::Number, &value, least, "N", help});
  return *this;
}

Args& Args::text(const char* flag, std::string& value, const char* meta, const char* help) {
  options_.push_back({flag, Kind::Text, &value, 0, meta, help});
  return *this;
}

Args& Args::folder(std::string& value, const char* meta, const char* help, bool mustExist) {
  folder_ = &value;
  folderMustExist_ = mustExist;
  folderMeta_ = meta;
  folderHelp_ = help;
  return *this;
}

void Args::usage(std::FILE* to) const {
  std::fprintf(to, "usage: %s [options]%s\n%s\n\n", program_.c_str(),
               folder_ ? (" [" + folderMeta_ + "]").c_str() : "", summary_.c_str());
  for (const Option& o : options_) {
    const std::string name = o.meta.empty() ? o.flag : o.flag + " " + o.meta;
    std::fprintf(to, "  %-22s %s\n", name.c_str(), o.help.c_str());
  }
  if (folder_) std::fprintf(to, "  %-22s %s\n", folderMeta_.c_str(), folderHelp_.c_str());
  std::fprintf(to, "  %-22s %s\n", "--help", "this text");
}

int Args::read(int argc, char** argv, std::FILE* out, std::FILE* err) {
  auto refuse = [&](const std::string& why) {
    std::fprintf(err, "%s: %s (see --help)\n", program_.c_str(), why.c_str());
    return 2;
  };
  bool folderGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(out);
      return 0;
    }
    const auto o = std::find_if(options_.begin(), options_.end(),
                                [&](const Option& opt) { return opt.flag == arg; });
    if (o == options_.end()) {
      // A word that matches no flag may still be the folder, unless it is empty or begins with a
      // dash.
      if (!folder_ || arg.empty() || arg[0] == '-') return refuse("unknown option \"" + arg + "\"");
      if (folderGiven) return refuse("one " + folderMeta_ + " only, not also \"" + arg + "\"");
      std::error_code ec;
      if (folderMustExist_ && !std::filesystem::is_directory(arg, ec))
        return refuse("no folder \"" + arg + "\"");
      *folder_ = arg;
      folderGiven = true;
      continue;
    }
    if (o->kind == Kind::OnOff) {
      *static_cast<bool*>(o->target) = true;
      continue;
    }
    if (i + 1 >= argc) return refuse(arg + " needs a value");
    // The next argument is taken whatever it looks like, so --help after a number flag is refused
    // as a value.
    const std::string value = argv[++i];
    if (o->kind == Kind::Text) {
      *static_cast<std::string*>(o->target) = value;
      continue;
    }
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text has to parse: 12x stops short of the end, and a number too large for int sets
    // ec. What parses is then raised to the least, so 3 with a least of 10 gives 10.
    if (ec != std::errc() || end != value.data() + value.size())
      return refuse(arg + " takes a whole number, not \"" + value + "\"");
    *static_cast<int*>(o->target) = std::max(o->least, n);
  }
  return -1;
}

}  // namespace bench
