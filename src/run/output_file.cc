#include "run/output_file.h"

#include <cerrno>
#include <cstdio>

#include "files/replacement.h"

int write_output_file(const Program& program, const char* name,
                      const unsigned char* bytes, std::size_t size) {
  Replacement output{};
  if (!begin_replacement(name, &output)) {
    report_create_failure(program, name, output);
    return kStatusFailed;
  }
  const bool written = std::fwrite(bytes, 1, size, output.stream) == size;
  if (!written) {
    output.error = errno;
  }
  const ReplacementEnd end =
      written ? commit_replacement(&output) : abandon_replacement(&output);
  if (end != ReplacementEnd::kDone) {
    report_write_failure(program, name, output, end);
    return kStatusFailed;
  }
  return kStatusDone;
}
