// What the repository scripts declare to the manager: products, the group
// names under which a product is also selected, the version its schema should
// have, and its validation, create, drop and upgrade steps. The scripts call
// the built-ins "repos::product", "repos::group", "repos::version",
// "repos::kvl_script", "repos::sql_script", "repos::kvl_command",
// "repos::sql_command" and "repos::work_in_progress", which the script driver
// registers for its run and which append to the run's product list.
#pragma once

#include "krvmgr_api.h"

#include <cstdint>
#include <vector>

#include "krv_repositorymgr.h"
#include "zkel_element.h"
#include "zkpr_callbacks.h"
#include "zksm_sql.h"
#include "zkst_string.h"

class ZKKB_Link;
class ZKKB_Var_c;
class ZKLI_List;

// How a step runs.
enum krvmgr_action_t : int32_t {
  KRVMGR_ACTION_KVL_SCRIPT = 1,   // a rule-language file
  KRVMGR_ACTION_SQL_SCRIPT = 2,   // an SQL script file, statement by statement
  KRVMGR_ACTION_KVL_COMMAND = 3,  // a rule-language text
  KRVMGR_ACTION_SQL_COMMAND = 4,  // one SQL statement
};

class KRVMGR_API KRV_GroupEntry : public ZKEL_Element {
 public:
  explicit KRV_GroupEntry(const ZKST_String& name = ZKST_String()) : m_name(name) {}
  ZKEL_Element* Clone() const override { return new KRV_GroupEntry(*this); }
  const ZKST_String& Name() const { return m_name; }

 private:
  ZKST_String m_name;
};

class KRVMGR_API KRV_StepEntry : public ZKEL_Element {
 public:
  KRV_StepEntry() = default;
  KRV_StepEntry(krvmgr_action_t type, const ZKST_String& text, const ZKST_String& from, const ZKST_String& to)
      : m_from(from), m_to(to), m_type(type), m_text(text) {}
  ZKEL_Element* Clone() const override { return new KRV_StepEntry(*this); }
  // Runs the step; exceptions pass through, the step's transaction undone.
  void Run() const;

  const ZKST_String& From() const { return m_from; }
  const ZKST_String& To() const { return m_to; }
  krvmgr_action_t Type() const { return m_type; }
  const ZKST_String& Text() const { return m_text; }

 private:
  ZKST_String m_from;
  ZKST_String m_to;
  krvmgr_action_t m_type = KRVMGR_ACTION_KVL_SCRIPT;
  ZKST_String m_text;  // the full path of a file step, else the text
};

class KRVMGR_API KRV_ProductEntry : public ZKEL_Element {
 public:
  explicit KRV_ProductEntry(const ZKST_String& name = ZKST_String()) : m_name(name) {}
  // A copy of the status, the name and the five lists; the rest starts empty.
  ZKEL_Element* Clone() const override;
  // Runs every step of the list in declaration order.
  static void RunSteps(const std::vector<KRV_StepEntry>& steps);

  long m_status = KRVMGR_K_NOT_SELECTED;
  ZKST_String m_name;
  ZKST_String m_version;
  ZKST_String m_repositoryVersion;
  std::vector<KRV_GroupEntry> m_groups;
  std::vector<KRV_StepEntry> m_validationSteps;
  std::vector<KRV_StepEntry> m_createSteps;
  std::vector<KRV_StepEntry> m_upgradeSteps;
  std::vector<KRV_StepEntry> m_dropSteps;
  int32_t m_createCount = 0, m_dropCount = 0, m_upgradeCount = 0;
  int32_t m_runSteps = 0;
};

// Shows the pending messages of a failing statement of an SQL script file:
// Cancel (and Ignore when "allow_ignore" is non-zero). Ignore goes on with
// the next statement (7083); Cancel throws KRVMGR_K_ERROR.
class KRVMGR_API KRV_SqlErrorCallback : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new KRV_SqlErrorCallback; }
  long ProcessError(long status, std::string& line) override;
};

// Each statement of an SQL script file is one progress step.
class KRVMGR_API KRV_SqlFileCallback : public ZKSM_FileCallback {
 public:
  ZKPR_AstCallback* Clone() const override { return new KRV_SqlFileCallback(*this); }
  void ProcessAst(zkpr_tree* tree) override;
};

// The run's shared state: its product list, the engine variables of its
// progress, the progress message number and the progress window.
namespace krvmgr {
struct KRVMGR_API RunState {
  ZKLI_List* products = nullptr;
  ZKKB_Var_c* totalSteps = nullptr;
  ZKKB_Var_c* stepCount = nullptr;
  long progressMessage = 0;
  bool progressWindow = false;
  ZKST_String progressProduct;  // the product of the last progress step
};
KRVMGR_API RunState& Run();
// Registers the declaration built-ins with the engine.
KRVMGR_API void DefineDeclarations();
}  // namespace krvmgr

// The first product of the run whose name equals the name without regard to
// case. With must_exist clear: null when there is none, 7058 and
// KRVMGR_K_ERROR when there is one; with it set: 7053 and KRVMGR_K_ERROR when none.
KRVMGR_API KRV_ProductEntry* krvmgr_find_product(const ZKST_String& name, int must_exist);
// The common body of the four step built-ins.
KRVMGR_API void krvmgr_declare_step(ZKKB_Link& call, int sql, int script);
// Advances the run's progress by one step; a step beyond those announced
// widens the range.
KRVMGR_API void krvmgr_step_progress();
// Ends the run's progress at 100% (nothing when no step was made).
KRVMGR_API void krvmgr_end_progress();
