// The statement records around a statement object: the text of a statement
// as one user saw it, and a user with the statements seen for him.
#pragma once

#include "zkfc_api.h"

#include "zkel_element.h"
#include "zkli_list.h"
#include "zkst_string.h"
#include "zkva_int.h"

class ZKFC_API ZKSM_SqlText : public ZKEL_Element {
 public:
  ZKSM_SqlText() = default;
  ZKSM_SqlText(const ZKSM_SqlText& other) = default;
  ZKSM_SqlText& operator=(const ZKSM_SqlText& other) = default;
  ZKEL_Element* Clone() const override { return new ZKSM_SqlText(*this); }

  const ZKST_String& Text() const { return m_text; }
  void Text(const ZKST_String& text) { m_text = text; }
  ZKST_String* AddrText() { return &m_text; }
  long Id() const { return m_id; }
  void Id(long id) { m_id = id; }
  ZKVA_Int* AddrId() { return &m_id; }
  long Frequency() const { return m_frequency; }
  void Frequency(long n) { m_frequency = n; }
  ZKVA_Int* AddrFrequency() { return &m_frequency; }

 private:
  ZKST_String m_text;
  ZKVA_Int m_id;
  ZKVA_Int m_frequency;
};

class ZKFC_API ZKSM_SqlUser : public ZKEL_Element {
 public:
  ZKSM_SqlUser() = default;
  ZKSM_SqlUser(const ZKSM_SqlUser& other);
  ZKSM_SqlUser& operator=(const ZKSM_SqlUser& other);
  ~ZKSM_SqlUser() override { Purge(); }
  ZKEL_Element* Clone() const override { return new ZKSM_SqlUser(*this); }

  const ZKST_String& UserName() const { return m_user_name; }
  void UserName(const ZKST_String& name) { m_user_name = name; }
  ZKST_String* AddrUserName() { return &m_user_name; }

  // Appends a copy of `text` (the list is made on first use) and returns the entry.
  ZKSM_SqlText* AddStatement(const ZKSM_SqlText& text);
  ZKSM_SqlText* NewStatement() { return AddStatement(ZKSM_SqlText()); }
  ZKSM_SqlText* FirstStatement();
  ZKSM_SqlText* NextStatement();
  long Count() const { return m_statements ? m_statements->Count() : 0; }
  // Removes the entry that is `text` itself; nothing when it is no entry.
  void DeleteStatement(ZKSM_SqlText* text);
  void Purge();

 private:
  static ZKLI_List* CopyOf(const ZKLI_List* list);

  ZKST_String m_user_name;
  ZKLI_List* m_statements = nullptr;  // owned; clones what is appended
};
