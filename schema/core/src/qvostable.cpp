#include "qvos/qvostable.h"

#include "plat/ui/messagebox.h"
#include "qvos/qvostablepartition.h"

QvosTable::QvosTable() : QvosExtentObj(39) {}

QvosTable::~QvosTable() {
  RemovePartitionList();
  while (!columns_.IsEmpty()) delete columns_.RemoveHead();
}

QvosColumn* QvosTable::GetColumn(const QvxnString& name) const {
  for (POSITION pos = columns_.GetHeadPosition(); pos;) {
    auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
    if (c->GetColumnName() == name) return c;
  }
  return nullptr;
}

QvxnString QvosTable::GetColDataTypeStr(const QvxnString& name) const {
  const QvosColumn* c = GetColumn(name);
  return c ? c->GetDatatype() : QvxnString();
}

void QvosTable::AddColumn(QvosColumn* column) {
  columns_.AddColumn(column);
  UpdateModified();
}

void QvosTable::CopyLists(const CStringList& source, CStringList& target) {
  target.RemoveAll();
  for (POSITION pos = source.GetHeadPosition(); pos;) target.AddTail(source.GetNext(pos));
}

int QvosTable::RemovePartition(QvosTablePartition* partition) {
  POSITION pos = partitions_.Find(partition);
  if (!pos) return 0;
  partitions_.RemoveAt(pos);
  // A partition being split takes its pending copy with it.
  if (partition->IsItSplitted()) {
    for (POSITION p = partitions_.GetHeadPosition(); p;) {
      POSITION at = p;
      if (static_cast<QvosTablePartition*>(partitions_.GetNext(p))->GetSplitParent() == partition)
        partitions_.RemoveAt(at);
    }
  }
  if (partition->IsSplit())
    partition->CancelSplit();  // the partition being split deletes its copy
  else
    delete partition;
  UpdateModified();
  return 1;
}

void QvosTable::RemovePartitionList() {
  // Split copies first: their partition being split deletes them.
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    if (p->IsSplit() && p->GetSplitParent()) {
      partitions_.RemoveAt(at);
      p->CancelSplit();
    }
  }
  while (!partitions_.IsEmpty()) delete static_cast<QvosTablePartition*>(partitions_.RemoveHead());
}

void QvosTable::PartitionColumnsUpdate() {
  int last = 0;
  for (POSITION pos = partitions_.GetHeadPosition(); pos;)
    last = static_cast<QvosTablePartition*>(partitions_.GetNext(pos))->PartitionColumnsUpdate();
  if (last) {
    QvxnString text;
    text.LoadMessage(6051, "QVS", 0);
    plat::ui::MessageBoxRequest box;
    box.text = text.str();
    box.style = MB_OK;
    box.messageNumber = 6051;
    plat::ui::ShowMessageBox(box);
  }
}

void QvosTable::UpdateManagePartitions(const CStringList& columns) {
  for (POSITION pos = partitions_.GetHeadPosition(); pos;) {
    auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
    CopyLists(columns, p->GetPartitionColumnList());
    p->ReorderPartitionColumns();
  }
}

void QvosTable::UpdateModified() {
  columnsChanged_ = 0;
  partitionChanged_ = 0;
  if (!IsCreating()) {
    for (POSITION pos = columns_.GetHeadPosition(); pos && !columnsChanged_;) {
      auto* c = static_cast<QvosColumn*>(columns_.GetNext(pos));
      columnsChanged_ = c->IsNew() || c->WasModified();
    }
    if (columnsChanged_) m_lobColumnsStale = 1;
    // The first partition that has any pending change decides.
    for (POSITION pos = partitions_.GetHeadPosition(); pos && !partitionChanged_;) {
      auto* p = static_cast<QvosTablePartition*>(partitions_.GetNext(pos));
      partitionChanged_ = p->IsNew() || (!p->IsNew() && p->IsModifyStorage()) || p->IsItSplitted() || p->IsExchange() ||
                          p->IsDropPartition() || p->IsRename() || p->IsTruncateDS() || p->IsTruncateRS() ||
                          p->IsMergePartition() || p->IsRebuildUnLInd() || p->IsMakeLocalIndUns();
    }
  }
  const int changed = columnsChanged_ || partitionChanged_;
  const int modified = changed || IsModifyStorage() || m_lobStorageChanged;
  // The statements' preview comes with the table's statements.
  SetSQLText("");
  SetModified(modified);
}
