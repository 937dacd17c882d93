// The parser's callbacks. The parser installs a Clone of each.
#pragma once

#include "zkfc_api.h"

#include <string>

struct zkpr_tree;

class ZKFC_API ZKPR_AstCallback {
 public:
  virtual ~ZKPR_AstCallback() = default;
  virtual ZKPR_AstCallback* Clone() const { return new ZKPR_AstCallback(*this); }
  // Receives each completed statement tree.
  virtual void ProcessAst(zkpr_tree*) {}
};

class ZKFC_API ZKPR_ErrorCallback {
 public:
  virtual ~ZKPR_ErrorCallback() = default;
  virtual ZKPR_ErrorCallback* Clone() const { return new ZKPR_ErrorCallback(*this); }
  // Receives an error status and the current line; returns the status to go
  // on with (7083 goes on with the next statement).
  virtual long ProcessError(long status, std::string& /*line*/) { return status; }
};

class ZKFC_API ZKPR_OptimizeCallback {
 public:
  virtual ~ZKPR_OptimizeCallback() = default;
  virtual ZKPR_OptimizeCallback* Clone() const { return new ZKPR_OptimizeCallback(*this); }
  // May rewrite a statement tree; returns the tree to use.
  virtual zkpr_tree* ProcessAst(zkpr_tree* tree) { return tree; }
};
