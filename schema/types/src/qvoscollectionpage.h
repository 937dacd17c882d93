// What the general pages of the array type and the table type share: the
// element type's controls, filled from the type and written back into it at
// once. The pages differ only in their control ids.
#pragma once

#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"

namespace qvos::detail {

struct CollectionPageIds {
  UINT name, schema, typeSchema, typeName, length, lengthSpin, lengthLabel, precision, precisionSpin, precisionLabel,
      ref;
};

inline constexpr const char* kNoOwner = "<none>";

// T is QvosArrayType or QvosTableType; page is its general page.
template <class T>
class CollectionPage {
 public:
  CollectionPage(CDialog& page, const CollectionPageIds& ids) : page_(page), ids_(ids) {}

  void SetSpinRanges() {
    for (UINT id : {ids_.lengthSpin, ids_.precisionSpin})
      if (auto* spin = static_cast<CSpinButtonCtrl*>(page_.GetDlgItem(id))) spin->SetRange32(0, 32767);
  }

  void Enable(UINT id, BOOL on) {
    if (CWnd* w = page_.GetDlgItem(id)) w->EnableWindow(on);
  }

  CComboBox* Box(UINT id) { return static_cast<CComboBox*>(page_.GetDlgItem(id)); }

  // Selects the entry of exactly that text (a prefix would take DECIMAL for DEC), or none.
  static void SelectExact(CComboBox* box, const CString& text) { box->SetCurSel(box->FindStringExact(-1, text)); }

  CString Selected(UINT id) {
    CString s;
    CComboBox* b = Box(id);
    if (b && b->GetCurSel() >= 0) b->GetLBText(b->GetCurSel(), s);
    return s;
  }

  void ShowName(T& t) {
    page_.SetDlgItemText(ids_.name, t.GetObjectName());
    Enable(ids_.name, t.IsCreating());
  }

  // The owners of the type and of its element type, from "UserList".
  void FillOwnerLists(T& t) {
    CComboBox* owners = Box(ids_.schema);
    CComboBox* typeOwners = Box(ids_.typeSchema);
    owners->ResetContent();
    typeOwners->ResetContent();
    typeOwners->AddString(kNoOwner);
    auto rows = qvos::Query(t.GetSession(), "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      owners->AddString(rows->GetItem(r, 0).c_str());
      typeOwners->AddString(rows->GetItem(r, 0).c_str());
    }
    SelectExact(owners, t.GetSchemaName());
    owners->EnableWindow(t.IsCreating());
    SelectExact(typeOwners, t.GetTypeSchema().IsEmpty() ? CString(kNoOwner) : CString(t.GetTypeSchema()));
    typeOwners->EnableWindow(TRUE);
  }

  // The predefined types, then the object types of the element's owner.
  void FillTypeList(T& t) {
    CComboBox* types = Box(ids_.typeName);
    types->ResetContent();
    CStringArray names;
    QvosObjectType::GetPredefinedTypes(names);
    for (int i = 0; i < names.GetSize(); ++i) types->AddString(names[i]);
    if (!t.GetTypeSchema().IsEmpty()) {
      auto rows = qvos::Query(t.GetSession(), "GetUserDefinedObjectTypesBySchema", {t.GetTypeSchema()});
      for (int r = 0; rows && r < rows->NumRows(); ++r) types->AddString(rows->GetItem(r, 0).c_str());
    }
    // A type without an element type shows none.
    SelectExact(types, t.GetTypeName());
  }

  void UpdateTypeControls(T& t, const CString& typeName) {
    const BOOL isRef = t.GetTypeRef() == "REF";
    if (QvosObjectType::IsPredefinedType(typeName)) {
      Enable(ids_.ref, FALSE);
      page_.CheckDlgButton(ids_.ref, isRef ? BST_CHECKED : BST_UNCHECKED);
      if (QvosObjectType::IsLengthType(typeName)) {
        for (UINT id : {ids_.lengthLabel, ids_.lengthSpin, ids_.length}) Enable(id, TRUE);
        page_.SetDlgItemText(ids_.length, t.GetTypeLength());
        const BOOL precision = QvosObjectType::IsPrecisionType(typeName);
        for (UINT id : {ids_.precisionLabel, ids_.precisionSpin, ids_.precision}) Enable(id, precision);
        page_.SetDlgItemText(ids_.precision, precision ? CString(t.GetTypePrecision()) : CString());
        return;
      }
    } else {
      Enable(ids_.ref, !typeName.IsEmpty());
      page_.CheckDlgButton(ids_.ref, isRef ? BST_CHECKED : BST_UNCHECKED);
    }
    for (UINT id : {ids_.lengthLabel, ids_.lengthSpin, ids_.precisionLabel, ids_.precisionSpin}) Enable(id, FALSE);
    page_.SetDlgItemText(ids_.length, "");
    Enable(ids_.length, FALSE);
    page_.SetDlgItemText(ids_.precision, "");
    Enable(ids_.precision, FALSE);
  }

  // The change handlers of the element's controls and of the name and
  // owner; FALSE for a command that is none of them. initializing is the
  // page's flag: set while the page moves its own controls.
  template <class SetName, class SetSchema>
  BOOL OnCommand(T& t, int& initializing, UINT id, UINT code, SetName&& setName, SetSchema&& setSchema) {
    CString text;
    if (code == EN_CHANGE && id == ids_.name) {
      page_.GetDlgItemText(id, text);
      setName(text);
    } else if (code == EN_CHANGE && id == ids_.length) {
      page_.GetDlgItemText(id, text);
      t.SetTypeLength(text);
    } else if (code == EN_CHANGE && id == ids_.precision) {
      page_.GetDlgItemText(id, text);
      t.SetTypePrecision(text);
    } else if (code == CBN_SELCHANGE && id == ids_.schema) {
      setSchema(Selected(ids_.schema));
    } else if (code == CBN_SELCHANGE && id == ids_.typeSchema) {
      CWaitCursor wait;
      const CString owner = Selected(ids_.typeSchema);
      t.SetTypeSchema(owner == kNoOwner ? "" : owner.GetString());
      t.SetTypeName("");
      t.SetTypeLength("");
      t.SetTypePrecision("");
      t.SetTypeRef("");
      initializing = 1;  // the controls follow the type here, not the other way round
      try {
        FillTypeList(t);
      } catch (const COleDispatchException&) {
        // The list keeps the predefined types.
      }
      UpdateTypeControls(t, "");
      initializing = 0;
    } else if (code == CBN_SELCHANGE && id == ids_.typeName) {
      const CString type = Selected(ids_.typeName);
      t.SetTypeName(type);
      initializing = 1;
      if (QvosObjectType::IsPredefinedType(type)) {
        t.SetTypeSchema("");
        SelectExact(Box(ids_.typeSchema), kNoOwner);
        FillTypeList(t);
      }
      t.SetTypeLength("");
      t.SetTypePrecision("");
      t.SetTypeRef("");
      UpdateTypeControls(t, type);
      initializing = 0;
    } else if (code == BN_CLICKED && id == ids_.ref) {
      t.SetTypeRef(page_.IsDlgButtonChecked(ids_.ref) == BST_CHECKED ? "REF" : "");
    } else {
      return FALSE;
    }
    return TRUE;
  }

 private:
  CDialog& page_;
  const CollectionPageIds& ids_;
};

}  // namespace qvos::detail
