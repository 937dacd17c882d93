/*
 * Turns the text of a resource script into a ResourceLibrary in one pass, line by line. The main
 * loop splits a line into tokens, skips it when there are none, then hands it to the handler for
 * the innermost open block, or to the top-level handler when no block is open. Opening statements
 * push a block and END pops it, so the block stack holds the nesting state. Handlers read a shared
 * token array by index and must check its count first. The first error throws with file and line,
 * so a caller gets a complete library or none.
 */
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "plat/resources.h"
#include "textscan.h"

namespace plat::res {
namespace {

using detail::Fail;

enum class Tok { Word, Number, String };

// raw is a view into the script text, quotes included for a string, so it lasts only as long as
// that text. num is filled for numbers and text for strings; other kinds leave them at 0 and
// empty.
struct Token {
  Tok kind = Tok::Word;
  std::string_view raw;
  int32_t num = 0;
  std::string text;  // String: the decoded text
};

// Space and TAB are the only separators; a CR left in the middle of a line, outside a string, is
// an error.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }

// Words are compared exactly, so EDIT is a class and edit is not. DialogLine refuses a control
// class that is not in this table.
constexpr const char* kControlClasses[] = {"EDIT",   "RICHEDIT", "STATIC",  "BUTTON", "COMBO",    "LISTBOX",    "SPIN",
                                           "SLIDER", "PROGRESS", "ANIMATE", "TREE",   "LISTVIEW", "PLACEHOLDER"};
constexpr const char* kMenuFlags[] = {"CHECKED",   "GRAYED",       "DISABLED", "INACTIVE",
                                      "MENUBREAK", "MENUBARBREAK", "HELP",     "DEFAULT"};
// Counts the popups nested below a MENU, without the MENU itself.
constexpr int kMaxMenuDepth = 16;

template <size_t N>
bool OneOf(std::string_view w, const char* const (&set)[N]) {
  for (const char* s : set)
    if (w == s) return true;
  return false;
}

class ScriptParser {
 public:
  // Keeps a view of the text and a reference to the file name, so both must outlive the parser.
  ScriptParser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  // Good for one call per parser, since the library is moved out at the end.
  ResourceLibrary Run() {
    detail::LineReader lines(text_, file_);
    std::string_view line;
    while (lines.Next(line)) {
      // Set before Lex, because Error reports line_ and lexing can already fail.
      line_ = lines.line();
      Lex(line);
      // Empty lines and lines with just a // comment give no tokens. Skipping them lets every
      // handler read token 0 without a check.
      if (count_ == 0) continue;
      if (stack_.empty())
        TopLevel();
      else
        switch (stack_.back().kind) {
          case Kind::Dialog:
            DialogLine();
            break;
          case Kind::Menu:
          case Kind::Popup:
            MenuLine();
            break;
          case Kind::Toolbar:
            ToolbarLine();
            break;
          case Kind::StringTable:
            StringLine();
            break;
        }
    }
    // A block still open here never met its END. The innermost one is named: a POPUP left open
    // inside a MENU is reported as POPUP.
    if (!stack_.empty()) {
      const Block& b = stack_.back();
      Fail(file_, lines.line(),
           std::string("end of file inside ") + Name(b.kind) + " opened on line " + std::to_string(b.line) +
               " (END missing)");
    }
    // lib_ is a member, so a plain return would copy the whole library.
    return std::move(lib_);
  }

 private:
  enum class Kind { Dialog, Menu, Popup, Toolbar, StringTable };
  // line is where the block was opened, for the message about a missing END. items is the list
  // that menu lines append to; the other kinds leave it null and work through dialog_, toolbar_ or
  // lib_.
  struct Block {
    Kind kind;
    int line;
    std::vector<MenuItem>* items = nullptr;  // Menu, Popup
  };

  static const char* Name(Kind k) {
    switch (k) {
      case Kind::Dialog:
        return "DIALOG";
      case Kind::Menu:
        return "MENU";
      case Kind::Popup:
        return "POPUP";
      case Kind::Toolbar:
        return "TOOLBAR";
      case Kind::StringTable:
        return "STRINGTABLE";
    }
    return "";
  }

  [[noreturn]] void Error(const std::string& what) const { Fail(file_, line_, what); }

  // ---- tokens ----

  Token& Push() {
    // Entries and their string buffers are reused from line to line, so count_, not toks_.size(),
    // tells how many tokens the current line has. Clearing text also resets a string that a
    // handler has moved from. The returned reference lasts until the next Push, which may
    // reallocate.
    if (count_ == toks_.size()) toks_.emplace_back();
    Token& t = toks_[count_++];
    t.text.clear();
    t.num = 0;
    return t;
  }

  // Refills toks_ from one line. For example, 12 "a" // x gives a number and a string, and the
  // comment ends the scan.
  void Lex(std::string_view s) {
    count_ = 0;
    size_t i = 0;
    while (i < s.size()) {
      char c = s[i];
      if (IsBlank(c)) {
        ++i;
        continue;
      }
      // Tested only where a token could start, so // inside a quoted string stays text.
      if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') break;
      size_t start = i;
      if (c == '"') {
        // A backslash takes the next character along, so \" does not close the string: "a\"b" ends
        // at its third quote. A string cannot run on to the next line.
        ++i;
        while (i < s.size() && s[i] != '"') i += (s[i] == '\\' && i + 1 < s.size()) ? 2 : 1;
        if (i >= s.size()) Error("unterminated string");
        Token& t = Push();
        t.kind = Tok::String;
        t.raw = s.substr(start, i + 1 - start);
        std::string err;
        // The outer quotes are cut off before decoding. Passing true allows \" as an escape, which
        // message files refuse.
        if (!detail::Unescape(s.substr(start + 1, i - start - 1), true, t.text, err)) Error(err);
        ++i;
      } else if (IsDigit(c) || (c == '-' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
        // Steps over the first digit or the minus sign; the branch condition has already seen a
        // digit after a minus.
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i;
        Token& t = Push();
        t.kind = Tok::Number;
        t.raw = s.substr(start, i - start);
        // Takes in the rest of the word, so 12ab is reported whole as a bad number and not as 12
        // with a missing blank.
        if (i < s.size() && IsWordChar(s[i])) {
          while (i < s.size() && IsWordChar(s[i])) ++i;
          Error("bad number \"" + std::string(s.substr(start, i - start)) + "\"");
        }
        // Sums the digits in 64 bits without the sign and stops once the value passes 2147483648,
        // so a long run of digits cannot overflow. That limit is one above INT32_MAX, which lets
        // -2147483648 through, while 2147483648 without the minus fails the range check.
        int64_t v = 0;
        for (size_t k = (c == '-') ? start + 1 : start; k < i; ++k) {
          v = v * 10 + (s[k] - '0');
          if (v > int64_t(INT32_MAX) + 1) break;
        }
        if (c == '-') v = -v;
        if (v < INT32_MIN || v > INT32_MAX) Error("number " + std::string(t.raw) + " out of range");
        t.num = static_cast<int32_t>(v);
      } else if (IsWordStart(c)) {
        while (i < s.size() && IsWordChar(s[i])) ++i;
        Token& t = Push();
        t.kind = Tok::Word;
        t.raw = s.substr(start, i - start);
      } else {
        Error("unexpected character " + detail::ShowChar(c));
      }
      // Tokens must be parted by blanks, so "a"b and A-1 are errors. A comment may follow
      // directly, as in 12//x.
      if (i < s.size() && !IsBlank(s[i]) && !(s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/'))
        Error("missing blank before " + detail::ShowChar(s[i]));
    }
  }

  static std::string Show(const Token& t) {
    if (t.kind == Tok::String) return "a string";
    return "\"" + std::string(t.raw) + "\"";
  }

  // Does not compare i with count_, so the caller must know the token exists; entries past count_
  // can be left over from an earlier line.
  bool IsWord(size_t i, std::string_view w) const { return toks_[i].kind == Tok::Word && toks_[i].raw == w; }

  // Must run before a handler reads tokens by index, since Int, Id, Size, Str and Word do not
  // check the index. form is the expected statement, shown in the error.
  void Arity(size_t n, const char* form) const {
    if (count_ < n) Error(std::string("too few values: expected ") + form);
    if (count_ > n) Error("unexpected " + Show(toks_[n]) + ": expected " + form);
  }
  void AtLeast(size_t n, const char* form) const {
    if (count_ < n) Error(std::string("too few values: expected ") + form);
  }

  int Int(size_t i, const char* what) const {
    if (toks_[i].kind != Tok::Number) Error(std::string("expected ") + what + ", found " + Show(toks_[i]));
    return toks_[i].num;
  }
  // Zero is accepted. Control ids go through Int instead, because -1 is allowed there.
  int Id(size_t i, const char* what) const {
    int v = Int(i, what);
    if (v < 0) Error(std::string(what) + " must not be negative");
    return v;
  }
  int Size(size_t i, const char* what, int minimum) const {
    int v = Int(i, what);
    if (v < minimum) Error(std::string(what) + " must be at least " + std::to_string(minimum));
    return v;
  }
  // Callers move from the returned reference, so a string token can be taken once per line.
  std::string& Str(size_t i, const char* what) {
    if (toks_[i].kind != Tok::String) Error(std::string("expected ") + what + " in quotes, found " + Show(toks_[i]));
    return toks_[i].text;
  }
  std::string_view Word(size_t i, const char* what) const {
    if (toks_[i].kind != Tok::Word) Error(std::string("expected ") + what + ", found " + Show(toks_[i]));
    return toks_[i].raw;
  }

  // Records id with the current line, or fails and names the line that used it first. try_emplace
  // leaves an existing entry alone, so that first line is still there to report. It runs before
  // operator[] on the library's maps, which would otherwise hand back the earlier entry to be
  // overwritten.
  template <class Map>
  void Unique(Map& lines, int id, const char* what) const {
    auto [it, added] = lines.try_emplace(id, line_);
    if (!added)
      Error(std::string("duplicate ") + what + " " + std::to_string(id) + " (first on line " +
            std::to_string(it->second) + ")");
  }

  // ---- statements ----

  void TopLevel() {
    std::string_view kw = Word(0, "a statement");
    if (kw == "DIALOG") {
      Arity(7, "DIALOG id x y w h \"caption\"");
      int id = Id(1, "dialog id");
      Unique(dialogLines_, id, "dialog");
      DialogTemplate& d = lib_.dialogs[id];
      d.id = id;
      d.x = Int(2, "x");
      d.y = Int(3, "y");
      d.w = Size(4, "width", 0);
      d.h = Size(5, "height", 0);
      d.caption = std::move(Str(6, "caption"));
      // The lines up to END fill the template through this pointer. No other DIALOG can open
      // before then, so nothing is added to lib_.dialogs while it is in use.
      dialog_ = &d;
      // The single FONT and the unique control ids are rules within one dialog, so both records
      // start afresh: two dialogs may each have a control 100.
      fontSet_ = false;
      controlLines_.clear();
      stack_.push_back({Kind::Dialog, line_});
    } else if (kw == "MENU") {
      Arity(2, "MENU id");
      int id = Id(1, "menu id");
      Unique(menuLines_, id, "menu");
      MenuTemplate& m = lib_.menus[id];
      m.id = id;
      stack_.push_back({Kind::Menu, line_, &m.items});
    } else if (kw == "TOOLBAR") {
      Arity(4, "TOOLBAR id w h");
      int id = Id(1, "toolbar id");
      Unique(toolbarLines_, id, "toolbar");
      ToolbarTemplate& t = lib_.toolbars[id];
      t.id = id;
      t.w = Size(2, "button width", 1);
      t.h = Size(3, "button height", 1);
      toolbar_ = &t;
      stack_.push_back({Kind::Toolbar, line_});
    } else if (kw == "STRINGTABLE") {
      Arity(1, "STRINGTABLE");
      // Several STRINGTABLE blocks may appear. stringLines_ is not cleared between them, so a
      // string id must be unique across the script.
      stack_.push_back({Kind::StringTable, line_});
    } else if (kw == "BITMAP" || kw == "CLIP") {
      // Both statements have the same form but separate maps, so BITMAP 5 and CLIP 5 can stand
      // side by side.
      bool bitmap = kw == "BITMAP";
      Arity(3, bitmap ? "BITMAP id \"file\"" : "CLIP id \"file\"");
      int id = Id(1, bitmap ? "bitmap id" : "clip id");
      Unique(bitmap ? bitmapLines_ : clipLines_, id, bitmap ? "bitmap" : "clip");
      std::string& f = Str(2, "file name");
      CheckFileName(f);
      (bitmap ? lib_.bitmaps : lib_.clips)[id] = std::move(f);
    } else if (kw == "END") {
      // The END of an open block goes to that block's handler, so one that arrives here has
      // nothing to close.
      Error("END without an open block");
    } else {
      Error("unknown statement \"" + std::string(kw) + "\"");
    }
  }

  // A file beside the script: relative, with "/" between folders, no "..".
  void CheckFileName(const std::string& f) const {
    if (f.empty()) Error("empty file name");
    if (f[0] == '/') Error("file name \"" + f + "\" must be relative to the library folder");
    if (f.find('\\') != std::string::npos) Error("file name \"" + f + "\" must use '/' between folders");
    // Walks the parts between slashes. icons/ok.bmp gives icons and ok.bmp and passes;
    // icons//ok.bmp has an empty middle part and icons/ an empty last one, so both fail. Parts are
    // compared whole, so a name like ..a is accepted.
    size_t start = 0;
    for (;;) {
      size_t end = f.find('/', start);
      std::string_view part(f.data() + start, (end == std::string::npos ? f.size() : end) - start);
      if (part.empty() || part == "." || part == "..")
        Error("file name \"" + f + "\" must not hold empty, \".\" or \"..\" parts");
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  void DialogLine() {
    std::string_view kw = Word(0, "FONT, STYLE, CONTROL or END");
    // Set for as long as the Dialog block is on the stack, so it is not null here.
    DialogTemplate& d = *dialog_;
    if (kw == "CONTROL") {
      AtLeast(8, "CONTROL class id x y w h \"text\" styles...");
      std::string_view cls = Word(1, "control class");
      if (!OneOf(cls, kControlClasses)) Error("unknown control class \"" + std::string(cls) + "\"");
      ControlTemplate c;
      c.cls = std::string(cls);
      c.id = Int(2, "control id");
      // -1 may be repeated within a dialog; any other id, negative ones included, must be unique
      // there.
      if (c.id != -1) Unique(controlLines_, c.id, "control id");
      c.x = Int(3, "x");
      c.y = Int(4, "y");
      c.w = Size(5, "width", 0);
      c.h = Size(6, "height", 0);
      c.text = std::move(Str(7, "control text"));
      // Tokens from index 8 on are styles, and there may be none. They are kept as written, not
      // checked against a table as menu flags are.
      for (size_t i = 8; i < count_; ++i) c.styles.emplace_back(Word(i, "a style word"));
      c.line = line_;
      d.controls.push_back(std::move(c));
    } else if (kw == "FONT") {
      Arity(3, "FONT size \"name\"");
      if (fontSet_) Error("second FONT in DIALOG " + std::to_string(d.id));
      d.fontSize = Size(1, "font size", 1);
      d.font = std::move(Str(2, "font name"));
      if (d.font.empty()) Error("empty font name");
      fontSet_ = true;
    } else if (kw == "STYLE") {
      AtLeast(2, "STYLE words...");
      // Unlike FONT, STYLE may be repeated; its words add up in order.
      for (size_t i = 1; i < count_; ++i) d.styles.emplace_back(Word(i, "a style word"));
    } else if (kw == "END") {
      Arity(1, "END");
      stack_.pop_back();
      dialog_ = nullptr;
    } else {
      Error("unknown line \"" + std::string(kw) + "\" in DIALOG " + std::to_string(d.id));
    }
  }

  void Flags(size_t from, MenuItem& item) const {
    for (size_t i = from; i < count_; ++i) {
      std::string_view f = Word(i, "a menu flag");
      if (!OneOf(f, kMenuFlags)) Error("unknown menu flag \"" + std::string(f) + "\"");
      item.flags.emplace_back(f);
    }
  }

  void MenuLine() {
    std::string_view kw = Word(0, "POPUP, MENUITEM, SEPARATOR or END");
    // The list of the innermost open menu or popup. Only those two kinds reach this method, and
    // both set items.
    std::vector<MenuItem>& items = *stack_.back().items;
    if (kw == "MENUITEM") {
      AtLeast(3, "MENUITEM id \"text\" flags...");
      MenuItem item;
      item.kind = MenuItem::Kind::Item;
      item.id = Id(1, "menu item id");
      item.text = std::move(Str(2, "menu item text"));
      Flags(3, item);
      items.push_back(std::move(item));
    } else if (kw == "POPUP") {
      AtLeast(2, "POPUP \"text\" flags...");
      // The stack holds the MENU and its open popups, so the first popup sees size 1 and the
      // sixteenth sees 16. A seventeenth sees 17 and is refused.
      if (stack_.size() > kMaxMenuDepth) Error("menus nested deeper than " + std::to_string(kMaxMenuDepth));
      MenuItem item;
      item.kind = MenuItem::Kind::Popup;
      item.text = std::move(Str(1, "popup text"));
      Flags(2, item);
      items.push_back(std::move(item));
      // The parent list is not touched again until this popup is closed, so
      // the pointer stays valid.
      stack_.push_back({Kind::Popup, line_, &items.back().children});
    } else if (kw == "SEPARATOR") {
      Arity(1, "SEPARATOR");
      MenuItem item;
      item.kind = MenuItem::Kind::Separator;
      items.push_back(std::move(item));
    } else if (kw == "END") {
      Arity(1, "END");
      // Closing a popup makes its parent's list current again; closing the menu returns to the top
      // level.
      stack_.pop_back();
    } else {
      Error("unknown line \"" + std::string(kw) + "\" in " + Name(stack_.back().kind));
    }
  }

  void ToolbarLine() {
    // END closes the block only as the first word; later in a line of buttons it is an error.
    if (IsWord(0, "END")) {
      Arity(1, "END");
      stack_.pop_back();
      toolbar_ = nullptr;
      return;
    }
    // A line may hold several buttons, and lines add up in order: 101 SEPARATOR 102 appends 101, 0
    // and 102.
    for (size_t i = 0; i < count_; ++i) {
      if (IsWord(i, "SEPARATOR"))
        toolbar_->buttons.push_back(0);
      else if (toks_[i].kind == Tok::Number)
        toolbar_->buttons.push_back(Id(i, "button id"));
      else
        Error("expected a button id, SEPARATOR or END, found " + Show(toks_[i]));
    }
  }

  void StringLine() {
    if (IsWord(0, "END")) {
      Arity(1, "END");
      stack_.pop_back();
      return;
    }
    // Lines in this block have no keyword; they start with the id itself.
    Arity(2, "id \"text\"");
    int id = Id(0, "string id");
    Unique(stringLines_, id, "string");
    lib_.strings[id] = std::move(Str(1, "string text"));
  }

  std::string_view text_;
  const std::string& file_;
  int line_ = 0;
  std::vector<Token> toks_;
  size_t count_ = 0;
  ResourceLibrary lib_;
  // The innermost block is last; empty means top level.
  std::vector<Block> stack_;
  DialogTemplate* dialog_ = nullptr;
  ToolbarTemplate* toolbar_ = nullptr;
  bool fontSet_ = false;
  // Each maps an id to the line that first used it, for Unique. All but controlLines_ last for the
  // whole script.
  std::unordered_map<int, int> dialogLines_, menuLines_, toolbarLines_, stringLines_, bitmapLines_, clipLines_,
      controlLines_;
};

}  // namespace

// The parser is a temporary that refers to both arguments, and it is done with them before the
// call returns.
ResourceLibrary ParseResourceScript(const std::string& text, const std::string& file) {
  return ScriptParser(text, file).Run();
}

}  // namespace plat::res
