// Counts the lines of a text file read through a file channel with its line
// preprocessor and prints the count: the whole-process side of the channel
// benchmark, run beside "wc -l". The lines are taken as views: counting
// them needs no copy.
#include <cstdio>
#include <string_view>

#include "zkex_exception.h"
#include "zkfl_file_channel.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zkfl_lines FILE\n", stderr);
    return 2;
  }
  long lines = 0;
  try {
    ZKFL_File_Channel channel;
    channel.Input_file(ZKST_String(argv[1]));
    std::string_view line;
    const ZKST_String prompt;
    while (channel.ReadView(prompt, line)) ++lines;
  } catch (const ZKEX_Exception& e) {
    std::fprintf(stderr, "zkfl_lines: cannot read %s (status %ld)\n", argv[1], e.Status());
    return 1;
  }
  std::printf("%ld\n", lines);
  return 0;
}
