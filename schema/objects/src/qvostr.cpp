/*
 * Holds a database trigger twice, as last loaded and as edited, and turns the difference into
 * CREATE and ALTER statements. Loading fills the loaded fields, and RestoreLoaded copies them over
 * the working ones. After a setter the caller runs the matching change check, which compares the
 * two, sets a flag and has UpdateModified rebuild the statement text through Apply(0). Commit runs
 * Validate and Apply(1), then AcceptChanges makes the working values the loaded ones. The flags
 * also decide which statements Apply writes, so they must be current before it runs.
 */
#include "qvos/qvostr.h"

#include "plat/ui/waitcursor.h"
#include "qvos/qvostrpg.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Failure;
using qvos::detail::Guarded;
using qvos::detail::LoadedText;
using qvos::detail::Query;
using qvos::detail::StoredName;

namespace {

constexpr QvoType kTriggerKind = 53;
constexpr UINT kCaption = 42600;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgBadWhen = 3602;
constexpr UINT kMsgDrop = 3601;

bool Has(const CString& text, const char* what) { return text.Find(what) >= 0; }

}  // namespace

QvosTrigger::QvosTrigger() : QvoSchemaObject(kTriggerKind) {
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

// The source's working values, unsaved edits included, become the loaded values of the copy. After
// RestoreLoaded both sets agree, so the copy starts with its change flags at 0 even when the
// source was modified.
QvosTrigger::QvosTrigger(const QvosTrigger& o) : QvoSchemaObject(o) {
  loadedTabSchema_ = o.tabSchema_;
  loadedTable_ = o.table_;
  loadedReplace_ = o.replace_;
  loadedEnabled_ = o.enabled_;
  loadedBody_ = o.body_;
  loadedInsert_ = o.insert_;
  loadedDelete_ = o.delete_;
  loadedUpdate_ = o.update_;
  CopyLists(&o.columns_, &loadedColumns_);
  loadedForEachRow_ = o.forEachRow_;
  loadedRefOld_ = o.refOld_;
  loadedRefNew_ = o.refNew_;
  loadedCondition_ = o.condition_;
  loadedTiming_ = o.timing_;
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosTrigger::~QvosTrigger() = default;

QvoResult QvosTrigger::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  if (!IsCreating()) return LoadFromCatalog();
  return r;
}

// Reading again overwrites the working fields, so unsaved edits are lost here; a failed base
// Reinit returns before that happens.
QvoResult QvosTrigger::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return LoadFromCatalog();
}

QvoPropertyPage* QvosTrigger::GetPageAt(int index) {
  if (index == 0) return new QvosTRGeneralPage(this);
  if (index == 1) return new QvosTRTimingPage(this);
  return nullptr;
}

// The name has no change flag of its own, so UpdateModified is called directly to bring the new
// name into the statement text. A null name is taken as empty.
QvoResult QvosTrigger::SetTriggerName(LPCTSTR name) {
  QvoResult r = SetObjectName(name ? name : "");
  if (r.Succeeded()) UpdateModified();
  return r;
}

QvoResult QvosTrigger::SetTriggerSchema(LPCTSTR schema) {
  QvoResult r = SetSchemaName(schema);
  if (r.Succeeded()) UpdateModified();
  return r;
}

void QvosTrigger::CopyLists(const CStringList* from, CStringList* to) {
  to->RemoveAll();
  for (POSITION p = from->GetHeadPosition(); p;) to->AddTail(from->GetNext(p));
}

// Order does not count: loaded A, B against B, A gives 1. Equal counts plus finding each loaded
// name are enough as long as no name stands twice in a list.
int QvosTrigger::CompareLists() {
  if (columns_.GetCount() != loadedColumns_.GetCount()) return 0;
  for (POSITION p = loadedColumns_.GetHeadPosition(); p;)
    if (!columns_.Find(loadedColumns_.GetNext(p))) return 0;
  return 1;
}

// Tells Apply that an ALTER alone will do. With no flag set it gives 0, so a new trigger still
// gets its CREATE. A field added with its own flag must be listed here too, or its edit would be
// left out whenever the enabled state changes with it.
int QvosTrigger::onlyEnabledModified() {
  return enabledChanged_ && !(timingChanged_ || tabSchemaChanged_ || tableChanged_ || replaceChanged_ || bodyChanged_ ||
                              insertChanged_ || deleteChanged_ || updateChanged_ || columnsChanged_ ||
                              forEachRowChanged_ || refOldChanged_ || refNewChanged_ || conditionChanged_);
}

// ---- loading ----

QvoResult QvosTrigger::LoadFromCatalog() {
  // Both reads run even if the first fails, and RestoreLoaded follows in either case, so the
  // working fields match whatever was loaded. A failure of the details is reported ahead of one of
  // the columns.
  QvoResult details = LoadDetails();
  QvoResult columns = LoadUpdColumns();
  RestoreLoaded();
  return details.Failed() ? details : columns;
}

QvoResult QvosTrigger::LoadDetails() {
  return Guarded([&] {
    auto rows = Query(GetSession(), "Get1TriggerDetails", {GetSchemaName(), GetObjectName()});
    const CString type = Cell(rows, 0, 2);
    // "BEFORE EACH ROW" gives kBefore and row level 1; a text with neither BEFORE nor AFTER counts
    // as kInsteadOf.
    loadedTiming_ = Has(type, "BEFORE") ? kBefore : Has(type, "AFTER") ? kAfter : kInsteadOf;
    loadedForEachRow_ = Has(type, "EACH ROW") ? 1 : 0;
    const CString events = Cell(rows, 0, 3);
    loadedInsert_ = Has(events, "INSERT");
    loadedDelete_ = Has(events, "DELETE");
    loadedUpdate_ = Has(events, "UPDATE");
    loadedTabSchema_ = Cell(rows, 0, 4);
    loadedTable_ = Cell(rows, 0, 5);
    if (loadedForEachRow_) {
      const CString referencing = Cell(rows, 0, 6);
      const int prefix = referencing.Find("REFERENCING NEW AS ");
      if (prefix >= 0) {
        // 19 is the length of "REFERENCING NEW AS " and 8 that of " OLD AS ". From "REFERENCING
        // NEW AS N OLD AS O" the rest is "N OLD AS O", the second search gives 1, and the names
        // come out as N for new and O for old.
        const CString rest = referencing.Mid(19);
        const int old = rest.Find(" OLD AS ");
        if (old >= 0) {
          loadedRefNew_ = rest.Left(old);
          loadedRefOld_ = rest.Mid(old + 8);
        }
      }
      loadedCondition_ = Cell(rows, 0, 7);
    } else {
      loadedRefOld_ = loadedRefNew_ = loadedCondition_ = "";
    }
    loadedEnabled_ = Has(Cell(rows, 0, 8), "ENABLED");
    loadedBody_ = Cell(rows, 0, 9);
    // A loaded trigger exists already, and creating it again under its name needs OR REPLACE.
    loadedReplace_ = 1;
  });
}

QvoResult QvosTrigger::LoadUpdColumns() {
  return Guarded([&] {
    auto rows = Query(GetSession(), "GetTriggerUpdCols", {GetSchemaName(), GetObjectName()});
    loadedColumns_.RemoveAll();
    for (int r = 0; rows && r < rows->NumRows(); ++r) loadedColumns_.AddTail(CString(rows->GetItem(r, 0)));
  });
}

void QvosTrigger::ClearFlags() {
  timingChanged_ = tabSchemaChanged_ = tableChanged_ = replaceChanged_ = enabledChanged_ = bodyChanged_ =
      insertChanged_ = deleteChanged_ = updateChanged_ = columnsChanged_ = forEachRowChanged_ = refOldChanged_ =
          refNewChanged_ = conditionChanged_ = 0;
}

void QvosTrigger::RestoreLoaded() {
  tabSchema_ = loadedTabSchema_;
  table_ = loadedTable_;
  replace_ = loadedReplace_;
  enabled_ = loadedEnabled_;
  body_ = loadedBody_;
  insert_ = loadedInsert_;
  delete_ = loadedDelete_;
  update_ = loadedUpdate_;
  CopyLists(&loadedColumns_, &columns_);
  forEachRow_ = loadedForEachRow_;
  refOld_ = loadedRefOld_;
  refNew_ = loadedRefNew_;
  condition_ = loadedCondition_;
  timing_ = loadedTiming_;
  ClearFlags();
}

void QvosTrigger::AcceptChanges() {
  loadedTabSchema_ = tabSchema_;
  loadedTable_ = table_;
  loadedReplace_ = replace_;
  loadedEnabled_ = enabled_;
  loadedBody_ = body_;
  loadedInsert_ = insert_;
  loadedDelete_ = delete_;
  loadedUpdate_ = update_;
  CopyLists(&columns_, &loadedColumns_);
  loadedForEachRow_ = forEachRow_;
  loadedRefOld_ = refOld_;
  loadedRefNew_ = refNew_;
  loadedCondition_ = condition_;
  loadedTiming_ = timing_;
  ClearFlags();
}

// ---- change checks ----

void QvosTrigger::CheckTabSchemaModified() {
  // Compares with the loaded value instead of just noting an edit, so setting a value back to what
  // it was clears the flag. The other checks below follow the same pattern.
  tabSchemaChanged_ = tabSchema_ != loadedTabSchema_;
  UpdateModified();
}
void QvosTrigger::CheckTableModified() {
  tableChanged_ = table_ != loadedTable_;
  UpdateModified();
}
void QvosTrigger::CheckReplaceModified() {
  replaceChanged_ = replace_ != loadedReplace_;
  UpdateModified();
}
void QvosTrigger::CheckEnabledModified() {
  enabledChanged_ = enabled_ != loadedEnabled_;
  UpdateModified();
}
void QvosTrigger::CheckBodyModified() {
  bodyChanged_ = body_ != loadedBody_;
  UpdateModified();
}
void QvosTrigger::CheckTimingModified() {
  timingChanged_ = timing_ != loadedTiming_;
  UpdateModified();
}
void QvosTrigger::CheckInsertModified() {
  insertChanged_ = insert_ != loadedInsert_;
  UpdateModified();
}
void QvosTrigger::CheckDeleteModified() {
  deleteChanged_ = delete_ != loadedDelete_;
  UpdateModified();
}
void QvosTrigger::CheckUpdateModified() {
  updateChanged_ = update_ != loadedUpdate_;
  UpdateModified();
}
void QvosTrigger::CheckUpdColumnsModified() {
  columnsChanged_ = CompareLists() == 0;
  UpdateModified();
}
void QvosTrigger::CheckForEachRowModified() {
  forEachRowChanged_ = forEachRow_ != loadedForEachRow_;
  UpdateModified();
}
void QvosTrigger::CheckRefOldModified() {
  refOldChanged_ = refOld_ != loadedRefOld_;
  UpdateModified();
}
void QvosTrigger::CheckRefNewModified() {
  refNewChanged_ = refNew_ != loadedRefNew_;
  UpdateModified();
}
void QvosTrigger::CheckConditionModified() {
  conditionChanged_ = condition_ != loadedCondition_;
  UpdateModified();
}

void QvosTrigger::UpdateModified() {
  // Stays 0 while the trigger is being created, since there is no stored state to differ from;
  // Commit therefore tests IsCreating as well.
  const int modified =
      !IsCreating() && (timingChanged_ || tabSchemaChanged_ || tableChanged_ || replaceChanged_ || enabledChanged_ ||
                        bodyChanged_ || insertChanged_ || deleteChanged_ || updateChanged_ || columnsChanged_ ||
                        forEachRowChanged_ || refOldChanged_ || refNewChanged_ || conditionChanged_);
  // An unchanged existing trigger has no statement to show. Otherwise Apply(0) builds the text
  // without running it; its result is not needed here, because on failure it shows a message in
  // place of the text.
  if (!modified && !IsCreating())
    SetSQLText("");
  else
    Apply(0);
  SetModified(modified);
}

// ---- clauses ----

QvxnString QvosTrigger::ReplaceClause() { return replace_ ? "OR REPLACE " : ""; }

QvxnString QvosTrigger::BeforeAfterInsteadClause() {
  return timing_ == kBefore ? "BEFORE" : timing_ == kAfter ? "AFTER" : "INSTEAD OF";
}

// UPDATE comes last because the OF list from UpdColsClause belongs to it and is passed next.
// Insert and update give " INSERT OR UPDATE"; with no event chosen the clause is empty.
QvxnString QvosTrigger::InsDelUpdClause() {
  QvxnString out;
  if (delete_) out += " DELETE";
  if (insert_) out += delete_ ? " OR INSERT" : " INSERT";
  if (update_) out += delete_ || insert_ ? " OR UPDATE" : " UPDATE";
  return out;
}

// Columns A and B give ' OF "A", "B"'. The quotes keep the exact case of the names. Without the
// update event the list is left out, even if it still holds names.
QvxnString QvosTrigger::UpdColsClause() {
  if (!update_ || columns_.IsEmpty()) return "";
  QvxnString out = " OF";
  bool first = true;
  for (POSITION p = columns_.GetHeadPosition(); p;) {
    out += first ? " \"" : ", \"";
    out += columns_.GetNext(p);
    out += "\"";
    first = false;
  }
  return out;
}

// An empty name falls back to its keyword: O for the old row and nothing for the new one give "
// REFERENCING OLD AS O NEW AS NEW". LoadDetails reads the two names in the opposite order.
QvxnString QvosTrigger::ReferencingClause() {
  if (!forEachRow_) return "";
  return " REFERENCING OLD AS " + (refOld_.IsEmpty() ? CString("OLD") : CString(refOld_)) + " NEW AS " +
         (refNew_.IsEmpty() ? CString("NEW") : CString(refNew_));
}

QvxnString QvosTrigger::ForEachRowClause() { return forEachRow_ ? " FOR EACH ROW" : ""; }

QvxnString QvosTrigger::WhenClause() {
  if (!forEachRow_ || condition_.IsEmpty()) return "";
  // Its line ends outside quotes are blanks: the clause stays on one line.
  return " WHEN (" + qvos::BlankLineEnds(condition_) + ")";
}

QvxnString QvosTrigger::TriggerBodyClauseWOCR() { return " " + QvxnString::StripCR(body_); }

// Used for the shown text; the text that runs comes from TriggerBodyClauseWOCR, which does not cut
// a closing semicolon. Here one final semicolon goes, along with the blanks after it: "END; "
// becomes " END". A body without one keeps its trailing blanks.
QvxnString QvosTrigger::TriggerBodyClauseWCR() {
  std::string text = " " + QvxnString::InsertCR(body_).str();
  size_t i = text.size();
  while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\n')) --i;
  if (i > 0 && text[i - 1] == ';') text.resize(i - 1);
  return CString(text);
}

QvxnString QvosTrigger::EnableClause() { return enabled_ ? "ENABLE" : "DISABLE"; }

// ---- statements ----

QvoResult QvosTrigger::Validate() {
  if (IsCreating() && !QvxnString::IsValidTamberID(GetObjectName())) return Failure(kMsgBadName, 11);
  // Names typed on the timing page reach the statement as typed; the
  // condition may stand in it only as one piece of it.
  if (forEachRow_ && ((!refOld_.IsEmpty() && !QvxnString::IsValidTamberID(refOld_)) ||
                      (!refNew_.IsEmpty() && !QvxnString::IsValidTamberID(refNew_))))
    return Failure(kMsgBadName, 11);
  if (forEachRow_ && !condition_.IsEmpty() && !qvos::IsSingleExpression(condition_)) return Failure(kMsgBadWhen, 11);
  CString quoted;
  // A trial run: the quoted result is not used, but a name that cannot be quoted stops the commit
  // before UpdColsClause puts it between quotes.
  if (update_)
    for (POSITION p = columns_.GetHeadPosition(); p;)
      if (!qvos::QuoteStoredName(columns_.GetNext(p), quoted)) return Failure(kMsgBadName, 11);
  return QvoResult::SUCCESS;
}

QvoResult QvosTrigger::Apply(int execute) {
  CoWubSes* session = GetSession();
  std::string createText, alterText;
  QvoResult r = QvoResult::SUCCESS;
  if (!onlyEnabledModified()) {
    r = Guarded([&] {
      if (!session) throw std::runtime_error("no session");
      QveParamSet p;
      p.AddItem(ReplaceClause().str());
      p.AddItem(StoredName(GetSchemaName()).str());
      p.AddItem(IsCreating() ? GetObjectName().str() : StoredName(GetObjectName()).str());
      p.AddItem(BeforeAfterInsteadClause().str());
      p.AddItem(InsDelUpdClause().str());
      p.AddItem(UpdColsClause().str());
      p.AddItem(StoredName(tabSchema_).str());
      p.AddItem(StoredName(table_).str());
      p.AddItem(ReferencingClause().str());
      p.AddItem(ForEachRowClause().str());
      p.AddItem(WhenClause().str());
      p.AddItem(execute ? TriggerBodyClauseWOCR().str() : TriggerBodyClauseWCR().str());
      qvos::detail::RunAction(session, "CreateTrigger", p, execute, createText);
    });
  }
  // The ALTER runs alone for a bare state change, or after the CREATE when the trigger is being
  // disabled along with other edits. Enabling it along with other edits needs no ALTER, because
  // the CREATE leaves the trigger enabled.
  if (r.Succeeded() && enabledChanged_ && (onlyEnabledModified() || !enabled_)) {
    r = Guarded([&] {
      if (!session) throw std::runtime_error("no session");
      QveParamSet p;
      p.AddItem(StoredName(GetSchemaName()).str());
      // The name as the create wrote it: quoted for a stored trigger.
      p.AddItem(IsCreating() ? GetObjectName().str() : StoredName(GetObjectName()).str());
      p.AddItem(EnableClause().str());
      qvos::detail::RunAction(session, "AlterTrigger", p, execute, alterText);
    });
  }
  if (r.Failed()) {
    SetSQLText(LoadedText(qvos::detail::kMsgStatementFailed, "QVX"));
    return r;
  }
  if (!execute) SetSQLText((createText + alterText).c_str());
  return r;
}

QvoResult QvosTrigger::Commit() {
  if (!IsModified() && !IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = Validate();
  if (r.Failed()) return r;
  r = Apply(1);
  if (r.Failed()) return r;
  if (IsCreating()) {
    SetObjectName(QvxnString::GetTamberId(GetObjectName()));
    enabled_ = 1;  // a created trigger is enabled
  }
  // A failure above returns before this point, so edits and flags stay for another try. enabled_
  // must have its new value by now to become the loaded one.
  AcceptChanges();
  UpdateModified();
  return QvoResult::SUCCESS;
}

QvoResult QvosTrigger::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "DropTrigger", [&](QveParamSet& p) {
    p.AddItem(StoredName(GetSchemaName()).str());
    p.AddItem(StoredName(GetObjectName()).str());
  });
}
