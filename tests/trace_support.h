// Helpers of the tests that run a program under strace: the words that
// start it there, and the system calls that a trace shows, by which a test
// chooses the one call its fault injection fails.
#ifndef KAVRO_TESTS_TRACE_SUPPORT_H_
#define KAVRO_TESTS_TRACE_SUPPORT_H_

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The words that run a command under strace with `arguments`. A sanitizer's
// leak check cannot run under a tracer, so it is turned off there.
inline std::vector<std::string> under_strace(
    const std::vector<std::string>& arguments) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> words = {
      "env",
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
          ":detect_leaks=0",
      "strace", "-f"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

// The lines of the file `path`, which is removed.
inline std::vector<std::string> take_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr) {
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr) {
      lines.emplace_back(line);
    }
    std::fclose(file);
  }
  std::remove(path.c_str());
  return lines;
}

// The system call a line shows, without the process number before it.
inline std::string call_of(const std::string& line) {
  const std::size_t start = line.find_first_not_of("0123456789 ");
  const std::size_t end = line.find('(', start);
  return start == std::string::npos || end == std::string::npos
             ? ""
             : line.substr(start, end - start);
}

// Which call of `name` (1 for the first) is the first whose line holds
// `marker`; 0 when none does.
inline int nth_call(const std::vector<std::string>& lines,
                    const std::string& name, const std::string& marker) {
  int count = 0;
  const auto found =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return call_of(line) == name && ++count > 0 &&
               line.find(marker) != std::string::npos;
      });
  return found != lines.end() ? count : 0;
}

// Which call of `name` is the first, after the line `after`, whose line
// holds `marker`; 0 when none does.
inline int nth_call_after(const std::vector<std::string>& lines,
                          std::size_t after, const std::string& name,
                          const std::string& marker) {
  int count = 0;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (call_of(lines[at]) == name && ++count > 0 && at > after &&
        lines[at].find(marker) != std::string::npos) {
      return count;
    }
  }
  return 0;
}

// Which call of read is the `n`th (from 1) after the first openat whose
// line holds `marker`, the quoted name of the file read; 0 where there is
// none. No other file may be read between them.
inline int nth_read_after_open(const std::vector<std::string>& lines,
                               const std::string& marker, int n) {
  const auto opened = std::find_if(
      lines.begin(), lines.end(), [&marker](const std::string& line) {
        return call_of(line) == "openat" &&
               line.find(marker) != std::string::npos;
      });
  if (opened == lines.end()) {
    return 0;
  }
  const int first = nth_call_after(
      lines, static_cast<std::size_t>(opened - lines.begin()), "read", "read(");
  return first == 0 ? 0 : first + n - 1;
}

// Which call of close closes the file that the last successful openat
// whose line holds `marker` opened; 0 when there is none.
inline int nth_close_of(const std::vector<std::string>& lines,
                        const std::string& marker) {
  const auto last = std::find_if(
      lines.rbegin(), lines.rend(), [&marker](const std::string& candidate) {
        const std::size_t result = candidate.rfind("= ");
        return call_of(candidate) == "openat" &&
               candidate.find(marker) != std::string::npos &&
               result != std::string::npos &&
               std::isdigit(
                   static_cast<unsigned char>(candidate[result + 2])) != 0;
      });
  if (last == lines.rend()) {
    return 0;
  }
  const std::size_t start = last->rfind("= ") + 2;
  const std::string fd =
      last->substr(start, last->find_last_not_of('\n') + 1 - start);
  return nth_call_after(lines,
                        static_cast<std::size_t>(lines.rend() - last - 1),
                        "close", "close(" + fd + ")");
}

// Which line of `lines` is the last that opened a file to be written (the
// new file, or the cursor file in place); lines.size() when none did.
inline std::size_t last_opened_to_write(const std::vector<std::string>& lines) {
  std::size_t found = lines.size();
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (call_of(line) == "openat" && line.find("= -1") == std::string::npos &&
        (line.find("O_CREAT") != std::string::npos ||
         line.find("O_WRONLY") != std::string::npos)) {
      found = at;
    }
  }
  return found;
}

#endif  // KAVRO_TESTS_TRACE_SUPPORT_H_
