#include "plat/sql/cowubses.h"

#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/sql/catalogue.h"

using plat::sql::Action;
using plat::srv::ServerSession;

namespace {

const std::vector<std::string>& Items(QveParamSet* p) {
  static const std::vector<std::string> none;
  return p ? p->items() : none;
}

// The action of that name; last is the one found before (the built-in
// catalogue's actions stay where they are).
const Action& FindAction(const char* name, Action::Kind kind, const char* call, std::atomic<const Action*>& last) {
  const Action* a = last.load(std::memory_order_relaxed);
  if (!a || !name || a->name != name) {
    a = plat::sql::Catalogue::Builtin().Find(name ? name : "");
    if (a) last.store(a, std::memory_order_relaxed);
  }
  if (!a) throw CoWubFailure(std::string("no SQL action is named \"") + (name ? name : "") + "\"");
  bool ok = kind == Action::Kind::Statement ? a->kind == Action::Kind::Statement : a->kind == kind;
  if (!ok) throw CoWubFailure(std::string("the action \"") + a->name + "\" cannot be run by " + call);
  return *a;
}

void CheckSecondSet(QveParamSet* params2) {
  if (params2 && params2->NumItems() > 0) throw CoWubFailure("a second parameter set is not supported");
}

}  // namespace


short CoWubSes::OpenSession(const char* user, const char* password, const char* service, int /*flag*/) {
  server_.reset();
  try {
    server_ = ServerSession::Logon(user ? user : "", password ? password : "", service ? service : "");
    SetError(0, 0, "");
    return server_->Instance().state == plat::srv::InstanceState::Open ? 0 : 2;
  } catch (const plat::srv::ServerError& e) {
    server_.reset();
    SetError(1, static_cast<short>(e.number()), e.what());
  } catch (const std::exception& e) {
    server_.reset();
    SetError(1, 0, e.what());
  }
  return 1;
}

bool CoWubSes::IsConnected() const { return server_ != nullptr; }
void CoWubSes::CloseSession() {
  AbandonWorksheetRun();
  // Work a worksheet left open is committed at the logoff, as the server does.
  if (server_) {
    try {
      if (server_->db().InTransaction()) server_->db().Commit();
    } catch (const plat::srv::ServerError& e) {
      SetError(1, static_cast<short>(e.number()), e.what());
    }
  }
  server_.reset();
}

void CoWubSes::GetError(short* code, short* serverError, std::string* text) const {
  std::lock_guard<std::mutex> lock(errMu_);
  if (code) *code = errCode_;
  if (serverError) *serverError = errNumber_;
  if (text) *text = errText_;
}

void CoWubSes::SetError(short code, short number, const std::string& text) {
  std::lock_guard<std::mutex> lock(errMu_);
  errCode_ = code;
  errNumber_ = number;
  errText_ = text;
}

void CoWubSes::ClearError() {
  std::lock_guard<std::mutex> lock(errMu_);
  errCode_ = 0;
  errNumber_ = 0;
  errText_.clear();
}

ServerSession& CoWubSes::Connected() const {
  if (!server_) throw plat::sql::ServerFailure(3114, plat::srv::ErrorText(3114, "not connected to the server"));
  return *server_;
}

std::string CoWubSes::GetConnectString() const {
  if (!server_) return {};
  return server_->user() + "@" + server_->service();
}

std::string CoWubSes::GetConnectionName() const { return server_ ? server_->service() : std::string(); }

std::string CoWubSes::GetDatabaseName() const {
  try {
    return server_ ? server_->Instance().dbName : std::string();
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

template <class Run>
short CoWubSes::RunGuarded(const Run& run) {
  try {
    run();
    ClearError();
    return 0;
  } catch (const plat::srv::ServerError& e) {
    SetError(1, static_cast<short>(e.number()), e.what());
    plat::sql::RethrowAsSessionError();
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

short CoWubSes::RunQuery(const char* name, QveDataSet** rows, QveColumnSet** headings, QveParamSet* params,
                         QveParamSet* params2, bool function) {
  if (rows) *rows = nullptr;
  if (headings) *headings = nullptr;
  return RunGuarded([&] {
    CheckSecondSet(params2);
    const Action& a = FindAction(name, function ? Action::Kind::Function : Action::Kind::Query,
                                 function ? "DoDataFunctionAction" : "DoDataSQLAction", lastAction_);
    plat::srv::Rows r = plat::sql::RunAction(Connected(), a, Items(params), headings != nullptr);
    if (headings) *headings = new QveColumnSet(std::move(r.headings));
    if (rows) *rows = new QveDataSet(std::move(r));
  });
}

short CoWubSes::DoDataSQLAction(const char* name, QveDataSet** rows, QveParamSet* params, QveParamSet* params2) {
  return RunQuery(name, rows, nullptr, params, params2, false);
}

short CoWubSes::DoDataSQLAction(const char* name, QveDataSet** rows, QveColumnSet** headings, QveParamSet* params,
                                QveParamSet* params2) {
  return RunQuery(name, rows, headings, params, params2, false);
}

short CoWubSes::DoDataFunctionAction(const char* name, QveDataSet** rows, QveParamSet* params) {
  return RunQuery(name, rows, nullptr, params, nullptr, true);
}

short CoWubSes::DoVoidSQLAction(const char* name, QveParamSet* params, QveParamSet* params2) {
  return RunGuarded([&] {
    CheckSecondSet(params2);
    const Action& a = FindAction(name, Action::Kind::Statement, "DoVoidSQLAction", lastAction_);
    plat::sql::RunAction(Connected(), a, Items(params));
  });
}

short CoWubSes::DoSQLActionText(const char* name, std::string* text, QveParamSet* params, QveParamSet* params2) {
  try {
    CheckSecondSet(params2);
    const Action* a = plat::sql::Catalogue::Builtin().Find(name ? name : "");
    if (!a) throw CoWubFailure(std::string("no SQL action is named \"") + (name ? name : "") + "\"");
    auto values = plat::sql::ValidateParams(*a, Items(params));
    if (text) *text = plat::sql::RenderServerText(*a, values);
    return 0;
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

QveDBVersion CoWubSes::GetVersion(short* major, short* minor, short* patch) {
  try {
    const int code = Connected().ReleaseCode();
    // 1-5: release 7.0 to 7.3 (5 = 7.3 with its last details); 6: 8.0; 7: 8.0 with set sizes.
    static const short kVersions[8][3] = {{0, 0, 0}, {7, 0, 0}, {7, 1, 0}, {7, 2, 0},
                                          {7, 3, 0}, {7, 3, 3}, {8, 0, 3}, {8, 0, 4}};
    const int c = code >= 1 && code <= 7 ? code : 0;
    if (major) *major = kVersions[c][0];
    if (minor) *minor = kVersions[c][1];
    if (patch) *patch = kVersions[c][2];
    return static_cast<short>(code);
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

bool CoWubSes::GetDBA() const { return server_ && server_->dba(); }

short CoWubSes::IsOptionSupported(short option) {
  try {
    return Connected().OptionSupported(option) ? 1 : 0;
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

short CoWubSes::DetermineStatus(short* status, void*, void*) {
  try {
    short s = 4;
    switch (Connected().Instance().state) {
      case plat::srv::InstanceState::Started: s = 1; break;
      case plat::srv::InstanceState::Mounted: s = 2; break;
      case plat::srv::InstanceState::Open: s = 3; break;
      case plat::srv::InstanceState::Down: s = 4; break;
    }
    if (status) *status = s;
    return 0;
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

short CoWubSes::GetArchiveInfo(int* archiveMode, int* automaticArchival, std::string* destination,
                               unsigned long* oldestSequence, unsigned long* nextSequence,
                               unsigned long* currentSequence) {
  try {
    auto& s = Connected();
    s.Require(plat::srv::InstanceState::Mounted);
    auto i = s.Instance();
    if (archiveMode) *archiveMode = i.archiveLog ? 1 : 0;
    if (automaticArchival) *automaticArchival = i.automaticArchival ? 1 : 0;
    if (destination) *destination = i.archiveDest;
    if (oldestSequence) *oldestSequence = static_cast<unsigned long>(i.oldestLogSequence);
    if (nextSequence) *nextSequence = static_cast<unsigned long>(i.nextLogSequence);
    if (currentSequence) *currentSequence = static_cast<unsigned long>(i.currentLogSequence);
    return 0;
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}

bool CoWubSes::IsDatabaseUp() {
  try {
    return server_ && server_->Instance().state != plat::srv::InstanceState::Down;
  } catch (...) {
    return false;
  }
}

namespace {
template <class F>
int Guarded(F f) {
  try {
    return f();
  } catch (...) {
    plat::sql::RethrowAsSessionError();
  }
}
}  // namespace

int CoWubSes::GetBlockSize() { return Guarded([&] { return Connected().Instance().blockSize; }); }
int CoWubSes::GetUB1Size() { return Guarded([&] { return Connected().Instance().ub1Size; }); }
int CoWubSes::GetUB4Size() { return Guarded([&] { return Connected().Instance().ub4Size; }); }
int CoWubSes::GetSB2Size() { return Guarded([&] { return Connected().Instance().sb2Size; }); }
int CoWubSes::GetAutoCalcFixedOverhead() { return Guarded([&] { return Connected().Instance().fixedOverhead; }); }
int CoWubSes::GetAutoCalcKtBitSize() { return Guarded([&] { return Connected().Instance().ktBitSize; }); }
