/*
 * Answers questions about the host system and handles outgoing links and log lines. Language,
 * system, link opener and log sink each have a replaceable value in a function-local static,
 * consulted before the environment or the built-in behaviour. The log sink is guarded by a mutex;
 * the other three are not, so changing one must not overlap with its use on another thread.
 */
#include "engine/platform/Platform.h"

#include <fcntl.h>
#if defined(__linux__)
#include <sched.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace eng {

namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

LogSink& logSink() {
  static LogSink sink;
  return sink;
}

std::optional<System>& systemOverride() {
  static std::optional<System> system;
  return system;
}

LinkOpener& linkOpener() {
  static LinkOpener opener;
  return opener;
}

std::string& languageOverride() {
  static std::string code;
  return code;
}

// "lt_LT.UTF-8" -> "lt_LT", "sr_RS@latin" -> "sr_RS".
std::string trimLocale(std::string_view value) {
  // With neither mark present, cut is npos and the whole value is kept; "C.UTF-8" is cut to "C"
  // and becomes "en".
  size_t cut = value.find_first_of(".@");
  std::string code(value.substr(0, cut));
  if (code == "C" || code == "POSIX") return "en";
  return code;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string currentLanguageCode() {
  if (!languageOverride().empty()) return languageOverride();
  if (const char* language = std::getenv("LANGUAGE"); language && *language) {
    std::string_view list(language);
    // LANGUAGE may list several codes in order of preference: "lt:en" yields "lt".
    std::string first = trimLocale(list.substr(0, list.find(':')));
    if (!first.empty()) return first;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      std::string code = trimLocale(value);
      // A value with nothing before the mark, such as ".UTF-8", falls through to the next
      // variable.
      if (!code.empty()) return code;
    }
  }
  return "en";
}

void setLanguageOverride(const std::string& code) {
  languageOverride() = code;
}

System runningSystem() {
  if (systemOverride()) return *systemOverride();
#ifdef __ANDROID__
  return System::Android;
#else
  return System::Other;
#endif
}

void setSystemOverride(const System* system) {
  if (system) {
    // Copied, so the caller's System need not outlive the call.
    systemOverride() = *system;
  } else {
    systemOverride().reset();
  }
}

void setLinkOpener(LinkOpener opener) {
  linkOpener() = std::move(opener);
}

bool openUrl(const std::string& url) {
  if (linkOpener()) return linkOpener()(url);
  if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return false;
  // Unsigned, so bytes from 0x80 up are not negative and do not count as control characters.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f || c == ' ') return false;  // nothing an opener could misread
  }
  if (!programOnPath("xdg-open")) return false;

  // The opener runs in a grandchild so that nobody has to wait for it; a pipe
  // closed on exec tells whether it started.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    pid_t opener = ::fork();
    if (opener == 0) {
      ::setsid();
      int devnull = ::open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        ::dup2(devnull, STDIN_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
      }
      char program[] = "xdg-open";
      std::string copy = url;
      char* argv[] = {program, copy.data(), nullptr};
      ::execvp(program, argv);
      // Reached only when execvp failed; sending errno makes the parent's read return bytes
      // instead of end of file.
      int error = errno;
      ssize_t ignored = ::write(report[1], &error, sizeof error);
      (void)ignored;
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  // The child exits right after its own fork, so this wait is short and leaves no zombie.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool forked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  // Zero bytes means the write ends closed without a report, as they do when exec succeeds; forked
  // is checked too because a failed second fork also sends nothing.
  return forked && got == 0;
}

void logLine(const std::string& tag, const std::string& message) {
  std::lock_guard<std::mutex> lock(logMutex());
  if (logSink()) {
    // Runs with logMutex held, so a sink that calls logLine or setLogSink would deadlock.
    logSink()(tag, message);
    return;
  }
  std::string line = "[" + tag + "] " + message + "\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    // Any other error drops the rest of the line, since stderr is the last place to report to.
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void logOnce(const std::string& tag, const std::string& key, const std::string& message) {
  static std::mutex seenMutex;
  static std::set<std::string> seen;
  {
    std::lock_guard<std::mutex> lock(seenMutex);
    // The newline keeps the parts apart: tag "a" with key "bc" differs from tag "ab" with key "c".
    if (!seen.insert(tag + '\n' + key).second) return;
  }
  logLine(tag, message);
}

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  logSink() = std::move(sink);
}

bool programOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // An empty entry means the current folder: "/a::/b" tries /a, then ".", then /b.
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate.push_back('/');
    candidate.append(program);
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

int usableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace eng
