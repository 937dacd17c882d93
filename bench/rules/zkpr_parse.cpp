// Parses a kbl script file and prints how many statements it held: the
// whole-process side of the parse benchmark, run beside "luac5.4 -p".
#include <cstdio>
#include <string>

#include "kbl_lexis.h"
#include "zkex_exception.h"
#include "zkpr_parser_kbl.h"

namespace {

class Count : public ZKPR_AstCallback {
 public:
  explicit Count(long* n) : m_n(n) {}
  ZKPR_AstCallback* Clone() const override { return new Count(*this); }
  void ProcessAst(zkpr_tree*) override { ++*m_n; }

 private:
  long* m_n;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zkpr_parse FILE\n", stderr);
    return 2;
  }
  long statements = 0;
  try {
    ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
    Kbl_lexis(p);
    p.Ast_cb(Count(&statements));
    p.Input_file(std::string(argv[1]));
    p.Parse();
  } catch (const ZKEX_Exception& e) {
    std::fprintf(stderr, "zkpr_parse: cannot parse %s (status %ld)\n", argv[1], e.Status());
    return 1;
  }
  std::printf("%ld\n", statements);
  return 0;
}
