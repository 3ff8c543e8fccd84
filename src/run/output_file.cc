#include "run/output_file.h"

#include "files/replacement.h"

int write_output_file(const Program& program, const char* name,
                      const unsigned char* bytes, std::size_t size) {
  Replacement output{};
  ReplacementEnd end = ReplacementEnd::kDone;
  if (!replace_file(name, bytes, size, &output, &end)) {
    report_create_failure(program, name, output);
    return kStatusFailed;
  }
  if (end != ReplacementEnd::kDone) {
    report_write_failure(program, name, output, end);
    return kStatusFailed;
  }
  return kStatusDone;
}
