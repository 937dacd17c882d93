// Date variables. Each data element holds a pointer to a date the variable
// owns; the dates themselves are reached through the dates seam.
#include "zkkb_date.h"

#include "zkfc_hooks.h"
#include "zkkb_internal.h"
#include "zkst_string.h"

static_assert(sizeof(ZKKB_Date_c) == sizeof(ZKKB_Var_c));

ZKKB_DateSeam& zkkb_date_seam() {
  static ZKKB_DateSeam seam;
  return seam;
}

namespace {

// A new date: a copy, or a missing one.
ZKDT_Date* New_date(const ZKDT_Date* copy_of) {
  const ZKKB_DateSeam& s = zkkb_date_seam();
  if (!s.make) return nullptr;
  ZKDT_Date* d = s.make(copy_of);
  if (d && !copy_of && s.setMissing) s.setMissing(*d);
  return d;
}

void Delete_date(ZKDT_Date* d) {
  if (d && zkkb_date_seam().destroy) zkkb_date_seam().destroy(d);
}

}  // namespace

ZKKB_Date_c::ZKKB_Date_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                         int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(ZKDT_Date*), count, type_template) {
  Datatype(ZKKB_DATE_DT);
  if (!Permanent()) return;
  ZKDT_Date** slots = Slots<ZKDT_Date*>();
  for (int32_t i = 0; i < Data_elements(); ++i) slots[i] = New_date(nullptr);
}

ZKKB_Date_c::ZKKB_Date_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}

ZKKB_Date_c::ZKKB_Date_c() : ZKKB_Var_c(ZKKB_DATE_DT, sizeof(ZKDT_Date*)) { Cur<ZKDT_Date*>() = New_date(nullptr); }

ZKKB_Date_c::ZKKB_Date_c(const ZKDT_Date& date) : ZKKB_Var_c(ZKKB_DATE_DT, sizeof(ZKDT_Date*)) {
  Cur<ZKDT_Date*>() = New_date(&date);
}

ZKKB_Date_c::~ZKKB_Date_c() {
  if (Is_alias() || !Permanent()) return;
  ZKDT_Date** slots = Slots<ZKDT_Date*>();
  for (int32_t i = 0; i < Data_elements(); ++i) Delete_date(slots[i]);
}

ZKDT_Date& ZKKB_Date_c::Own() {
  ZKDT_Date* d = Cur<ZKDT_Date*>();
  if (!d) Invalid();
  return *d;
}

int32_t ZKKB_Date_c::Is_missing() {
  auto missing = zkkb_date_seam().isMissing;
  if (!missing) Invalid();
  return missing(Own()) ? 1 : 0;
}

ZKKB_Var_c* ZKKB_Date_c::Alias() { return new ZKKB_Date_c(this, ZKKB_ALIAS); }

void ZKKB_Date_c::Set(ZKKB_Var_c* v) {
  ZKDT_Date& source = v->Date();
  Set(source);
}

void ZKKB_Date_c::Set(ZKDT_Date& date) {
  ZKDT_Date& own = Own();
  if (&date == &own) return;
  auto assign = zkkb_date_seam().assign;
  if (!assign) Invalid();
  assign(own, date);
}

void ZKKB_Date_c::Set(const ZKST_String& v) {
  auto parse = zkfc_hooks().dateFromText;
  if (!parse) Invalid();
  parse(Own(), v);
}

int32_t ZKKB_Date_c::Is_zero() { return Is_missing(); }
int32_t ZKKB_Date_c::Is_true() { return Is_missing() ? 0 : 1; }
ZKDT_Date& ZKKB_Date_c::Date() { return Own(); }

ZKST_String& ZKKB_Date_c::String(ZKST_String& text) {
  auto format = zkfc_hooks().dateToText;
  if (!format) Invalid();
  std::string out;
  format(Own(), nullptr, out);
  text.Copy(out);
  return text;
}

int ZKKB_Date_c::Compare(ZKKB_Var_c* v) {
  ZKDT_Date& other = v->Date();
  auto compare = zkkb_date_seam().compare;
  if (!compare) Invalid();
  return compare(Own(), other);
}

ZKKB_Var_c* ZKKB_Date_c::Equ(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) == 0); }
ZKKB_Var_c* ZKKB_Date_c::Neq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) != 0); }
ZKKB_Var_c* ZKKB_Date_c::Geq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) >= 0); }
ZKKB_Var_c* ZKKB_Date_c::Gtr(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) > 0); }
ZKKB_Var_c* ZKKB_Date_c::Lss(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) < 0); }
ZKKB_Var_c* ZKKB_Date_c::Leq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) <= 0); }

void ZKKB_Date_c::Clear() {
  auto set_missing = zkkb_date_seam().setMissing;
  if (!set_missing) Invalid();
  set_missing(Own());
}
