#include "yuq/yuqtreecontext.h"

#include <cstdio>
#include <cstdlib>

#include "yuq/yuqdatasetole.h"

namespace {

constexpr char kEsc = '\x1B';

void AppendEscaped(std::string& out, const std::string& name, bool guardBracket) {
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    switch (c) {
      case '\t': out += kEsc, out += 't'; break;
      case '\n': out += kEsc, out += 'n'; break;
      case '\0': out += kEsc, out += '0'; break;
      case kEsc: out += kEsc, out += kEsc; break;
      case ']':
        if (i == 0 && guardBracket) out += kEsc;
        out += c;
        break;
      default: out += c;
    }
  }
}

std::string Unescape(std::string_view token) {
  std::string out;
  out.reserve(token.size());
  for (size_t i = 0; i < token.size(); ++i) {
    if (token[i] != kEsc || i + 1 == token.size()) {
      out += token[i];
      continue;
    }
    const char c = token[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == '0' ? '\0' : c;
  }
  return out;
}

// Tokens separated by tabs and line feeds; none starts at the end of the text.
class Tokens {
 public:
  explicit Tokens(const std::string& text) : text_(text) {}
  bool Next(std::string_view* token) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find_first_of("\t\n", pos_);
    if (end == std::string::npos) end = text_.size();
    *token = std::string_view(text_).substr(pos_, end - pos_);
    pos_ = end + 1;
    return true;
  }

 private:
  const std::string& text_;
  size_t pos_ = 0;
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

YuqTreeContext& YuqTreeContext::CopyContext(const YuqTreeContext& other) {
  *this = other;
  return *this;
}

void YuqTreeContext::AddNodeInfo(const std::string& internalName, const std::string& displayName, int serviceFlag,
                                 const std::string& filter) {
  m_serviceFlags.push_back(unsigned(serviceFlag));
  m_internalNames.push_back(internalName);
  m_filters.push_back(filter);
  m_displayNames.push_back(displayName);
}

void YuqTreeContext::AddMultiSelectName(const std::string& name) { m_multiSelectNames.push_back(name); }

void YuqTreeContext::PopNodeInfo() {
  if (!IsEmpty()) SetSize(GetSize() - 1);
}

void YuqTreeContext::SetSize(int n) {
  if (n < 0) n = 0;
  if (n == GetSize()) return;
  m_serviceFlags.resize(size_t(n));
  m_internalNames.resize(size_t(n));
  m_filters.resize(size_t(n));
  m_displayNames.resize(size_t(n));
  m_multiSelectNames.clear();
}

void YuqTreeContext::Empty() {
  m_serviceFlags.clear();
  m_internalNames.clear();
  m_filters.clear();
  m_displayNames.clear();
  m_multiSelectNames.clear();
}

int YuqTreeContext::Resolve(long long index) const {
  if (index < 0) index += GetSize();
  return index >= 0 && index < GetSize() ? int(index) : -1;
}

std::string YuqTreeContext::GetInternalName(int index) const {
  const int i = Resolve(index);
  return i < 0 ? std::string() : m_internalNames[size_t(i)];
}

std::string YuqTreeContext::GetDisplayName(int index) const {
  const int i = Resolve(index);
  return i < 0 ? std::string() : m_displayNames[size_t(i)];
}

std::string YuqTreeContext::GetFilter(int index) const {
  const int i = Resolve(index);
  return i < 0 ? std::string() : m_filters[size_t(i)];
}

std::string YuqTreeContext::GetDisplayName(int, int subContext) const {
  if (subContext == 0) return GetDisplayName(-1);
  if (subContext >= 1 && subContext < GetNumSubContext()) return m_multiSelectNames[size_t(subContext - 1)];
  return std::string();
}

unsigned YuqTreeContext::IsService(int index) const {
  const int i = Resolve(index);
  return i < 0 ? 0 : m_serviceFlags[size_t(i)];
}

int YuqTreeContext::GetNextServiceDepth(int depth) const {
  for (int i = depth < 0 ? 0 : depth + 1; i < GetSize(); ++i)
    if (m_serviceFlags[size_t(i)]) return i;
  return -1;
}

std::string YuqTreeContext::GetParentOfType(const std::string& type, int* index, BOOL prefix) const {
  long long pos = index ? *index : 0;
  const int step = pos <= 0 ? -1 : 1;
  std::string name;
  do {
    pos += step;
    const int at = Resolve(pos);
    name = at < 0 ? std::string() : m_internalNames[size_t(at)];
  } while (!name.empty() && name != type && !(prefix && StartsWith(name, type)));
  if (index) *index = int(pos);
  return name.empty() ? std::string() : GetDisplayName(int(pos));
}

std::string YuqTreeContext::GetParentGroupType(std::string* groupType, int* index) const {
  int at = -1;
  const std::string display = GetParentOfType("GroupType", &at, TRUE);
  std::string type = GetInternalName(at);
  if (!GetGroupTypeType(&type)) type.clear();
  if (groupType) *groupType = type;
  if (index) *index = at;
  return display;
}

BOOL YuqTreeContext::GetGroupTypeType(std::string* name) {
  if (!name || !StartsWith(*name, "GroupType")) return FALSE;
  name->erase(0, 9);
  return TRUE;
}

BOOL YuqTreeContext::GetParentInstance(int* index, int start) const {
  const int step = start < 0 ? -1 : 1;
  for (long long pos = (long long)start + step;; pos += step) {
    if (Resolve(pos) < 0) return FALSE;
    const std::string& name = m_internalNames[size_t(Resolve(pos))];
    if (name.empty()) return FALSE;
    if (name.back() != 's') {
      if (index) *index = int(pos);
      return TRUE;
    }
  }
}

int YuqTreeContext::GetRelationship(const YuqTreeContext& other) const {
  if (IsEmpty()) return other.IsEmpty() ? 0 : 1;
  size_t j = 0;
  const size_t n = other.m_internalNames.size();
  for (size_t i = 0; i < m_internalNames.size(); ++i) {
    const std::string& in = m_internalNames[i];
    const std::string& dn = m_displayNames[i];
    while (j < n && !((in.empty() || in == other.m_internalNames[j]) && (dn.empty() || dn == other.m_displayNames[j])))
      ++j;
    if (j == n) return -1;
  }
  return j + 1 < n ? 1 : 0;
}

std::string YuqTreeContext::GetContextString() const {
  std::string out;
  char flag[16];
  for (size_t i = 0; i < m_internalNames.size(); ++i) {
    std::snprintf(flag, sizeof flag, "%1d", int(m_serviceFlags[i]));
    out += flag;
    out += '\t';
    AppendEscaped(out, m_internalNames[i], false);
    out += '\t';
    AppendEscaped(out, m_displayNames[i], false);
    out += '\t';
    AppendEscaped(out, m_filters[i], false);
    out += '\n';
  }
  out += "[\t";
  for (const std::string& name : m_multiSelectNames) {
    AppendEscaped(out, name, true);
    out += '\t';
  }
  out += ']';
  return out;
}

void YuqTreeContext::InitFromString(const std::string& text) {
  Empty();
  const std::string copy = text;
  Tokens tokens(copy);
  std::string_view t[4];
  for (;;) {
    if (!tokens.Next(&t[0])) return;
    if (!t[0].empty() && t[0][0] == '[') break;
    if (!tokens.Next(&t[1]) || !tokens.Next(&t[2]) || !tokens.Next(&t[3])) return;
    AddNodeInfo(Unescape(t[1]), Unescape(t[2]), std::atoi(std::string(t[0]).c_str()), Unescape(t[3]));
  }
  std::string_view name;
  while (tokens.Next(&name)) {
    if (!name.empty() && name[0] == ']') return;
    AddMultiSelectName(Unescape(name));
  }
}

void YuqTreeContext::VariantInit(VARIANT* out) const { VariantInit(out, GetContextString()); }

void YuqTreeContext::VariantInit(VARIANT* out, const std::string& text) {
  if (!out) return;
  ::VariantInit(out);
  YuqDataSetOLE cell;
  if (!cell.SetSize(1, 1)) return;
  cell.SetItem(0, 0, text);
  cell.GetVariant(out);
}

void YuqTreeContext::InitFromVariant(const VARIANT& v) {
  YuqDataSetOLE cell;
  std::string text;
  if (!cell.SetVariant(v) || !cell.GetItem(0, 0, &text)) {
    Empty();
    return;
  }
  InitFromString(text);
}

BOOL YuqTreeContext::InitFromVariant(const VARIANT& v, int subContext) {
  InitFromVariant(v);
  if (subContext < 0 || subContext >= GetNumSubContext()) return FALSE;
  if (subContext >= 1 && !IsEmpty()) m_displayNames.back() = m_multiSelectNames[size_t(subContext - 1)];
  m_multiSelectNames.clear();
  return TRUE;
}

BOOL YuqTreeContext::ShiftSubContext() {
  if (m_multiSelectNames.empty()) return FALSE;
  if (!IsEmpty()) m_displayNames.back() = m_multiSelectNames.back();
  m_multiSelectNames.pop_back();
  return TRUE;
}
