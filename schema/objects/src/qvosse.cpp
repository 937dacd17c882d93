#include "qvos/qvosse.h"

#include "plat/admin/qvxxutility.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvosobjectsupport.h"

using qvos::detail::Cell;
using qvos::detail::Failure;
using qvos::detail::Guarded;
using qvos::detail::LoadedText;
using qvos::detail::Query;
using qvos::detail::StoredName;

namespace {

constexpr QvoType kSequenceKind = 49;
constexpr UINT kCaption = 42375;
constexpr UINT kMsgBadName = 1000;
constexpr UINT kMsgDrop = 2601;
constexpr UINT kMsgBadMin = 2603, kMsgBadMax = 2604, kMsgBadIncrement = 2605, kMsgBadInitial = 2606,
               kMsgBadCache = 2607, kMsgNegativeCache = 2608;
constexpr UINT kMsgIncrementBy = 2700, kMsgDecrementBy = 2701, kMsgStartWith = 2702, kMsgLastNumber = 2704;

bool IsInteger(const CString& text) {
  int v = 0;
  return QvxnString::ConvertToInteger(text, v) != FALSE;
}

// A number as a clause writes it: blanks around it removed, and a leading
// "+" too, which the server does not take ("+5" is written 5).
CString Trimmed(CString s) {
  s.Trim();
  if (s.str().size() > 1 && s.str()[0] == '+') s = CString(s.str().substr(1));
  return s;
}

}  // namespace

QvosSequence::QvosSequence() : QvoSchemaObject(kSequenceKind) {
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

// A sequence made like another one takes its values; a maximum of twelve or
// more nines stands for no maximum and is not copied.
QvosSequence::QvosSequence(const QvosSequence& other) : QvoSchemaObject(other) {
  loadedAscending_ = other.ascending_;
  loadedMin_ = other.min_;
  loadedMax_ = other.max_.Find("999999999999") >= 0 ? QvxnString() : other.max_;
  loadedIncrement_ = other.increment_;
  loadedInitial_ = other.initial_;
  loadedLast_ = other.last_;
  loadedCycle_ = other.cycle_;
  loadedOrder_ = other.order_;
  loadedCache_ = other.cache_;
  RestoreLoaded();
  CString caption;
  caption.LoadString(kCaption);
  SetDialogCaption(caption);
}

QvosSequence::~QvosSequence() = default;

QvoResult QvosSequence::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvoSchemaObject::Init(name, session, flags);
  if (r.Failed()) return r;
  return Load();
}

QvoResult QvosSequence::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return Load();
}

QvoPropertyPage* QvosSequence::GetPageAt(int index) { return index == 0 ? new QvosSEGeneralPage(this) : nullptr; }

void QvosSequence::SetSeqSchema(LPCTSTR schema) { SetSchemaName(schema); }

void QvosSequence::SetSeqName(LPCTSTR name) { SetObjectName(name ? name : ""); }

QvoResult QvosSequence::Load() {
  if (IsCreating()) return QvoResult::SUCCESS;
  QvoResult r = Guarded([&] {
    auto rows = Query(GetSession(), "Get1SequenceDetails", {GetSchemaName(), GetObjectName()});
    loadedMin_ = Cell(rows, 0, 0);
    loadedMax_ = Cell(rows, 0, 1);
    loadedIncrement_ = Cell(rows, 0, 2);
    loadedAscending_ = loadedIncrement_.Left(1) == "-" ? 0 : 1;
    loadedLast_ = Cell(rows, 0, 3);
    loadedCycle_ = Cell(rows, 0, 4) == "Y" ? 1 : 0;
    loadedOrder_ = Cell(rows, 0, 5) == "Y" ? 1 : 0;
    loadedCache_ = Cell(rows, 0, 6);
  });
  RestoreLoaded();
  return r;
}

void QvosSequence::RestoreLoaded() {
  ascending_ = loadedAscending_;
  min_ = loadedMin_;
  max_ = loadedMax_;
  increment_ = loadedIncrement_;
  initial_ = loadedInitial_;
  last_ = loadedLast_;
  cycle_ = loadedCycle_;
  order_ = loadedOrder_;
  cache_ = loadedCache_;
}

void QvosSequence::UpdateModified() {
  const int modified = !IsCreating() && (ascending_ != loadedAscending_ || min_ != loadedMin_ || max_ != loadedMax_ ||
                                         increment_ != loadedIncrement_ || initial_ != loadedInitial_ ||
                                         cycle_ != loadedCycle_ || order_ != loadedOrder_ || cache_ != loadedCache_);
  if (!modified && !IsCreating())
    SetSQLText("");
  else
    Statement(0);
  SetModified(modified);
}

// ---- clauses ----

QvxnString QvosSequence::IncrementClause(int creating) {
  if (!creating && increment_ == loadedIncrement_) return "";
  if (!increment_.IsEmpty()) return " INCREMENT BY " + Trimmed(increment_);
  return ascending_ ? " INCREMENT BY 1" : " INCREMENT BY -1";
}

QvxnString QvosSequence::StartClause(int creating) {
  if (!creating && initial_ == loadedInitial_) return "";
  return initial_.IsEmpty() ? QvxnString() : QvxnString(" START WITH " + Trimmed(initial_));
}

QvxnString QvosSequence::MaxClause(int creating) {
  if (!creating && max_ == loadedMax_) return "";
  return max_.IsEmpty() ? QvxnString(" NOMAXVALUE") : QvxnString(" MAXVALUE " + Trimmed(max_));
}

QvxnString QvosSequence::MinClause(int creating) {
  if (!creating && min_ == loadedMin_) return "";
  return min_.IsEmpty() ? QvxnString(" NOMINVALUE") : QvxnString(" MINVALUE " + Trimmed(min_));
}

QvxnString QvosSequence::CycleClause(int creating) {
  if (!creating && cycle_ == loadedCycle_) return "";
  return cycle_ ? " CYCLE" : " NOCYCLE";
}

QvxnString QvosSequence::CacheClause(int creating) {
  if (!creating && cache_ == loadedCache_) return "";
  if (!cache_.IsEmpty() && QvxxUtility::TStrToInt(cache_) == 0) return " NOCACHE";
  return " CACHE " + Trimmed(cache_);
}

QvxnString QvosSequence::OrderClause(int creating) {
  if (!creating && order_ == loadedOrder_) return "";
  return order_ ? " ORDER" : " NOORDER";
}

// ---- statements ----

QvoResult QvosSequence::Validate() {
  if (IsCreating() && !QvxnString::IsValidTamberID("\"" + QvxnString::GetTamberId(GetObjectName()) + "\""))
    return Failure(kMsgBadName, 11);
  if (!min_.IsEmpty() && !IsInteger(min_)) return Failure(kMsgBadMin, 1);
  if (!max_.IsEmpty() && (IsCreating() || max_ != loadedMax_) && !IsInteger(max_)) return Failure(kMsgBadMax, 1);
  if (!increment_.IsEmpty() && !IsInteger(increment_)) return Failure(kMsgBadIncrement, 1);
  if (!initial_.IsEmpty() && !IsInteger(initial_)) return Failure(kMsgBadInitial, 1);
  int cache = 0;
  if (!QvxnString::ConvertToInteger(cache_, cache)) return Failure(kMsgBadCache, 1);
  if (cache < 0) return Failure(kMsgNegativeCache, 1);
  return QvoResult::SUCCESS;
}

QvoResult QvosSequence::Statement(int execute) {
  const int creating = IsCreating() ? 1 : 0;
  QvoResult r = Guarded([&] {
    CoWubSes* session = GetSession();
    if (!session) throw std::runtime_error("no session");
    QveParamSet p;
    p.AddItem(StoredName(GetSchemaName()).str());
    if (creating)
      p.AddItem("\"" + QvxnString::GetTamberId(GetObjectName()).str() + "\"");
    else
      p.AddItem(StoredName(GetObjectName()).str());
    p.AddItem(IncrementClause(creating).str());
    if (creating) p.AddItem(StartClause(creating).str());
    p.AddItem(MaxClause(creating).str());
    p.AddItem(MinClause(creating).str());
    p.AddItem(CycleClause(creating).str());
    p.AddItem(CacheClause(creating).str());
    p.AddItem(OrderClause(creating).str());
    const char* action = creating ? "SequenceCreate" : "SequenceAlter";
    std::string text;
    qvos::detail::RunAction(session, action, p, execute, text);
    if (!execute) SetSQLText(text.c_str());
  });
  if (r.Failed()) SetSQLText(LoadedText(qvos::detail::kMsgStatementFailed, "QVX"));
  return r;
}

QvoResult QvosSequence::Commit() {
  if (IsModified() || IsCreating()) {
    QvoResult r = Validate();
    if (r.Failed()) return r;
    r = Statement(1);
    if (r.Failed()) return r;
    if (IsCreating()) SetObjectName(QvxnString::GetTamberId(GetObjectName()));
    loadedAscending_ = ascending_;
    loadedMin_ = min_;
    loadedMax_ = max_;
    loadedIncrement_ = increment_;
    loadedInitial_ = initial_;
    loadedLast_ = last_;
    loadedCycle_ = cycle_;
    loadedOrder_ = order_;
    loadedCache_ = cache_;
    UpdateModified();
  }
  return QvoSessObject::Commit();
}

QvoResult QvosSequence::Drop() {
  return qvos::detail::DropAfterQuestion(GetSession(), kMsgDrop, GetObjectName(), "SequenceDrop", [&](QveParamSet& p) {
    p.AddItem(StoredName(GetSchemaName()).str());
    p.AddItem(StoredName(GetObjectName()).str());
  });
}

// ---- the page ----

QvosSEGeneralPage::QvosSEGeneralPage(QvosSequence* sequence) : QvoPropertyPage(IDD_SE_GENERAL), sequence_(sequence) {}

QvosSEGeneralPage::~QvosSEGeneralPage() = default;

void QvosSEGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  sequence_ = dynamic_cast<QvosSequence*>(object);
}

BOOL QvosSEGeneralPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  if (sequence_) {
    const int id = sequence_->IsCreating()     ? IDC_SE_NAME
                   : sequence_->GetAscending() ? IDC_SE_ASCENDING
                                               : IDC_SE_DESCENDING;
    GetDlgItem(id)->SetFocus();
  }
  return FALSE;
}

void QvosSEGeneralPage::InitializeDialog() {
  if (!sequence_) return;
  ++initializing_;
  QvosSequence& s = *sequence_;
  const BOOL creating = s.IsCreating();
  SetDlgItemText(IDC_SE_NAME, s.GetObjectName());
  GetDlgItem(IDC_SE_NAME)->EnableWindow(creating);
  auto* owner = static_cast<CComboBox*>(GetDlgItem(IDC_SE_OWNER));
  owner->ResetContent();
  if (creating) {
    try {
      QveParamSet none;
      auto rows = qvos::Query(s.GetSession(), "UserList", none);
      for (int r = 0; rows && r < rows->NumRows(); ++r) owner->AddString(rows->GetItem(r, 0).c_str());
    } catch (const COleDispatchException&) {
      // The list keeps what it holds; the owner below is still chosen.
    }
    CString schema = s.GetSchemaName();
    if (schema.IsEmpty()) schema = s.GetDefaultSchemaName();
    owner->SelectString(-1, schema);
    s.SetSeqSchema(schema);
    s.UpdateModified();
  } else {
    owner->AddString(s.GetSchemaName().IsEmpty() ? CString("<None>") : CString(s.GetSchemaName()));
    owner->SetCurSel(0);
  }
  owner->EnableWindow(creating);

  CheckDlgButton(IDC_SE_ASCENDING, s.GetAscending() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SE_DESCENDING, s.GetAscending() ? BST_UNCHECKED : BST_CHECKED);
  SetDlgItemText(IDC_SE_MIN, s.GetMin());
  SetDlgItemText(IDC_SE_MAX, s.GetMax());
  const CString increment = s.GetInterval();
  SetDlgItemText(IDC_SE_INCREMENT, s.GetAscending() || increment.IsEmpty() ? increment : increment.Mid(1));
  SetDlgItemText(IDC_SE_INCLABEL, LoadedText(s.GetAscending() ? kMsgIncrementBy : kMsgDecrementBy));
  if (creating) {
    SetDlgItemText(IDC_SE_START, s.GetInitial());
    SetDlgItemText(IDC_SE_STARTLABEL, LoadedText(kMsgStartWith));
  } else {
    SetDlgItemText(IDC_SE_START, s.GetRecent());
    SetDlgItemText(IDC_SE_STARTLABEL, LoadedText(kMsgLastNumber));
  }
  GetDlgItem(IDC_SE_START)->EnableWindow(creating);
  CheckDlgButton(IDC_SE_CYCLE, s.GetCycle() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SE_ORDER, s.GetOrder() ? BST_CHECKED : BST_UNCHECKED);
  const CString cache = s.GetCache();
  UINT choice = IDC_SE_CACHESIZE;
  if (cache == "20")
    choice = IDC_SE_CACHEDEFAULT;
  else if (cache == "0")
    choice = IDC_SE_NOCACHE;
  else
    SetDlgItemText(IDC_SE_CACHE, cache);
  CheckRadioButton(IDC_SE_CACHESIZE, IDC_SE_NOCACHE, choice);
  --initializing_;
  OnCacheChoice(choice);
}

void QvosSEGeneralPage::OnCacheChoice(UINT id) {
  QvosSequence& s = *sequence_;
  ++initializing_;
  if (id == IDC_SE_CACHESIZE) {
    CString text;
    GetDlgItemText(IDC_SE_CACHE, text);
    if (text.IsEmpty()) {
      SetDlgItemText(IDC_SE_CACHE, cacheText_);
      s.SetCache(cacheText_);
    }
  } else {
    CString text;
    GetDlgItemText(IDC_SE_CACHE, text);
    cacheText_ = text;
    SetDlgItemText(IDC_SE_CACHE, "");
    s.SetCache(id == IDC_SE_CACHEDEFAULT ? "20" : "0");
  }
  --initializing_;
  GetDlgItem(IDC_SE_CACHE)->EnableWindow(id == IDC_SE_CACHESIZE);
  GetDlgItem(IDC_SE_CACHELABEL)->EnableWindow(id == IDC_SE_CACHESIZE);
  s.UpdateModified();
}

void QvosSEGeneralPage::OnIncrementChanged() {
  QvosSequence& s = *sequence_;
  CString text;
  GetDlgItemText(IDC_SE_INCREMENT, text);
  if (text.Left(1) == "-") {
    text = text.Mid(1);
    ++initializing_;
    SetDlgItemText(IDC_SE_INCREMENT, text);
    --initializing_;
  }
  if (!s.GetAscending())
    s.SetInterval(text.IsEmpty() ? CString(s.IsCreating() ? "" : "-1") : CString("-" + text));
  else
    s.SetInterval(text.IsEmpty() ? CString(s.IsCreating() ? "" : "1") : text);
}

BOOL QvosSEGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!sequence_ || initializing_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosSequence& s = *sequence_;
  CString text;
  bool handled = true;
  if (code == EN_CHANGE &&
      (id == IDC_SE_NAME || id == IDC_SE_MIN || id == IDC_SE_MAX || id == IDC_SE_START || id == IDC_SE_CACHE)) {
    GetDlgItemText(id, text);
    if (id == IDC_SE_NAME) s.SetSeqName(text);
    if (id == IDC_SE_MIN) s.SetMin(text);
    if (id == IDC_SE_MAX) s.SetMax(text);
    if (id == IDC_SE_START && s.IsCreating()) s.SetInitial(text);
    if (id == IDC_SE_CACHE) s.SetCache(text);
  } else if (code == EN_CHANGE && id == IDC_SE_INCREMENT) {
    OnIncrementChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_SE_OWNER) {
    auto* owner = static_cast<CComboBox*>(GetDlgItem(IDC_SE_OWNER));
    if (owner->GetCurSel() >= 0) owner->GetLBText(owner->GetCurSel(), text);
    s.SetSeqSchema(text);
  } else if (code == BN_CLICKED && id == IDC_SE_ASCENDING) {
    if (!s.GetAscending()) {
      SetDlgItemText(IDC_SE_INCLABEL, LoadedText(kMsgIncrementBy));
      const CString inc = s.GetInterval();
      if (!inc.IsEmpty()) s.SetInterval(inc.Mid(1));
      s.SetAscending(1);
    }
  } else if (code == BN_CLICKED && id == IDC_SE_DESCENDING) {
    if (s.GetAscending()) {
      SetDlgItemText(IDC_SE_INCLABEL, LoadedText(kMsgDecrementBy));
      const CString inc = s.GetInterval();
      if (!inc.IsEmpty()) s.SetInterval("-" + inc);
      s.SetAscending(0);
    }
  } else if (code == BN_CLICKED && id == IDC_SE_CYCLE) {
    s.SetCycle(!s.GetCycle());
  } else if (code == BN_CLICKED && id == IDC_SE_ORDER) {
    s.SetOrder(!s.GetOrder());
  } else if (code == BN_CLICKED && (id == IDC_SE_CACHEDEFAULT || id == IDC_SE_NOCACHE || id == IDC_SE_CACHESIZE)) {
    OnCacheChoice(id);
    SetModified(s.IsModified());
    return TRUE;
  } else {
    handled = false;
  }
  if (!handled) return QvoPropertyPage::OnCommand(wParam, lParam);
  s.UpdateModified();
  SetModified(s.IsModified());
  return TRUE;
}
