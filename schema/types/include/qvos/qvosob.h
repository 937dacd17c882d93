// The base of the user-defined types (object, array and table types): the
// compile errors of the type's specification and body as the catalogue gives
// them, and which of the two the error list shows.
#pragma once

#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

class QVOS_API QvosObjectBase : public QvoSchemaObject {
 public:
  ~QvosObjectBase() override;

  // Reads both units' errors afresh; both show flags become 1. A failing
  // query is a failed internal check and leaves what was read before it.
  virtual void GetErrorsFromDB();

  const CStringArray& GetSpecErrorLines() const { return specLines_; }
  const CStringArray& GetSpecErrorCols() const { return specCols_; }
  const CStringArray& GetSpecErrorText() const { return specTexts_; }
  const CStringArray& GetBodyErrorLines() const { return bodyLines_; }
  const CStringArray& GetBodyErrorCols() const { return bodyCols_; }
  const CStringArray& GetBodyErrorText() const { return bodyTexts_; }
  BOOL GetHasTypeSpecErrors() const { return specTexts_.GetSize() > 0; }
  BOOL GetHasTypeBodyErrors() const { return bodyTexts_.GetSize() > 0; }

  int GetShowSpecErrors() const { return showSpec_; }
  int GetShowBodyErrors() const { return showBody_; }
  void SetShowSpecErrors(int show) { showSpec_ = show; }
  void SetShowBodyErrors(int show) { showBody_ = show; }

 protected:
  // type: 70 object type, 73 array type, 74 table type.
  explicit QvosObjectBase(QvoType type);
  // The schema object part only: the copy has no errors and shows both units.
  QvosObjectBase(const QvosObjectBase& other);

 private:
  void ReadUnit(const QvxnString& name, const char* unit, CStringArray& lines, CStringArray& cols, CStringArray& texts);

  int showSpec_ = 1, showBody_ = 1;
  CStringArray specLines_, specCols_, specTexts_;
  CStringArray bodyLines_, bodyCols_, bodyTexts_;
};
