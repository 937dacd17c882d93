// Date variables. Each data element holds a pointer to the element's own
// date; an alias shares them and deletes none.
#include "zkkb_date.h"

#include "zkdt_date.h"
#include "zkkb_internal.h"
#include "zkst_string.h"

// Keeps the dates of rule variables as one heap-allocated date per data element, with a missing
// date standing for no value. Constructors of owning variables fill the slots, aliases reuse them,
// and the destructor frees them. Reads, writes and comparisons go through Own, and the six
// relations all rest on Compare. The size check stops the build if this class gains data members
// of its own.
static_assert(sizeof(ZKKB_Date_c) == sizeof(ZKKB_Var_c));

namespace {

// A date of the current time, set missing.
ZKDT_Date* Missing_date() {
  auto* d = new ZKDT_Date();
  d->SetMissing();
  return d;
}

}  // namespace

ZKKB_Date_c::ZKKB_Date_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                         int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(ZKDT_Date*), count, type_template) {
  Datatype(ZKKB_DATE_DT);
  // A variable that is not permanent gets no dates here, and the destructor skips it by the same
  // test; the two conditions must stay in step.
  if (!Permanent()) return;
  ZKDT_Date** slots = Slots<ZKDT_Date*>();
  for (int32_t i = 0; i < Data_elements(); ++i) slots[i] = Missing_date();
}

ZKKB_Date_c::ZKKB_Date_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}

ZKKB_Date_c::ZKKB_Date_c() : ZKKB_Var_c(ZKKB_DATE_DT, sizeof(ZKDT_Date*)) { Cur<ZKDT_Date*>() = Missing_date(); }

ZKKB_Date_c::ZKKB_Date_c(const ZKDT_Date& date) : ZKKB_Var_c(ZKKB_DATE_DT, sizeof(ZKDT_Date*)) {
  Cur<ZKDT_Date*>() = new ZKDT_Date(date);
}

ZKKB_Date_c::~ZKKB_Date_c() {
  // The dates behind an alias belong to the variable it was made from, so deleting them here would
  // free them twice.
  if (Is_alias() || !Permanent()) return;
  ZKDT_Date** slots = Slots<ZKDT_Date*>();
  for (int32_t i = 0; i < Data_elements(); ++i) delete slots[i];
}

int32_t ZKKB_Date_c::Is_missing() { return Own().IsMissing() ? 1 : 0; }
ZKKB_Var_c* ZKKB_Date_c::Alias() { return new ZKKB_Date_c(this, ZKKB_ALIAS); }

// The operand must be a date: any other kind raises its own 8015.
void ZKKB_Date_c::Set(ZKKB_Var_c* v) { Set(v->Date()); }

void ZKKB_Date_c::Set(ZKDT_Date& date) {
  ZKDT_Date& own = Own();
  // Setting a variable from itself or from its alias can hand in the very same date, which needs
  // no assignment.
  if (&date != &own) own = date;
}

void ZKKB_Date_c::Set(const ZKST_String& v) { Own().Set(v); }

// A missing date is the one that counts as zero, and so as false.
int32_t ZKKB_Date_c::Is_zero() { return Is_missing(); }
int32_t ZKKB_Date_c::Is_true() { return Is_missing() ? 0 : 1; }
ZKDT_Date& ZKKB_Date_c::Date() { return Own(); }

ZKST_String& ZKKB_Date_c::String(ZKST_String& text) {
  Own().String(text);
  return text;
}

int ZKKB_Date_c::Compare(ZKKB_Var_c* v) {
  // Fetched first, so an operand that is not a date raises its error before anything is compared.
  const ZKDT_Date& other = v->Date();
  const ZKDT_Date& own = Own();
  if (own == other) return 0;
  return own < other ? -1 : 1;
}

ZKKB_Var_c* ZKKB_Date_c::Equ(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) == 0); }
ZKKB_Var_c* ZKKB_Date_c::Neq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) != 0); }
ZKKB_Var_c* ZKKB_Date_c::Geq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) >= 0); }
ZKKB_Var_c* ZKKB_Date_c::Gtr(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) > 0); }
ZKKB_Var_c* ZKKB_Date_c::Lss(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) < 0); }
ZKKB_Var_c* ZKKB_Date_c::Leq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) <= 0); }

void ZKKB_Date_c::Clear() { Own().SetMissing(); }
