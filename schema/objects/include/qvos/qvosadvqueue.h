// An advanced queue (kind 68): its settings with their loaded copies, its
// subscribers and propagation schedules, and the named actions of a commit:
// create or alter, start or stop, subscribers, schedules.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosaqagent.h"
#include "qvos/qvoschemaobject.h"

class QveParamSet;

class QVOS_API QvosAdvQueue : public QvoSchemaObject {
 public:
  QvosAdvQueue();
  QvosAdvQueue(const QvosAdvQueue& other);
  ~QvosAdvQueue() override;

  using QvoSchemaObject::Init;
  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override;
  QvoPropertyPage* GetPageAt(int index) override;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  // Setters of the pages: store, then re-evaluate.
  QvoResult SetQueueName(const QvxnString& name);
  void SetOwner(const QvxnString& owner);
  void SetQueueTable(const QvxnString& name);
  void SetQueueType(int type);
  void SetUserComment(const QvxnString& text);
  void SetMaxRetries(const QvxnString& text);
  void SetRetryDelayInSecs(const QvxnString& text);
  void SetRetentionInSecs(const QvxnString& text);
  void SetEnqueueEnabled(int on);
  void SetDequeueEnabled(int on);

  const QvxnString& GetOwner() const { return owner_; }
  const QvxnString& GetQueueTable() const { return queueTable_; }
  const QvxnString& GetUserComment() const { return comment_; }
  const QvxnString& GetMaxRetries() const { return maxRetries_; }
  const QvxnString& GetRetryDelay() const { return retryDelay_; }
  const QvxnString& GetRetention() const { return retention_; }
  BOOL IsQueueTypeException() const { return queueType_ == 1; }
  BOOL IsEnqueueEnabled() const { return enqueue_ == 1; }
  BOOL IsDequeueEnabled() const { return dequeue_ == 1; }
  int GetBaseNumPages() const { return numPages_; }
  void SetNumPages(int n) { numPages_ = n; }
  int GetNumAllowedPages() const { return allowedPages_; }
  void SetNumAllowedPages(int n) { allowedPages_ = n; }
  void SetMaybeAddedSubscribers(int on) { maybeAdded_ = on; }
  int IsSubscriberTableBusy() const { return subscriberTableBusy_; }

  // Subscribers and schedules, edited in place by the subscriber page.
  QvosAQAgentList& Subscribers() { return subscribers_; }
  const QvosAQAgentList& LoadedSubscribers() const { return loadedSubscribers_; }
  const QvosAQAgentList& RemovedSubscribers() const { return removedSubscribers_; }
  QvosAQPropagationList& Schedules() { return schedules_; }
  const QvosAQPropagationList& LoadedSchedules() const { return loadedSchedules_; }
  QvosAQPropagation* GetCurrentSchedule() const { return currentSchedule_; }
  void SetCurrentSchedule(QvosAQPropagation* s) { currentSchedule_ = s; }

  void UpdateSubscribers();
  BOOL CompareLists() const;
  void RemoveSubscriberFromList(int index);
  void UpdateSchedules();
  BOOL CompareScheduleLists() const;
  static void CopyLists(const QvosAQAgentList& from, QvosAQAgentList& to);
  static void CopyLists(const QvosAQPropagationList& from, QvosAQPropagationList& to, int copyInitial);

  // Re-evaluates the change flags and rebuilds the statement text.
  void UpdateModified();
  QvoResult Validate() const;
  // Mode 1 runs the actions, mode 0 only collects their texts.
  QvoResult Apply(int mode);

 private:
  QvoResult LoadFromCatalog();
  QvoResult FillQueueSubscriberList();
  void LoadSchedules();
  void RestoreLoaded();
  void AcceptChanges();
  void DeleteAllLists();
  QvxnString QualifiedQueue() const;
  QvxnString Owner() const;
  int ReleaseCode() const;
  // One action: run it (mode 1) or append its text to the statement text.
  void RunAction(const char* name, QveParamSet& params, int mode);

  QvxnString owner_, queueTable_;
  int queueType_ = 0;
  QvxnString maxRetries_, retryDelay_, retention_;
  int enqueue_ = 1, dequeue_ = 1;
  QvxnString comment_;
  QvxnString loadedMaxRetries_ = "0", loadedRetryDelay_ = "0", loadedRetention_ = "0";
  int maxRetriesChanged_ = 0, retryDelayChanged_ = 0, retentionChanged_ = 0;
  int numPages_ = 1;
  QvosAQAgentList subscribers_, loadedSubscribers_;
  int maybeAdded_ = 0, subscribersChanged_ = 0;
  QvosAQAgentList removedSubscribers_;
  int allowedPages_ = 1;
  int enqueueChanged_ = 0, dequeueChanged_ = 0;
  int loadedEnqueue_ = 1, loadedDequeue_ = 1;
  int subscriberTableBusy_ = 0;
  QvosAQPropagationList schedules_, loadedSchedules_;
  int schedulesChanged_ = 0;
  QvosAQPropagation* currentSchedule_ = nullptr;
  CString text_;  // statement text being collected
};
