// The base of the extent objects with parallel settings (tables, clusters,
// indexes and their partitions): PARALLEL with its degree and instances as
// edited and as loaded, whether the server runs parallel queries and
// parallel servers, and the PARALLEL clause of the values as they stand.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosextentobj.h"

class QveDataSet;

class QVOS_API QvosParallelExtentObj : public QvosExtentObj {
 public:
  ~QvosParallelExtentObj() override;

  int GetParallel() override { return parallel_; }
  int GetDegValue() override { return degGiven_; }
  const QvxnString& GetDegree() override { return degree_; }
  int GetInstValue() override { return instGiven_; }
  const QvxnString& GetInstances() override { return instances_; }
  int GetParallelQueryYN() const override { return pqOption_; }
  int GetParallelServerYN() const override { return psOption_; }
  // Each stores its value and calls UpdateModified.
  void SetParallel(int v) override;
  void SetDegValue(int v) override;
  void SetDegree(const QvxnString& v) override;
  void SetInstValue(int v) override;
  void SetInstances(const QvxnString& v) override;
  int IsParallelChanged() const { return parallelChanged_; }
  // Whether the server runs parallel queries and parallel servers.
  QvoResult LoadParallelOptions();

 protected:
  explicit QvosParallelExtentObj(QvoType type);
  // The values and the server's options; the loaded copies start empty.
  QvosParallelExtentObj(const QvosParallelExtentObj& other);
  // The extent part only: the parallel settings start afresh.
  explicit QvosParallelExtentObj(const QvosExtentObj& extent);

  // Keeps the values as they stand as the loaded ones, or puts those back.
  void SaveParallelState();
  void RestoreParallelState();
  bool ParallelDiffers() const;
  // Sets parallelChanged_ when the values differ from the loaded ones.
  void UpdateParallelChanged() { parallelChanged_ = ParallelDiffers(); }
  // The degree and instances of the dictionary's row (first row, columns 0
  // and 1): each other than "DEFAULT" or "1" is given; nothing without a row.
  void TakeParallelRow(const QveDataSet* rows);
  // " NOPARALLEL", or " PARALLEL (" with DEGREE and INSTANCES, each digits or
  // DEFAULT, and " )": both where allSettings, else those the server runs
  // (no parentheses where it runs neither). A degree or instances that is no
  // number is refused (1602, 1603).
  QvxnString ParallelSettingsClause(bool allSettings) const;

  int parallel_ = 0, degGiven_ = 0, instGiven_ = 0;
  QvxnString degree_, instances_;
  int loadedParallel_ = 0, loadedDegGiven_ = 0, loadedInstGiven_ = 0;
  QvxnString loadedDegree_, loadedInstances_;
  int pqOption_ = 0, psOption_ = 0;
  int parallelChanged_ = 0;
};
