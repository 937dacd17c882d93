// The job library's saved-job rows as every backup method keeps them (one row
// a job name and connect string, with its description), and the way their
// statements report a failure. Each method names its own statements.
#pragma once

#include <functional>

#include "plat/admin/qvoresult.h"
#include "plat/ui/cstring.h"

class CoWubSes;

// A job library or backup-set statement run by fn: a dispatch exception gives
// its description, anything else message 12016, both with cause 3.
QvoResult QvrRunLibraryStatement(const std::function<void()>& fn);

// The saved-job row of job under connect in the repository's job library
// (none: 12059, cause 3): getAction finds it, updateAction then updates it,
// else insertAction inserts it and inserted (when given) becomes TRUE. A
// method whose statements also store the job's base name passes it as base
// (their last parameter).
QvoResult QvrStoreSavedJobRow(CoWubSes* repository, const CString& connect, const char* getAction,
                              const char* updateAction, const char* insertAction, const CString& job,
                              const CString& description, BOOL* inserted = nullptr, const CString* base = nullptr);

// Where getAction finds a saved job of that name under connect, it is
// replaced only when the user agrees (12069, shown as message number when
// not 0); cancel is a quiet failure (cause 2).
QvoResult QvrConfirmSavedJobReplaced(CoWubSes* repository, const CString& connect, const char* getAction,
                                     const CString& job, UINT number);
