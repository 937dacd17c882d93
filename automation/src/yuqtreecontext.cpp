#include "yuq/yuqtreecontext.h"

#include <cstdio>
#include <cstdlib>

#include "yuq/yuqdatasetole.h"

namespace {

constexpr char kEsc = '\x1B';

void AppendEscaped(std::string& out, const CString& name, bool guardBracket) {
  for (int i = 0; i < name.GetLength(); ++i) {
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

CString Unescape(std::string_view token) {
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

bool StartsWith(const CString& s, const CString& prefix) { return s.str().compare(0, prefix.str().size(), prefix.str()) == 0; }

}  // namespace

YuqTreeContext& YuqTreeContext::CopyContext(const YuqTreeContext& other) {
  *this = other;
  return *this;
}

void YuqTreeContext::AddNodeInfo(const CString& internalName, const CString& displayName, int serviceFlag,
                                 const CString& filter) {
  m_serviceFlags.Add(UINT(serviceFlag));
  m_internalNames.Add(internalName);
  m_filters.Add(filter);
  m_displayNames.Add(displayName);
}

void YuqTreeContext::AddMultiSelectName(const CString& name) { m_multiSelectNames.Add(name); }

void YuqTreeContext::PopNodeInfo() {
  if (!IsEmpty()) SetSize(GetSize() - 1);
}

void YuqTreeContext::SetSize(int n) {
  if (n < 0) n = 0;
  if (n == GetSize()) return;
  m_serviceFlags.SetSize(n);
  m_internalNames.SetSize(n);
  m_filters.SetSize(n);
  m_displayNames.SetSize(n);
  m_multiSelectNames.RemoveAll();
}

void YuqTreeContext::Empty() {
  m_serviceFlags.RemoveAll();
  m_internalNames.RemoveAll();
  m_filters.RemoveAll();
  m_displayNames.RemoveAll();
  m_multiSelectNames.RemoveAll();
}

int YuqTreeContext::Resolve(long long index) const {
  if (index < 0) index += GetSize();
  return index >= 0 && index < GetSize() ? int(index) : -1;
}

CString YuqTreeContext::GetInternalName(int index) const {
  const int i = Resolve(index);
  return i < 0 ? CString() : m_internalNames[i];
}

CString YuqTreeContext::GetDisplayName(int index) const {
  const int i = Resolve(index);
  return i < 0 ? CString() : m_displayNames[i];
}

CString YuqTreeContext::GetFilter(int index) const {
  const int i = Resolve(index);
  return i < 0 ? CString() : m_filters[i];
}

CString YuqTreeContext::GetDisplayName(int, int subContext) const {
  if (subContext == 0) return GetDisplayName(-1);
  if (subContext >= 1 && subContext < GetNumSubContext()) return m_multiSelectNames[subContext - 1];
  return CString();
}

unsigned YuqTreeContext::IsService(int index) const {
  const int i = Resolve(index);
  return i < 0 ? 0 : m_serviceFlags[i];
}

int YuqTreeContext::GetNextServiceDepth(int depth) const {
  for (int i = depth < 0 ? 0 : depth + 1; i < GetSize(); ++i)
    if (m_serviceFlags[i]) return i;
  return -1;
}

CString YuqTreeContext::GetParentOfType(const CString& type, int* index, BOOL prefix) const {
  long long pos = index ? *index : 0;
  const int step = pos <= 0 ? -1 : 1;
  CString name;
  do {
    pos += step;
    const int at = Resolve(pos);
    name = at < 0 ? CString() : m_internalNames[at];
  } while (!name.IsEmpty() && name != type && !(prefix && StartsWith(name, type)));
  if (index) *index = int(pos);
  return name.IsEmpty() ? CString() : GetDisplayName(int(pos));
}

CString YuqTreeContext::GetParentGroupType(CString* groupType, int* index) const {
  int at = -1;
  const CString display = GetParentOfType("GroupType", &at, TRUE);
  CString type = GetInternalName(at);
  if (!GetGroupTypeType(&type)) type.Empty();
  if (groupType) *groupType = type;
  if (index) *index = at;
  return display;
}

BOOL YuqTreeContext::GetGroupTypeType(CString* name) {
  if (!name || !StartsWith(*name, "GroupType")) return FALSE;
  *name = name->Mid(9);
  return TRUE;
}

BOOL YuqTreeContext::GetParentInstance(int* index, int start) const {
  const int step = start < 0 ? -1 : 1;
  for (long long pos = (long long)start + step;; pos += step) {
    if (Resolve(pos) < 0) return FALSE;
    const CString& name = m_internalNames[Resolve(pos)];
    if (name.IsEmpty()) return FALSE;
    if (name[name.GetLength() - 1] != 's') {
      if (index) *index = int(pos);
      return TRUE;
    }
  }
}

int YuqTreeContext::GetRelationship(const YuqTreeContext& other) const {
  if (IsEmpty()) return other.IsEmpty() ? 0 : 1;
  int j = 0;
  const int n = other.m_internalNames.GetSize();
  for (int i = 0; i < m_internalNames.GetSize(); ++i) {
    const CString& in = m_internalNames[i];
    const CString& dn = m_displayNames[i];
    while (j < n && !((in.IsEmpty() || in == other.m_internalNames[j]) && (dn.IsEmpty() || dn == other.m_displayNames[j])))
      ++j;
    if (j == n) return -1;
  }
  return j + 1 < n ? 1 : 0;
}

CString YuqTreeContext::GetContextString() const {
  std::string out;
  char flag[16];
  for (int i = 0; i < m_internalNames.GetSize(); ++i) {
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
  for (const CString& name : m_multiSelectNames.vec()) {
    AppendEscaped(out, name, true);
    out += '\t';
  }
  out += ']';
  return CString(std::move(out));
}

void YuqTreeContext::InitFromString(const CString& text) {
  Empty();
  const std::string copy = text.str();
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

void YuqTreeContext::VariantInit(VARIANT* out, const CString& text) {
  if (!out) return;
  ::VariantInit(out);
  YuqDataSetOLE cell;
  if (!cell.SetSize(1, 1)) return;
  cell.SetItem(0, 0, text);
  cell.GetVariant(out);
}

void YuqTreeContext::InitFromVariant(const VARIANT& v) {
  YuqDataSetOLE cell;
  CString text;
  if (!cell.SetVariant(v) || !cell.GetItem(0, 0, &text)) {
    Empty();
    return;
  }
  InitFromString(text);
}

BOOL YuqTreeContext::InitFromVariant(const VARIANT& v, int subContext) {
  InitFromVariant(v);
  if (subContext < 0 || subContext >= GetNumSubContext()) return FALSE;
  if (subContext >= 1 && !IsEmpty()) m_displayNames[GetSize() - 1] = m_multiSelectNames[subContext - 1];
  m_multiSelectNames.RemoveAll();
  return TRUE;
}

BOOL YuqTreeContext::ShiftSubContext() {
  if (m_multiSelectNames.IsEmpty()) return FALSE;
  const int last = m_multiSelectNames.GetUpperBound();
  if (!IsEmpty()) m_displayNames[GetSize() - 1] = m_multiSelectNames[last];
  m_multiSelectNames.RemoveAt(last);
  return TRUE;
}
