/*
 * Provides the nodes of a tree control, the context texts that describe a place in it, and proxies
 * with neutral defaults for fetching rows, drag and drop and menus. A node without a session looks
 * upward through parent_ for one. Context texts are written with AppendToken and read back by
 * ParseContextStr, after which the lookups search the token list. The base proxy methods accept no
 * drop and add no menu entries.
 */
#include "plat/admin/qvxcrtree.h"

#include "plat/admin/qvosessobject.h"

#include <cstdio>
#include <cstring>
#include <string>

QvxcRtreeCtrlNode::QvxcRtreeCtrlNode(LPCTSTR name, QvoType type, CoWubSes* session, QvxcRtreeCtrlNode* parent,
                                     QvxcRtreeProxy* proxy, BOOL visible, LPCTSTR context)
    : name_(name ? name : ""),
      type_(type),
      session_(session),
      parent_(parent),
      proxy_(proxy),
      visible_(visible),
      context_(context ? context : "") {}

QvxcRtreeCtrlNode::QvxcRtreeCtrlNode(LPCTSTR name, LPCTSTR label, int image, int selectedImage, int overlay,
                                     NodeType kind, QvoType type, int expandable, QvxcRtreeProxy* proxy,
                                     QvxcRtreeCtrl* tree)
    : name_(name ? name : ""),
      label_(label ? label : ""),
      type_(type),
      session_(nullptr),
      parent_(nullptr),
      proxy_(proxy),
      visible_(TRUE),
      kind_(kind),
      image_(image),
      selectedImage_(selectedImage),
      overlay_(overlay),
      expandable_(expandable),
      tree_(tree) {}

QvxcRtreeCtrlNode::~QvxcRtreeCtrlNode() = default;

void QvxcRtreeCtrlNode::AddChild(QvxcRtreeCtrlNode* child) {
  if (!child || child == this) return;
  for (QvxcRtreeCtrlNode* c : children_)
    if (c == child) return;
  children_.push_back(child);
  // A parent set earlier stays, so a node listed under a second one still looks up its session
  // through the first.
  if (!child->parent_) child->parent_ = this;
}

// The node's own proxy wins; otherwise declared_ is asked, and null means neither has one.
QvxcRtreeProxy* QvxcRtreeCtrlNode::GetProxy() const {
  if (proxy_) return proxy_.get();
  return declared_ ? declared_->GetProxy() : nullptr;
}

// The nearest session wins, starting with the node itself, so a session set on one node serves the
// whole branch below it until a descendant has its own.
CoWubSes* QvxcRtreeCtrlNode::GetSession() const {
  for (const QvxcRtreeCtrlNode* n = this; n; n = n->parent_)
    if (n->session_) return n->session_;
  return nullptr;
}

QvxcRtreeCtrlNode* QvxcRtreeCtrlNode::GetVisibleParentNode() const {
  QvxcRtreeCtrlNode* n = parent_;
  while (n && !n->visible_) n = n->parent_;
  return n;
}

// ---- context texts ----
// A token is "I" or "C", the object type, ":", the value's length, ":" and
// the value's bytes, so that any name (with any separator in it) reads back.

CString QvxctStr::MakeToken(BOOL instance, QvoType type, LPCTSTR value) {
  std::string t;
  AppendToken(t, instance, type, value ? std::string_view(value) : std::string_view());
  return CString(std::move(t));
}

void QvxctStr::AppendToken(std::string& text, BOOL instance, QvoType type, std::string_view value) {
  // The kind, "type:", "length:" and the value, in one growth of the buffer.
  char head[48];
  // An instance of type 5 with the value "A:B" gives "I5:3:A:B". The longest possible head is 34
  // characters, so 48 always suffice.
  const int h = std::snprintf(head, sizeof head, "%c%d:%zu:", instance ? 'I' : 'C', int(type), value.size());
  text.reserve(text.size() + size_t(h) + value.size());
  text.append(head, size_t(h));
  text.append(value);
}

// Accepts the whole text or nothing: tokens_ is emptied first and filled only after the last token
// has parsed, so a damaged text leaves no tokens. An empty or null text is valid and gives none.
BOOL QvxctStr::ParseContextStr(LPCTSTR text) {
  tokens_.clear();
  const std::string s = text ? text : "";
  size_t i = 0;
  std::vector<QvxctTok> out;
  // Reads an optional '-', at least one digit and the closing ':', moving i past them. Digits stop
  // being taken once n reaches 2^40, so a long run cannot overflow; the next digit then fails the
  // ':' test.
  auto number = [&](long long& n) {
    size_t start = i;
    bool negative = i < s.size() && s[i] == '-';
    if (negative) ++i;
    n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < (1LL << 40)) n = n * 10 + (s[i++] - '0');
    if (i == start + (negative ? 1 : 0)) return false;
    if (negative) n = -n;
    return i < s.size() && s[i++] == ':';
  };
  while (i < s.size()) {
    const char kind = s[i++];
    if (kind != 'I' && kind != 'C') return FALSE;
    long long type = 0, length = 0;
    if (!number(type) || !number(length) || length < 0 || size_t(length) > s.size() - i) return FALSE;
    out.emplace_back(kind == 'I', QvoType(type), CString(s.substr(i, size_t(length)).c_str()));
    i += size_t(length);
  }
  tokens_ = std::move(out);
  return TRUE;
}

const QvxctTok* QvxctStr::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? &tokens_[size_t(index)] : nullptr;
}

const QvxctTok* QvxctStr::GetFirstAncestorInstToken(QvoType type, int skip) const {
  // Starts before the last token, so that one is never its own ancestor, and walks towards the
  // front. With I1, I2, I2 and type 2, skip 0 gives the middle token and skip 1 gives null.
  for (int i = GetCount() - 2; i >= 0; --i) {
    const QvxctTok& t = tokens_[size_t(i)];
    if (!t.IsInstance() || t.GetQvoType() != type) continue;
    if (skip-- > 0) continue;
    return &t;
  }
  return nullptr;
}

QvxcRtreeProxy::~QvxcRtreeProxy() = default;

short QvxcRtreeProxy::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  if (rows) *rows = nullptr;
  return 0;
}

// Opens nothing here: the result is the session the node already has or inherits.
CoWubSes* QvxcRtreeProxy::CreateSession(QvxcRtreeCtrlNode* node) { return node ? node->GetSession() : nullptr; }

DROPEFFECT QvxcRtreeProxy::DragOver(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
DROPEFFECT QvxcRtreeProxy::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
DROPEFFECT QvxcRtreeProxy::DragOverChildInst(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
BOOL QvxcRtreeProxy::OnDrop(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
int QvxcRtreeProxy::AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) { return 0; }
int QvxcRtreeProxy::AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) { return 0; }
int QvxcRtreeProxy::BuildMenuArraysForRelTools(QvxcRtreeCtrlNode*, UINT) { return 0; }
int QvxcRtreeProxy::BuildRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) {
  return AddToRightMenu(node, commandBase, menu);
}

QvxcRtreeProxyCont::~QvxcRtreeProxyCont() = default;

DROPEFFECT QvxcRtreeProxyCont::DragOver(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                                        CPoint point) {
  // A drag over this kind of node is judged as one over an instance.
  return DragOverInstance(node, window, data, keyState, point);
}

QvxcRtreeProxyGroup::~QvxcRtreeProxyGroup() = default;

short QvxcRtreeProxyGroup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  if (rows) *rows = nullptr;
  return 0;
}
