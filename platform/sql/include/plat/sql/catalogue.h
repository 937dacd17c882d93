// The catalogue of named SQL actions.
//
// Text files "*.act" (compiled in from platform/sql/actions). One action:
//
//   action NAME query|function|statement
//   param NAME TYPE [rest] ["alt" | "alt" ...]
//   requires none|started|mounted|open        (default: started)
//   privilege NAME [| NAME ...]   a system privilege the user must hold (any one
//                        of those listed); without it the server refuses with 1031
//   schema PARAM [NAME [| NAME ...]]   the object's owner is that parameter (an
//                        ident, or the owner of a qname, the user when it has
//                        none): in the user's own schema the privileges named
//                        here suffice (none named: none needed), in another
//                        the "privilege" line's
//   server TEXT          the statement as the server runs it
//   sim SQL              a step of the simulator (several run in order, in one transaction)
//   sql TEXT             the same text serves as server text and as the only step
//   foreach PARAM SQL    a step run once per item of a rest parameter
//   ifnone NUMBER TEXT   the previous step changed no row: fail with that server error
//   + TEXT               continues the previous line, joined by one blank
//   end
//
// Parameter types: value (a text, bound), number (digits, bound as an
// integer), ident (a name: validated, shown double-quoted; without quotes it
// is folded to upper case, as the server does), qname (ident or owner.name),
// table (an ident naming a scratch table of the user: the console's own
// tables are refused with 1031), pattern (a LIKE pattern, bound), password
// (bound, never shown), fragment (one of the listed texts exactly), literals (quoted literals
// separated by ", ", the whole in parentheses or not: each item is a value),
// clause (a piece of statement text built by the caller, shown as it stands:
// refused with 900 when it holds ";", "--" or "/*" outside quotes, an
// unclosed quote or a control character; bound as a value in steps; a rest
// of clauses is shown joined as the items stand, without separators).
// code (the caller's own program or SQL text: a stored unit's source, a view's
// or snapshot's query, or a clause the object built from validated names and
// whole numbers; shown as it is in server text, bound in steps; a NUL byte is
// refused with 911).
// "rest" takes every remaining parameter (last only).
//
// In server text {p} shows the parameter: values and patterns as quoted
// literals, numbers as digits, names double-quoted, fragments as they are,
// passwords as "******"; {, p} (any punctuation or blanks before the name)
// shows that prefix and the value only when the value is not empty. A
// fragment text may hold one "*" (any text without quotes) or "#" (digits):
// "TO '*'" accepts TO '/arch/' and binds the part in place of the "*". In a step {p} is a bind for every type but ident,
// qname and fragment, which are spliced only after validation; :p binds the
// parameter's value, :p_text the whole text of a fragment, :session_user the
// logged-on user, and inside foreach (over a rest or literals parameter) :p
// is the item and :p_index its number from 1.
#pragma once

#include "plat/api.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plat/server/serversession.h"

namespace plat::sql {

class PLAT_API CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PLAT_API ActionParam {
  enum class Type { Value, Number, Ident, QName, Table, Pattern, Password, Fragment, Literals, Clause, Code };
  std::string name;
  std::string bindName;  // ":name"
  std::string indexBindName;  // ":name_index"
  std::string textBindName;   // ":name_text", the whole text of a fragment or of a rest of clauses
  Type type = Type::Value;
  bool rest = false;
  std::vector<std::string> allowed;  // Fragment
};

// A template cut into literal text and parameter references.
struct PLAT_API TemplatePiece {
  std::string text;  // literal text when param < 0; else the prefix shown before a non-empty value
  int param = -1;
};

struct PLAT_API SimStep {
  std::vector<TemplatePiece> pieces;
  std::string fixedSql;   // the step with every {p} turned into :p, when spliced is false
  bool spliced = false;   // refers to ident, qname or fragment parameters
  int foreachParam = -1;
  int ifnoneNumber = 0;   // checked after this step when not 0
  std::vector<TemplatePiece> ifnoneText;
};

struct PLAT_API Action {
  enum class Kind { Query, Function, Statement };
  std::string name;
  Kind kind = Kind::Query;
  std::vector<ActionParam> params;
  plat::srv::InstanceState needs = plat::srv::InstanceState::Started;
  std::vector<std::string> privileges;  // any one of them suffices; empty = none needed
  int schemaParam = -1;                 // the parameter naming the object's owner
  std::vector<std::string> ownPrivileges;  // enough in the user's own schema; empty = none needed
  // Needed instead when the parameter "public" is "PUBLIC " (a public synonym or link); empty = as above.
  std::vector<std::string> publicPrivileges;
  bool hasPassword = false;                // the journal masks a parameter
  std::vector<TemplatePiece> server;
  std::vector<SimStep> steps;
  std::string file;
  int line = 0;
};

// A parameter after validation.
struct PLAT_API ParamValue {
  std::string text;                // normalised value (names without quotes); see Text()
  std::string shown;               // as the server text shows it
  int64_t number = 0;              // Number
  std::vector<ParamValue> items;   // rest
  bool joined = false;             // a rest of clauses: shown holds the items joined as they stand
  bool textIsShown = false;        // the value is as shown (a clause, code): held once, in shown
  // The normalised value.
  const std::string& Text() const { return textIsShown ? shown : text; }
};

class PLAT_API Catalogue {
 public:
  // Parses catalogue text; errors name file and line.
  void Parse(const std::string& text, const std::string& file);
  const Action* Find(std::string_view name) const;
  size_t size() const { return actions_.size(); }
  // Every action, in the order of the files.
  const std::vector<std::unique_ptr<Action>>& actions() const { return actions_; }

  // The catalogue compiled into the program.
  static const Catalogue& Builtin();

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  std::vector<std::unique_ptr<Action>> actions_;
  std::unordered_map<std::string, const Action*, NameHash, std::equal_to<>> byName_;
};

// Checks the caller's texts against the action's parameters. Refusals throw
// plat::srv::ServerError (904 bad name, 1031 a name out of reach, 1722 bad
// number, 900 fragment not allowed) or ClientFault for a wrong parameter count.
PLAT_API std::vector<ParamValue> ValidateParams(const Action& a, const std::vector<std::string>& texts);

// The server text of the action with these parameters (passwords masked).
PLAT_API std::string RenderServerText(const Action& a, const std::vector<ParamValue>& values);

// Fails with 1031 unless the session's user holds a privilege the action
// needs: on an object of another user's schema, the "privilege" line's.
PLAT_API void CheckPrivilege(const Action& a, const std::vector<ParamValue>& values, const plat::srv::ServerSession& s);

// Runs a named action with the caller's parameter texts as every session
// does: the instance state it requires, the statement log, the privilege
// and its steps. Answers the rows of a query, with their headings unless
// headings is false.
PLAT_API plat::srv::Rows RunAction(plat::srv::ServerSession& s, const Action& a, const std::vector<std::string>& texts,
                                   bool headings = true);

// Runs the action's steps on the session; the last step's rows go to out.
PLAT_API void RunSteps(const Action& a, const std::vector<ParamValue>& values, plat::srv::ServerSession& s,
              plat::srv::Rows* out);

// Validation of single names, shared with other callers.
PLAT_API bool IsValidName(std::string_view name);

}  // namespace plat::sql
