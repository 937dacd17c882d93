// libFuzzer target: any bytes as an SQL script file, read the way the script
// runner reads one (file source, comments, hints, nested blocks, statements
// split at their ends), each statement's text made as the runner makes it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plat/testing/fuzzscratch.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkpr_callbacks.h"
#include "zkpr_parser_mwro.h"
#include "zksm_sql.h"

namespace {

class Texts : public ZKPR_AstCallback {
 public:
  explicit Texts(ZKPR_Parser* p) : p_(p) {}
  ZKPR_AstCallback* Clone() const override { return new Texts(*this); }
  void ProcessAst(zkpr_tree* tree) override {
    size_t chars = 0;
    const std::string src = p_->Saved_source();
    const std::string text = ZKSM_FileCallback::StatementText(tree, src, &chars);
    if (chars > src.size() + 1) __builtin_trap();  // more characters than bytes
    (void)text;
  }

 private:
  ZKPR_Parser* p_;
};

// In the memory-backed scratch folder: the runner reads a file.
const std::string& File() {
  static const std::string path = plat::testing::FuzzScratch("scriptfuzz") + "/script.sql";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return -1;
  if (std::FILE* f = std::fopen(File().c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    __builtin_trap();
  }
  {
    ZKPR_Parser_mwro parser(ZKPR_SRC_FILE);
    Texts cb(&parser);
    parser.Ast_cb(cb);
    ZKSM_Sql::ScriptSettings(parser);
    parser.Input_file(File());
    parser.Goal("sql_statement");
    try {
      parser.Parse();
    } catch (const ZKEX_Exception&) {
    }
  }
  ZKMM_Message::Purge();
  return 0;
}
