// Rule records of the table "RULES" and the call frames of the engine's
// frame stack, with the actual-argument records a frame owns.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkpr_tree.h"

class ZKST_String;
class ZKKB_Var_c;
class ZKKB_Link;
struct zkkb_image_s;

// An external function: reads its arguments and sets its result through the link.
using zkkb_external_fn = void (*)(ZKKB_Link&);

// Rule outcomes that DEPENDS ON tests.
inline constexpr uint8_t ZKKB_OUTCOME_SUCCESS = 1;
inline constexpr uint8_t ZKKB_OUTCOME_NO_ACTION = 2;
inline constexpr uint8_t ZKKB_OUTCOME_END_OF_DATA = 4;
inline constexpr uint8_t ZKKB_OUTCOME_ERROR = 8;

// The kind of an external function's record.
inline constexpr uint8_t ZKKB_KIND_EXTERNAL = 49;

// One DEPENDS ON RULE or PROCEDURE clause of a rule's definition.
struct ZKFC_API zkkb_depends_s {
  uint8_t outcomes;   // or-ed outcome bits of the clause's list
  uint8_t used;
  zkpr_tree* node;    // the DEPENDS node (part of the definition)
  zkpr_tree* nomatch; // the clause's ON NOMATCH statements, or null
  zkpr_tree* match;   // the clause's ON MATCH statements, or null
};

// One rule, procedure or external function; all fields zero when created.
struct ZKFC_API rule {
  int32_t status;
  int32_t line;
  zkpr_tree* definition;     // null for an external function
  zkkb_external_fn function; // external functions only
  zkkb_depends_s* depends;   // owned, depends_count entries
  zkpr_tree* on_entry;
  zkpr_tree* on_return;
  const ZKST_String* name;   // the table's key text
  zkpr_tree* on_nomatch;
  zkpr_tree* on_match;
  int32_t loop_depth;
  int16_t depends_count;
  int16_t declared_args;
  uint8_t kind;
  uint8_t external;
  // The state of a frame's variables just after this rule's dummy arguments
  // were bound in an empty frame (see ZKSB_Symbol::Fresh_generation).
  uint64_t bound_generation;
  // Calls of this rule that run now. A rule dropped while it runs leaves the
  // table at once, keeps a name of its own and is freed when the last of
  // them ends.
  int32_t activations;
  uint8_t dropped;
  // A rule filed from a compiled rule file keeps the file open and where its
  // tree's bytes lie; the tree is read, and the fields above that come from
  // it filled, when the rule is first looked up. Null once read.
  zkkb_image_s* image;
  int64_t image_at;
  int64_t image_end;
};

// One actual argument of a call.
struct ZKFC_API zkkb_frame_arg_s {
  int32_t bound;                  // entered under the dummy argument's name
  int32_t owned;                  // a temporary the frame releases
  const ZKST_String* saved_name;  // the name pointer before binding
  ZKKB_Var_c* variable;
};

// One active call.
struct ZKFC_API zkkb_frame_s {
  rule* rule_copy;
  ZKKB_Var_c** locals;          // owned
  zkkb_frame_arg_s* arguments;  // owned
  ZKKB_Var_c* result;
  int16_t argument_count;
  int16_t local_count;
  int16_t local_capacity;
  int16_t break_on_return;
  int16_t pooled;  // the records are a block of the call sequence's, kept for reuse
};
