// The simulator's reading of a type's specification, "TYPE owner.name AS
// OBJECT (members)", "TYPE owner.name AS VARRAY (n) OF datatype" or "TYPE
// owner.name AS TABLE OF datatype", and of an object type's body, "TYPE BODY
// owner.name is ...": the SQL function sim_type that the dictionary steps of
// the type statements call to learn what a text declares.
//
//   sim_type(text, 'owner') / 'name'          the type's owner (empty when not
//                                              given) and name
//   sim_type(text, 'error')                   empty, or the text of the error a
//                                              specification that cannot be read gives
//   sim_type(text, 'nattr')                   number of attributes
//   sim_type(text, 'attr', i, field)          name, type_owner, type_name, ref,
//                                              length, precision, scale
//   sim_type(text, 'nmeth')                   number of methods
//   sim_type(text, 'meth', i, field)          name, kind (FUNCTION, PROCEDURE),
//                                              flavour (PUBLIC, MAP, ORDER),
//                                              ret_owner, ret_name, ret_ref,
//                                              wnds, wnps, rnds, rnps (TRUE, FALSE)
//   sim_type(text, 'nparam', i)               number of parameters of method i
//   sim_type(text, 'param', i, field, j)      name, mode, type_owner, type_name, ref
//   sim_type(text, 'collection')              '' for an object type, 'VARYING ARRAY'
//                                              or 'TABLE' for a collection type
//   sim_type(text, 'upper_bound')             the size of a varying array
//   sim_type(text, 'elem', 1, field)          a collection's element datatype:
//                                              type_owner, type_name, ref,
//                                              length, precision, scale
//   sim_type(text, 'nref')                    number of user-defined datatypes named
//   sim_type(text, 'ref', i, field)           owner, name, position (from 1)
//   sim_type(text, 'body_owner') / 'body_name' / 'body_rest'
//                                              a body's owner, name and the text after the name
//
// Names are read as the server reads them: quoted exactly, unquoted in upper
// case. A user-defined datatype without an owner is the type owner's.
#include "simtype.h"

#include <cctype>
#include <string>
#include <vector>

namespace plat::srv {
namespace {

struct Tok {
  std::string text;
  size_t pos;
};

std::string Up(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::vector<Tok> Tokens(const std::string& s) {
  std::vector<Tok> out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '"' || c == '\'') {
      size_t j = s.find(static_cast<char>(c), i + 1);
      j = j == std::string::npos ? s.size() : j + 1;
      out.push_back({s.substr(i, j - i), i});
      i = j;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < s.size() && IsWordChar(static_cast<unsigned char>(s[j]))) ++j;
      out.push_back({s.substr(i, j - i), i});
      i = j;
    } else {
      out.push_back({std::string(1, static_cast<char>(c)), i});
      ++i;
    }
  }
  return out;
}

struct Datatype {
  std::string owner, name, ref, length, precision, scale;
  size_t pos = 0;
  bool builtin = false;
};

struct Param {
  std::string name, mode;
  Datatype type;
};

struct Method {
  std::string name, kind, flavour = "PUBLIC";
  Datatype ret;
  std::vector<Param> params;
  bool pragma[4] = {false, false, false, false};
};

struct Attr {
  std::string name;
  Datatype type;
};

struct Spec {
  std::string owner, name, error, bodyRest;
  std::string collection, upperBound;
  Datatype elem;
  std::vector<Attr> attrs;
  std::vector<Method> meths;
  std::vector<Datatype> refs;
};

bool IsBuiltin(const std::string& u) {
  static const char* const kNames[] = {
      "VARCHAR2", "NUMBER",    "DATE",     "RAW",   "CHAR",  "CHARACTER", "NUMERIC",        "DECIMAL",    "DEC",
      "INTEGER",  "INT",       "SMALLINT", "FLOAT", "REAL",  "BLOB",      "CLOB",           "BFILE",      "NCLOB",
      "NCHAR",    "NVARCHAR2", "VARCHAR",  "LONG",  "ROWID", "BOOLEAN",   "BINARY_INTEGER", "PLS_INTEGER"};
  for (const char* n : kNames)
    if (u == n) return true;
  return false;
}

bool IsPrecisionType(const std::string& u) { return u == "NUMBER" || u == "NUMERIC" || u == "DECIMAL" || u == "DEC"; }

class Reader {
 public:
  Reader(const std::string& text, Spec& spec) : t_(Tokens(text)), spec_(spec) {}

  void ReadSpec() {
    Expect("TYPE");
    QualifiedName(spec_.owner, spec_.name);
    if (AtEnd()) return;  // an incomplete type
    if (!Word("AS") && !Word("IS")) return Fail();
    if (Peek() == "VARRAY" || Peek() == "VARYING" || Peek() == "TABLE") return Collection();
    Expect("OBJECT");
    Expect("(");
    for (;;) {
      Member();
      if (!error_.empty()) return;
      if (Punct(",")) continue;
      if (Punct(")")) break;
      return Fail();
    }
    while (Punct(";")) {
    }
    if (!AtEnd()) Fail();
  }

  // VARRAY (n) OF datatype, VARYING ARRAY (n) OF datatype or TABLE OF datatype.
  void Collection() {
    if (Word("TABLE")) {
      spec_.collection = "TABLE";
    } else {
      if (!Word("VARRAY")) {
        Expect("VARYING");
        Expect("ARRAY");
      }
      spec_.collection = "VARYING ARRAY";
      Expect("(");
      spec_.upperBound = Number();
      Expect(")");
      if (error_.empty() && spec_.upperBound.find_first_not_of('0') == std::string::npos) {
        error_ = "QMR-22914: the size of a varying array must be at least 1";
        return;
      }
    }
    Expect("OF");
    if (!error_.empty()) return;
    spec_.elem = Type();
    while (error_.empty() && Punct(";")) {
    }
    if (error_.empty() && !AtEnd()) Fail();
  }

  void ReadBody(const std::string& text) {
    Expect("TYPE");
    Expect("BODY");
    QualifiedName(spec_.owner, spec_.name);
    if (!error_.empty()) return;
    const Tok& last = t_[i_ - 1];  // the name's last token
    spec_.bodyRest = text.substr(last.pos + last.text.size());
  }

  const std::string& error() const { return error_; }

 private:
  bool AtEnd() const { return i_ >= t_.size(); }
  std::string Peek(size_t ahead = 0) const { return i_ + ahead < t_.size() ? Up(t_[i_ + ahead].text) : std::string(); }
  bool Word(const char* w) {
    if (Peek() != w) return false;
    ++i_;
    return true;
  }
  bool Punct(const char* p) { return Word(p); }
  void Expect(const char* w) {
    if (error_.empty() && !Word(w)) Fail();
  }
  void Fail() {
    if (!error_.empty()) return;
    const std::string got = AtEnd() ? std::string("end-of-file") : t_[i_].text;
    error_ = "QMR-00103: Encountered the symbol \"" + got + "\" when expecting one of the following:";
  }

  // A name as the server reads it, or "" after a failure.
  std::string Name() {
    if (AtEnd()) return Fail(), std::string();
    const std::string& s = t_[i_].text;
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
      ++i_;
      return s.substr(1, s.size() - 2);
    }
    if (!std::isalpha(static_cast<unsigned char>(s[0])) && static_cast<unsigned char>(s[0]) < 0x80)
      return Fail(), std::string();
    ++i_;
    return Up(s);
  }

  void QualifiedName(std::string& owner, std::string& name) {
    name = Name();
    if (Punct(".")) {
      owner = name;
      name = Name();
    }
  }

  bool IsQuoted() const { return !AtEnd() && t_[i_].text[0] == '"'; }

  Datatype Type() {
    Datatype d;
    if (Word("REF")) d.ref = "REF";
    d.pos = AtEnd() ? 0 : t_[i_].pos + 1;
    const bool quoted = IsQuoted();
    std::string first = Name();
    if (!error_.empty()) return d;
    if (Punct(".")) {
      d.owner = first;
      d.name = Name();
    } else if (!quoted && d.ref.empty() && IsBuiltin(first)) {
      d.builtin = true;
      d.name = first;
      if ((first == "CHARACTER" || first == "CHAR") && Peek() == "VARYING") d.name += " " + Up(t_[i_++].text);
      if (first == "DOUBLE" && Peek() == "PRECISION") d.name += " " + Up(t_[i_++].text);
      if (Punct("(")) {
        std::string a = Number(), b;
        if (Punct(",")) b = Number();
        Expect(")");
        if (IsPrecisionType(d.name)) {
          d.precision = a;
          d.scale = b;
        } else {
          d.length = a;
          d.precision = b;
        }
      }
    } else if (!quoted && first == "DOUBLE" && Peek() == "PRECISION") {
      ++i_;
      d.builtin = true;
      d.name = "DOUBLE PRECISION";
    } else {
      d.name = first;
    }
    if (!d.builtin) {
      if (d.owner.empty()) d.owner = spec_.owner;
      spec_.refs.push_back(d);
    }
    return d;
  }

  std::string Number() {
    if (AtEnd() || !std::isdigit(static_cast<unsigned char>(t_[i_].text[0]))) return Fail(), std::string();
    return t_[i_++].text;
  }

  void Member() {
    const std::string w = Peek();
    if (w == "PRAGMA") return Pragma();
    if (w == "MAP" || w == "ORDER" || w == "MEMBER") return MethodDecl();
    Attr a;
    a.name = Name();
    if (!error_.empty()) return;
    a.type = Type();
    spec_.attrs.push_back(a);
  }

  void MethodDecl() {
    Method m;
    if (Word("MAP"))
      m.flavour = "MAP";
    else if (Word("ORDER"))
      m.flavour = "ORDER";
    Expect("MEMBER");
    if (Word("FUNCTION"))
      m.kind = "FUNCTION";
    else if (Word("PROCEDURE"))
      m.kind = "PROCEDURE";
    else
      return Fail();
    m.name = Name();
    if (Punct("(")) {
      for (;;) {
        Param p;
        p.name = Name();
        if (Word("IN")) {
          p.mode = Word("OUT") ? "IN OUT" : "IN";
        } else if (Word("OUT")) {
          p.mode = "OUT";
        }
        if (p.mode.empty()) p.mode = "IN";
        Word("NOCOPY");
        p.type = Type();
        if (!error_.empty()) return;
        m.params.push_back(p);
        if (Punct(",")) continue;
        Expect(")");
        break;
      }
    }
    if (Word("RETURN")) {
      if (m.kind == "PROCEDURE") return Fail();
      m.ret = Type();
    } else if (m.kind == "FUNCTION") {
      return Fail();
    }
    if (error_.empty()) spec_.meths.push_back(m);
  }

  void Pragma() {
    Expect("PRAGMA");
    Expect("RESTRICT_REFERENCES");
    Expect("(");
    const bool isDefault = Peek() == "DEFAULT";
    std::string target = isDefault ? (++i_, std::string()) : Name();
    bool flags[4] = {false, false, false, false};
    static const char* const kFlags[] = {"WNDS", "WNPS", "RNDS", "RNPS"};
    while (error_.empty() && Punct(",")) {
      const std::string f = Peek();
      bool known = false;
      for (int k = 0; k < 4; ++k)
        if (f == kFlags[k]) flags[k] = known = true;
      if (!known && f != "TRUST") return Fail();
      ++i_;
    }
    Expect(")");
    if (!error_.empty() || isDefault) return;
    for (auto it = spec_.meths.rbegin(); it != spec_.meths.rend(); ++it)
      if (it->name == target) {
        for (int k = 0; k < 4; ++k) it->pragma[k] = it->pragma[k] || flags[k];
        return;
      }
    error_ = "QMR-00436: the pragma names no method: " + target;
  }

  std::vector<Tok> t_;
  size_t i_ = 0;
  Spec& spec_;
  std::string error_;
};

std::string Arg(sqlite3_value** argv, int argc, int i) {
  if (i >= argc || sqlite3_value_type(argv[i]) == SQLITE_NULL) return std::string();
  const unsigned char* t = sqlite3_value_text(argv[i]);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_value_bytes(argv[i])))
           : std::string();
}

void Text(sqlite3_context* ctx, const std::string& s) {
  sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// The last text read on this thread, so that the many calls of one step read it once.
struct Cache {
  std::string text;
  bool body = false;
  Spec spec;
};
thread_local Cache t_cache;
thread_local bool t_cached = false;

const Spec& Read(const std::string& text, bool body) {
  if (t_cached && t_cache.text == text && t_cache.body == body) return t_cache.spec;
  t_cache = Cache{text, body, Spec{}};
  Reader r(text, t_cache.spec);
  if (body)
    r.ReadBody(text);
  else
    r.ReadSpec();
  t_cache.spec.error = r.error();
  t_cached = true;
  return t_cache.spec;
}

void DatatypeField(sqlite3_context* ctx, const Datatype& d, const std::string& field) {
  if (field == "type_owner" || field == "ret_owner" || field == "owner") return Text(ctx, d.owner);
  if (field == "type_name" || field == "ret_name" || field == "name") return Text(ctx, d.name);
  if (field == "ref" || field == "ret_ref") return Text(ctx, d.ref);
  if (field == "length") return Text(ctx, d.length);
  if (field == "precision") return Text(ctx, d.precision);
  if (field == "scale") return Text(ctx, d.scale);
  if (field == "position") return sqlite3_result_int(ctx, static_cast<int>(d.pos));
  sqlite3_result_null(ctx);
}

}  // namespace

void SimType(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  const std::string text = Arg(argv, argc, 0), what = Arg(argv, argc, 1);
  const int index = argc > 2 ? sqlite3_value_int(argv[2]) : 0;
  const std::string field = Arg(argv, argc, 3);
  const int sub = argc > 4 ? sqlite3_value_int(argv[4]) : 0;
  const bool body = what.rfind("body_", 0) == 0;
  const Spec& s = Read(text, body);
  if (what == "owner" || what == "body_owner") return Text(ctx, s.owner);
  if (what == "name" || what == "body_name") return Text(ctx, s.name);
  if (what == "body_rest") return Text(ctx, s.bodyRest);
  if (what == "error") return Text(ctx, s.error);
  if (what == "nattr") return sqlite3_result_int(ctx, static_cast<int>(s.attrs.size()));
  if (what == "nmeth") return sqlite3_result_int(ctx, static_cast<int>(s.meths.size()));
  if (what == "nref") return sqlite3_result_int(ctx, static_cast<int>(s.refs.size()));
  if (what == "collection") return Text(ctx, s.collection);
  if (what == "upper_bound") return Text(ctx, s.upperBound);
  if (what == "elem") return DatatypeField(ctx, s.elem, field);
  if (what == "attr" && index >= 1 && index <= static_cast<int>(s.attrs.size())) {
    const Attr& a = s.attrs[index - 1];
    if (field == "name") return Text(ctx, a.name);
    return DatatypeField(ctx, a.type, field);
  }
  if (what == "ref" && index >= 1 && index <= static_cast<int>(s.refs.size()))
    return DatatypeField(ctx, s.refs[index - 1], field);
  if ((what == "meth" || what == "nparam" || what == "param") && index >= 1 &&
      index <= static_cast<int>(s.meths.size())) {
    const Method& m = s.meths[index - 1];
    if (what == "nparam") return sqlite3_result_int(ctx, static_cast<int>(m.params.size()));
    if (what == "param") {
      if (sub < 1 || sub > static_cast<int>(m.params.size())) return sqlite3_result_null(ctx);
      const Param& p = m.params[sub - 1];
      if (field == "name") return Text(ctx, p.name);
      if (field == "mode") return Text(ctx, p.mode);
      return DatatypeField(ctx, p.type, field);
    }
    if (field == "name") return Text(ctx, m.name);
    if (field == "kind") return Text(ctx, m.kind);
    if (field == "flavour") return Text(ctx, m.flavour);
    static const char* const kFlags[] = {"wnds", "wnps", "rnds", "rnps"};
    for (int k = 0; k < 4; ++k)
      if (field == kFlags[k]) return Text(ctx, m.pragma[k] ? "TRUE" : "FALSE");
    return DatatypeField(ctx, m.ret, field);
  }
  sqlite3_result_null(ctx);
}

}  // namespace plat::srv
