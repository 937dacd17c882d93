/*
 * Copies, fills and frees the list of SQL statements kept for one database user, and sets the
 * 0x100 flag on a target statement built from a parse tree. A null list stands for an empty one,
 * so reading and deleting test for null and only adding a statement creates the list.
 */
#include "zksm_sqlobject.h"
#include "zksm_sqltarget.h"
#include "zksm_sqluser.h"

// ---- ZKSM_SqlUser ----

ZKLI_List* ZKSM_SqlUser::CopyOf(const ZKLI_List* list) {
  if (!list) return nullptr;
  auto* copy = new ZKLI_List(ZKLI_CLONE);
  list->Traverse(
      [](ZKEL_Element* e, void* to) -> long {
        static_cast<ZKLI_List*>(to)->Append(e, ZKLI_CLONE);
        return 7083;  // go on
      },
      copy);
  return copy;
}

ZKSM_SqlUser::ZKSM_SqlUser(const ZKSM_SqlUser& other)
    : ZKEL_Element(other), m_user_name(other.m_user_name), m_statements(CopyOf(other.m_statements)) {}

ZKSM_SqlUser& ZKSM_SqlUser::operator=(const ZKSM_SqlUser& other) {
  if (this == &other) return *this;
  // Cloning comes before Purge, so an exception while copying leaves the old list in place.
  ZKLI_List* copy = CopyOf(other.m_statements);
  m_user_name = other.m_user_name;
  Purge();
  m_statements = copy;
  return *this;
}

ZKSM_SqlText* ZKSM_SqlUser::AddStatement(const ZKSM_SqlText& text) {
  if (!m_statements) m_statements = new ZKLI_List(ZKLI_CLONE);
  return static_cast<ZKSM_SqlText*>(m_statements->Append(const_cast<ZKSM_SqlText*>(&text)));
}

ZKSM_SqlText* ZKSM_SqlUser::FirstStatement() {
  return m_statements ? static_cast<ZKSM_SqlText*>(m_statements->First()) : nullptr;
}

ZKSM_SqlText* ZKSM_SqlUser::NextStatement() {
  return m_statements ? static_cast<ZKSM_SqlText*>(m_statements->Next()) : nullptr;
}

void ZKSM_SqlUser::DeleteStatement(ZKSM_SqlText* text) {
  if (m_statements && text) m_statements->Delete(static_cast<ZKEL_Element*>(text));
}

void ZKSM_SqlUser::Purge() {
  delete m_statements;
  // AddStatement creates a new list only when this is null.
  m_statements = nullptr;
}

// ---- ZKSM_SqlTarget ----

ZKSM_SqlTarget::ZKSM_SqlTarget(zkpr_tree* tree) : ZKSM_Sql(tree) { FlagsOr(0x100); }
