// A table type of a schema: a nested table of one element type, a predefined
// datatype or an object type, optionally held by reference.
// Loads the type and its specification from the dictionary, previews the
// statement a commit would run, creates or replaces it, and puts the
// previous declaration back after a replace that does not compile.
#pragma once

#include <memory>

#include "qvos/qvos_api.h"
#include "qvos/qvosob.h"

namespace qvos::detail {
class CollectionCore;
}

class QVOS_API QvosTableType : public QvosObjectBase {
 public:
  QvosTableType();
  // The schema object part and the element values and the type kind;
  // the copy's specification and loaded copies start empty.
  QvosTableType(const QvosTableType& other);
  ~QvosTableType() override;

  using QvosObjectBase::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  // Index 0: a new general page on this type, owned by the caller.
  QvoPropertyPage* GetPageAt(int index) override;

  void SetTableTypeName(LPCTSTR name);
  void SetTableTypeSchema(LPCTSTR schema);

  QvxnString GetTypeSchema() const;
  QvxnString GetTypeName() const;
  QvxnString GetTypeLength() const;
  QvxnString GetTypePrecision() const;
  QvxnString GetTypeRef() const;
  QvxnString GetTypeType() const;
  void SetTypeSchema(LPCTSTR text);
  void SetTypeName(LPCTSTR text);
  void SetTypeLength(LPCTSTR text);
  void SetTypePrecision(LPCTSTR text);
  void SetTypeRef(LPCTSTR text);
  void SetTypeType(LPCTSTR text);

  // The element datatype: NUMBER(10, 2), VARCHAR2(30), DATE, REF SALES.ADDRESS.
  QvxnString GetCompleteDatatype() const;

 private:
  QvoResult LoadDetails();
  std::unique_ptr<qvos::detail::CollectionCore> core_;
};
