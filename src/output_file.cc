#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replacement.h"

namespace {

// ": " and the system's reason for `error_number`, or "" where no call
// failed.
const char* reason_of(int error_number, char (&text)[256]) {
  text[0] = '\0';
  if (error_number != 0) {
    std::snprintf(text, sizeof text, ": %s", std::strerror(error_number));
  }
  return text;
}

// What a failed replacement left, as the end of its message.
const char* what_is_left(ReplacementEnd end) {
  switch (end) {
    case ReplacementEnd::kKept:
      return "; an earlier file of that name is kept";
    case ReplacementEnd::kRemoved:
      return "; it was written in place, and is removed";
    case ReplacementEnd::kIncomplete:
      return "; it is left incomplete";
    case ReplacementEnd::kDone:
    case ReplacementEnd::kFailed:
      break;
  }
  return "";
}

}  // namespace

int write_output_file(const Program& program, const char* name,
                      const unsigned char* bytes, std::size_t size) {
  Replacement output{};
  char reason[256];
  if (!begin_replacement(name, &output)) {
    std::fprintf(stderr, "%s: cannot create %s%s%s\n", program.name,
                 shown(name).text, reason_of(output.error, reason),
                 output.link_refused
                     ? " (another user's link in a sticky folder that anyone "
                       "may write is not followed)"
                     : "");
    return kStatusFailed;
  }
  const bool written = std::fwrite(bytes, 1, size, output.stream) == size;
  if (!written) {
    output.error = errno;
  }
  const ReplacementEnd end =
      written ? commit_replacement(&output) : abandon_replacement(&output);
  if (end != ReplacementEnd::kDone) {
    std::fprintf(stderr, "%s: cannot write %s%s%s\n", program.name,
                 shown(name).text, reason_of(output.error, reason),
                 what_is_left(end));
    return kStatusFailed;
  }
  return kStatusDone;
}
