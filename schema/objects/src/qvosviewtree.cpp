/*
 * Supplies the browsing tree of schemas, tables, columns and views, and the queries that fill it.
 * BuildNodeList makes one container node per kind, each bound to a proxy whose Fetch turns the
 * node's place in the tree into the parameters of a named action run on the node's session. The
 * rows come back through the caller's pointer. A failed schema query passes on to the caller,
 * while the other three kinds show the message and answer kFetchFailed.
 */
#include "qvos/qvosviewtree.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "plat/ui/oledragdrop.h"

namespace {

using Node = QvxcRtreeCtrlNode;

// These codes type the containers, and kSchema is also the key by which the columns fetch finds
// its schema in the node's context, so both uses must keep the same value.
constexpr QvoType kSchema = 36, kColumn = 38, kTable = 39, kView = 54;
// What a fetch answers when its query failed and was reported.
constexpr short kFetchFailed = -1;

// Throws instead of returning null, so a Fetch can use the result untested. The fetches call it
// outside Reported, which would not catch this exception type anyway.
CoWubSes* SessionOf(Node* node) {
  CoWubSes* s = node ? node->GetSession() : nullptr;
  if (!s) throw std::runtime_error("no session");
  return s;
}

// The name of the instance the container stands under (empty at the top).
std::string ParentName(Node* node) {
  // For the tables container under SALES this gives "SALES"; with no node or parent the empty text
  // still goes out as a parameter.
  Node* parent = node ? node->GetVisibleParentNode() : nullptr;
  return parent ? parent->GetName().str() : std::string();
}

// Parameters are positional, so the order in the vector counts. An empty vector sends a null set,
// not an empty one.
short Run(CoWubSes* session, const char* action, const std::vector<std::string>& params, QveDataSet** rows) {
  QveParamSet p;
  for (const std::string& v : params) p.AddItem(v);
  return session->DoDataSQLAction(action, rows, params.empty() ? nullptr : &p, nullptr);
}

// The query's automation failure is shown and the fetch fails with no rows.
template <class Query>
short Reported(QveDataSet** rows, Query query) {
  try {
    return query();
  } catch (const COleDispatchException& e) {
    // The failed query may already have set the pointer. It must therefore be null or own a data
    // set on entry, and it is nulled so that the caller cannot free the rows twice.
    if (rows) {
      delete *rows;
      *rows = nullptr;
    }
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(MB_OK);
    return kFetchFailed;
  }
}

Node* Container(QvosViewTree* tree, const char* name, const char* label, int selectedImage, QvoType type,
                QvxcRtreeProxy* proxy) {
  return new Node(name, label, 0, selectedImage, -1, Node::kContainerNode, type, 1, proxy, tree);
}

}  // namespace

QvosViewTree::QvosViewTree() = default;

QvosViewTree::~QvosViewTree() = default;

QvxcRtreeCtrlNode* QvosViewTree::BuildNodeList() {
  auto* list = new CPtrList;
  Node* schemas = Container(this, "schemas", "Schemas", 18, kSchema, new QvosRtreeProxySchemas);
  schemas->Initialize();
  schemas->m_bTopNode = TRUE;
  list->AddTail(schemas);
  Node* tables = Container(this, "tables", "Tables", 43, kTable, new QvosRtreeProxyTables);
  tables->Initialize();
  list->AddTail(tables);
  Node* columns = Container(this, "columns", "Columns", 44, kColumn, new QvosRtreeProxyColumns);
  columns->Initialize();
  list->AddTail(columns);
  tables->AddChild(columns);
  Node* views = Container(this, "views", "Views", 44, kView, new QvosRtreeProxyViews);
  views->Initialize();
  list->AddTail(views);
  // The list is flat and holds all four nodes; the nesting comes from the AddChild calls alone.
  InitializeNodelist(list);
  schemas->AddChild(tables);
  schemas->AddChild(views);
  return schemas;
}

// ---- proxies ----

QvosRtreeProxySchemas::~QvosRtreeProxySchemas() = default;

// A failure reaches the tree control, which reports it.
short QvosRtreeProxySchemas::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  CoWubSes* s = SessionOf(node);
  return Run(s, s->GetDBA() ? "SchemaList" : "SchemaList2M", {}, rows);
}

DROPEFFECT QvosRtreeProxySchemas::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}

QvosRtreeProxyTables::~QvosRtreeProxyTables() = default;

short QvosRtreeProxyTables::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  CoWubSes* s = SessionOf(node);
  return Reported(rows, [&] {
    // Only an answer of exactly 1 counts as support; any other value takes the plain table action.
    const char* action = s->IsOptionSupported(1) == 1 ? "NavSchemaAllTables" : "NavSchemaTables";
    return Run(s, action, {ParentName(node)}, rows);
  });
}

DROPEFFECT QvosRtreeProxyTables::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}

QvosRtreeProxyViews::~QvosRtreeProxyViews() = default;

short QvosRtreeProxyViews::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  CoWubSes* s = SessionOf(node);
  return Reported(rows, [&] { return Run(s, "NavSchemaViews", {ParentName(node)}, rows); });
}

DROPEFFECT QvosRtreeProxyViews::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}

QvosRtreeProxyColumns::~QvosRtreeProxyColumns() = default;

short QvosRtreeProxyColumns::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  CoWubSes* s = SessionOf(node);
  // The schema is the nearest schema instance above, from the node's context.
  std::string schema;
  QvxctStr context;
  // For the columns of ORDERS in SALES the parameters become ORDERS, SALES. If the context does
  // not parse or holds no schema, the second one is sent empty.
  if (node && context.ParseContextStr(node->GetContext()))
    if (const QvxctTok* t = context.GetFirstAncestorInstToken(kSchema, 0)) schema = t->GetValue().str();
  return Reported(rows, [&] { return Run(s, "NavSchemaColumns", {ParentName(node), schema}, rows); });
}

DROPEFFECT QvosRtreeProxyColumns::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
