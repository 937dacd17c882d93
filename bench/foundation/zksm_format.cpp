// Parses and formats every line of a file as one SQL statement through the
// SQL statement model and prints the number of statements, of failures and
// of characters written: the whole-process side of the formatting
// benchmark, run beside the npm package sql-formatter in node.
#include <cstdio>
#include <fstream>
#include <string>

#include "zksm_sql.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zksm_format FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zksm_format: cannot read %s\n", argv[1]);
    return 1;
  }
  long count = 0, failed = 0, chars = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    ++count;
    ZKSM_Sql sql;
    if (sql.ParseSql(ZKST_String(line)) != 0) {
      ++failed;
      continue;
    }
    sql.Flags(0);
    sql.Format();
    chars += sql.Length();
  }
  if (in.bad()) {
    std::fprintf(stderr, "zksm_format: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%ld %ld %ld\n", count, failed, chars);
  return 0;
}
