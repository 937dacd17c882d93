// The package "Wip::" (zkcrt_wip): work-in-progress messages, processing
// steps and progress bars for rule-language scripts, over the foundation's
// progress entry points and the items of the installed user interface.
#include <string>
#include <vector>

#include "zkcr_values.h"
#include "zkcrt_api.h"
#include "zkdb_logtable.h"
#include "zkkb_engine.h"
#include "zkkb_link.h"
#include "zkkb_var.h"
#include "zkpm_uiplatformmgr.h"
#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkui_wipdialog.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"
#include "zkwz_processing.h"
#include "zkwz_progress.h"

namespace {

// The items the package made, in creation order; it deletes them itself.
struct Items {
  // Both lists hold raw pointers that the package owns and work as stacks: the last item made is
  // the first deleted. An entry leaves its list before its item is deleted, so no list holds a
  // pointer to a deleted item.
  std::vector<ZKWZ_Processing*> processing;
  std::vector<ZKWZ_Progress*> progress;
};
Items& I() {
  // Built on first use. Its destructor frees the vectors but not the items they point to, so
  // ResetWipItems has to run before the library goes.
  static Items items;
  return items;
}

// Completes every processing as successful and clears every bar.
void ResetWipItems() {
  Items& items = I();
  while (!items.processing.empty()) {
    ZKWZ_Processing* p = items.processing.back();
    items.processing.pop_back();
    // The call is static and takes no item, so it is made once for each entry, from the newest
    // back to the oldest: three open processings give three calls.
    ZKWZ_Processing::ProcessingSuccessful();
    delete p;
  }
  // Bars have no success call; deleting them is all that is done.
  while (!items.progress.empty()) {
    ZKWZ_Progress* p = items.progress.back();
    items.progress.pop_back();
    delete p;
  }
}

// The five inserts from arguments 1 to 5 by the variables' kinds.
void FormatWipText(ZKKB_Link& link, ZKST_String inserts[5]) {
  // Argument 0 is the text or its number, so argument i fills inserts[i - 1]. With an Arg_count()
  // of 3 the loop sets inserts[0] and inserts[1] and leaves the other three as the caller made
  // them; arguments after the fifth are not read.
  for (long i = 1; i <= 5 && i < link.Arg_count(); ++i) {
    ZKKB_Var_c* v = link.Argument(i);
    ZKST_String& out = inserts[i - 1];
    switch (v->Datatype()) {
      case ZKKB_INT_DT:
        out.Set(static_cast<long>(v->Int()), "%ld");
        break;
      case ZKKB_UINT_DT:
        out.Set(static_cast<unsigned long>(v->Uint()), "%lu");
        break;
      case ZKKB_FLOAT_DT:
        // Floats carry two decimals, so 3.14159 is shown as 3.14.
        out.Set(v->Float(), "%.2f");
        break;
      case ZKKB_STRING_DT:
        out = ZKST_String(v->String().Text());
        break;
      case ZKKB_DATE_DT:
      case ZKKB_ROWID_DT:
      case ZKKB_HASHID_DT: {
        // The string that comes back may be this buffer, which ends with the block, so its text is
        // copied into out here.
        ZKST_String buffer;
        out = ZKST_String(v->String(buffer).Text());
        break;
      }
      case ZKKB_PTR_DT:
      case ZKKB_HANDLE_DT:
      case ZKKB_ARRAY_DT:
        // These kinds have no text form. Should Invalid return, control runs on into the default
        // branch and the insert stays unset.
        v->Invalid();
      default:
        break;
    }
  }
}

ZKST_Arg Arg(const ZKST_String& s) { return ZKST_Arg(s); }

void Wip_refresh(ZKKB_Link&) { ZKUT_Workbench::Refresh(); }

void Wip_title(ZKKB_Link& link) {
  // The variable's kind picks the overload, a number or a text. The return value is set only for
  // other kinds; after a title was set it is left as it was.
  ZKKB_Var_c* v = link.Argument(0);
  if (v->Is_int())
    ZKWZ_Processing::Title(static_cast<long>(v->Int()));
  else if (v->Is_string())
    ZKWZ_Processing::Title(ZKST_String(v->String().Text()));
  else
    link.Set_return(ZKKB_Engine::m_error);
}

void Wip_is_wip_messages(ZKKB_Link& link) {
  link.Set_return(ZKKB_Engine::Alloc_tmp_int(static_cast<int32_t>(ZKUT_Workbench::IsWipMessages())));
}
void Wip_set_wip_window(ZKKB_Link& link) { ZKUT_Workbench::SetWipWindow(link.Argument(0)->Int()); }
void Wip_set_wip_batch(ZKKB_Link& link) { ZKUT_Workbench::SetWipBatch(link.Argument(0)->Int()); }
void Wip_set_wip_log_file(ZKKB_Link& link) { ZKUT_Workbench::SetWipLogFile(link.Argument(0)->Int()); }
void Wip_set_wip_log_table(ZKKB_Link& link) { ZKUT_Workbench::SetWipLogTable(link.Argument(0)->Int()); }
// The same function serves as the exit hook. It only empties the lists, so a script can create new
// items after a reset.
void Wip_reset(ZKKB_Link&) { ResetWipItems(); }
void Wip_checkpoint(ZKKB_Link&) { ZKDB_LogTable::WipCheckpoint(); }
void Wip_show_window(ZKKB_Link&) { ZKUI_WipDialog::Display(); }
void Wip_hide_window(ZKKB_Link&) { ZKUI_WipDialog::Dismiss(); }

void Wip_create_processing(ZKKB_Link& link) {
  ZKST_String inserts[5];
  FormatWipText(link, inserts);
  ZKKB_Var_c* v = link.Argument(0);
  ZKST_String text;
  if (v->Is_int()) {
    // Zero means no text: the item is still created, with an empty one. An empty string is treated
    // the same way below.
    if (v->Int() != 0)
      text.Format(static_cast<unsigned long>(v->Int()), Arg(inserts[0]), Arg(inserts[1]), Arg(inserts[2]),
                  Arg(inserts[3]), Arg(inserts[4]));
  } else if (v->Is_string()) {
    const ZKST_String format(v->String().Text());
    if (!format.Text().empty())
      text.Format(format, Arg(inserts[0]), Arg(inserts[1]), Arg(inserts[2]), Arg(inserts[3]), Arg(inserts[4]));
  } else {
    // Only the return value changes here; control goes on to the creation below with the text
    // still empty.
    link.Set_return(ZKKB_Engine::m_error);
  }
  // Without a user interface in the process nothing is created.
  ZKWZ_Processing* item = ZKPM_UIPlatformMgr::CreateProcessingObject();
  if (!item) return;
  // Listed before Initialize, so that an item whose initialization throws is still owned and gets
  // deleted by a later destroy or reset.
  I().processing.push_back(item);
  item->Initialize(text, 0);
}

// Deletes the newest processing without reporting it successful, unlike ResetWipItems; a script
// does that itself through Wip::ProcessingSuccessful. With no item left the call does nothing.
void Wip_destroy_processing(ZKKB_Link&) {
  auto& list = I().processing;
  if (list.empty()) return;
  ZKWZ_Processing* p = list.back();
  list.pop_back();
  delete p;
}

void Wip_message(ZKKB_Link& link) {
  ZKKB_Var_c* v = link.Argument(0);
  // The kind is checked before any insert is rendered, and a wrong one goes to Invalid instead of
  // being answered with m_error as in Wip_title.
  if (!v->Is_int() && !v->Is_string()) v->Invalid();
  ZKST_String inserts[5];
  FormatWipText(link, inserts);
  if (v->Is_int())
    ZKUT_WipRouter::WipMessage(static_cast<unsigned long>(v->Int()), Arg(inserts[0]), Arg(inserts[1]), Arg(inserts[2]),
                               Arg(inserts[3]), Arg(inserts[4]));
  else
    ZKUT_WipRouter::WipMessage(ZKST_String(v->String().Text()), Arg(inserts[0]), Arg(inserts[1]), Arg(inserts[2]),
                               Arg(inserts[3]), Arg(inserts[4]));
  link.Set_return(ZKKB_Engine::m_success);
}

void Wip_processing_successful(ZKKB_Link&) { ZKWZ_Processing::ProcessingSuccessful(); }

void Wip_create_progress(ZKKB_Link& link) {
  // The numbers are read before the item exists, so a failure while reading them leaves nothing in
  // the list.
  const int low = link.Argument(1)->Int();
  const int high = link.Argument(2)->Int();
  const int step = link.Argument(3)->Int();
  ZKWZ_Progress* item = ZKPM_UIPlatformMgr::CreateProgressObject();
  if (!item) return;
  // In the list before it is initialized, for the same reason as in Wip_create_processing.
  I().progress.push_back(item);
  ZKKB_Var_c* title = link.Argument(0);
  if (title->Is_int())
    item->Initialize(static_cast<long>(title->Int()), low, high, step);
  else if (title->Is_string())
    item->Initialize(ZKST_String(title->String().Text()), low, high, step);
  else
    link.Set_return(ZKKB_Engine::m_error);
}

void Wip_destroy_progress(ZKKB_Link&) {
  auto& list = I().progress;
  if (list.empty()) return;
  ZKWZ_Progress* p = list.back();
  list.pop_back();
  delete p;
}

// Stepping and positioning go through static calls and never look at the list, so a script cannot
// choose which of several bars it moves.
void Wip_step_progress(ZKKB_Link&) { ZKWZ_Progress::StepProgress(); }
void Wip_progress_position(ZKKB_Link& link) { ZKWZ_Progress::ProgressPosition(link.Argument(0)->Int()); }

void Define(const char* name, void (*fn)(ZKKB_Link&)) { ZKKB_Engine::Define_linkage(ZKST_String(name), fn); }

}  // namespace

// The entry that the table in zkcrt_packages.cpp names for this package. It ties each script name
// to its function and creates no items itself.
extern "C" ZKCRT_API void zkcrt_wip() {
  Define("Wip::Refresh", &Wip_refresh);
  Define("Wip::Title", &Wip_title);
  Define("Wip::IsWipMessages", &Wip_is_wip_messages);
  Define("Wip::SetWipWindow", &Wip_set_wip_window);
  Define("Wip::SetWipBatch", &Wip_set_wip_batch);
  Define("Wip::SetWipLogFile", &Wip_set_wip_log_file);
  Define("Wip::SetWipLogTable", &Wip_set_wip_log_table);
  Define("Wip::Reset", &Wip_reset);
  Define("Wip::Checkpoint", &Wip_checkpoint);
  Define("Wip::ShowWindow", &Wip_show_window);
  Define("Wip::HideWindow", &Wip_hide_window);
  Define("Wip::CreateProcessing", &Wip_create_processing);
  Define("Wip::DestroyProcessing", &Wip_destroy_processing);
  Define("Wip::Message", &Wip_message);
  Define("Wip::ProcessingSuccessful", &Wip_processing_successful);
  Define("Wip::CreateProgress", &Wip_create_progress);
  Define("Wip::DestroyProgress", &Wip_destroy_progress);
  Define("Wip::StepProgress", &Wip_step_progress);
  Define("Wip::ProgressPosition", &Wip_progress_position);
  // Completes and deletes whatever a script left open, since nothing else deletes items that were
  // not destroyed by name.
  ZKKB_Engine::Register_at_exit(&ResetWipItems);
}
