#include "plat/console/console.h"

#include <plat/ole.h>
#include <plat/server/database.h>
#include <plat/server/services.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "consoleobjects.h"

#ifndef TAMBER_CONSOLE_AGENT_DIR
#define TAMBER_CONSOLE_AGENT_DIR ""
#endif

namespace plat::console {

namespace fs = std::filesystem;

Logon Logon::Parse(const std::string& text) {
  Logon l;
  size_t slash = text.find('/');
  std::string rest;
  if (slash == std::string::npos) {
    l.user = text;
  } else {
    l.user = text.substr(0, slash);
    rest = text.substr(slash + 1);
  }
  size_t at = (slash == std::string::npos ? l.user : rest).rfind('@');
  if (slash == std::string::npos) {
    if (at != std::string::npos) {
      l.service = l.user.substr(at + 1);
      l.user.resize(at);
    }
  } else if (at != std::string::npos) {
    l.password = rest.substr(0, at);
    l.service = rest.substr(at + 1);
  } else {
    l.password = rest;
  }
  return l;
}

std::string Logon::Masked() const {
  std::string s = user;
  if (!password.empty()) s += "/********";
  if (!service.empty()) s += "@" + service;
  return s;
}

struct Console::LiveJob {
  uint32_t id = 0;
  Submission submission;
  Schedule schedule;
  std::optional<std::time_t> next;
};

namespace {

std::string HostName() {
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

int KindOf(const std::string& jobName) {
  auto starts = [&](const char* p) { return jobName.size() >= 3 && strncasecmp(jobName.c_str(), p, 3) == 0; };
  if (starts("WVK")) return 2;
  if (starts("QVB")) return 0;
  return 1;
}

// The job's passwords never reach the stored output.
std::string MaskSecrets(std::string text, const Submission& s) {
  for (const std::string* pw : {&s.logon.password, s.catalog ? &s.catalog->password : nullptr}) {
    if (!pw || pw->empty()) continue;
    for (size_t at = text.find(*pw); at != std::string::npos; at = text.find(*pw, at + 8))
      text.replace(at, pw->size(), "********");
  }
  return text;
}

bool RunningObject(const std::string& progId, IDispatch** out) {
  std::u16string wide;
  for (char c : progId) wide.push_back(char16_t(static_cast<unsigned char>(c)));
  CLSID id;
  if (FAILED(CLSIDFromProgID(wide.c_str(), &id))) return false;
  IUnknown* unk = nullptr;
  if (FAILED(GetActiveObject(id, nullptr, &unk))) return false;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
  unk->Release();
  return SUCCEEDED(hr);
}

BSTR Packed(const std::string& text) {
  if (text.empty()) return nullptr;
  const size_t len = text.size() + (text.size() & 1);
  return SysAllocStringByteLen(text.c_str(), UINT(len));
}

void PutLong(SAFEARRAY* a, LONG i, LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  SafeArrayPutElement(a, &i, &v);
}

void PutText(SAFEARRAY* a, LONG i, const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = Packed(text);
  SafeArrayPutElement(a, &i, &v);
  VariantClear(&v);
}

void PutWide(SAFEARRAY* a, LONG i, const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = plat::ole::AllocWide(text);
  SafeArrayPutElement(a, &i, &v);
  VariantClear(&v);
}

std::string DateText(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Calls one method with one VARIANT argument; false when it failed.
bool CallWithVariant(IDispatch* disp, const char16_t* method, VARIANT* arg) {
  LPOLESTR names[1] = {const_cast<LPOLESTR>(method)};
  DISPID id = 0;
  if (FAILED(disp->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id))) return false;
  DISPPARAMS params{arg, nullptr, 1, 0};
  EXCEPINFO ex{};
  HRESULT hr = disp->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr, &ex, nullptr);
  plat::ole::ClearExcepInfo(&ex);
  return SUCCEEDED(hr);
}

}  // namespace

Console::Console(ConsoleOptions options) : options_(std::move(options)) {
  clock_ = options_.clock ? options_.clock : &systemClock_;
  if (options_.home.empty()) {
    const char* h = std::getenv("TAMBER_HOME");
    options_.home = h ? h : "";
  }
  home_ = options_.home;
  if (options_.agentSource.empty()) options_.agentSource = TAMBER_CONSOLE_AGENT_DIR;
  store_ = OpenRepositoryJobStore(options_.repositoryService);
  credentials_ = std::make_unique<CredentialStore>(
      plat::srv::Database::Open(plat::srv::ResolveService(options_.repositoryService)),
      options_.keyFile.empty() ? CredentialStore::DefaultKeyFile() : options_.keyFile);
  agent_ = std::make_unique<Agent>(options_.tclsh, options_.agentSource, home_ + "/network/agent/jobs");
  node_ = HostName();
}

Console::~Console() {
  Stop();
  *handle_ = nullptr;
}

void Console::InstallJobLibrary() {
  fs::path dst = fs::path(agent_->jobsDir()) / "tamber" / "rdbms" / "backup";
  std::error_code ec;
  fs::create_directories(dst, ec);
  for (const char* lib : {"common.tcl", "scommon.tcl", "wvk.tcl"}) {
    fs::path src = fs::path(options_.agentSource) / lib;
    if (!fs::exists(dst / lib, ec) && fs::exists(src, ec)) fs::copy_file(src, dst / lib, ec);
  }
}

void Console::Start() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (started_) return;
  AfxOleInit();
  InstallJobLibrary();
  plat::ole::RegisterClass("TamberKybJob", [this]() -> IUnknown* { return MakeJobObject(handle_); });
  auto run = [this](const char* progId, IDispatch* obj) {
    CLSID id = plat::ole::RegisterClass(progId);
    DWORD reg = 0;
    if (SUCCEEDED(RegisterActiveObject(obj, id, ACTIVEOBJECT_STRONG, &reg))) registrations_.push_back(reg);
    obj->Release();
  };
  run("TamberKYBConsole", MakeConsoleObject(handle_));
  run("KYBEventCtrl", MakeEventControl(handle_));
  run("TamberKybDiscoveryCache", MakeDiscoveryCache(handle_));
  run("TamberKybRepositoryCtrl", MakeRepositoryControl(handle_));
  for (const plat::srv::Service& s : plat::srv::ReadServices())
    if (strcasecmp(s.name.c_str(), options_.repositoryService.c_str()) != 0) AddDiscoveredObject(16387, s.name);
  started_ = true;
}

void Console::Stop() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!started_) return;
  for (DWORD reg : registrations_) RevokeActiveObject(reg, nullptr);
  registrations_.clear();
  plat::ole::UnregisterClass("TamberKybJob");
  started_ = false;
}

uint32_t Console::Commit(const Submission& s, std::string* error) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  std::string why;
  auto schedule = Schedule::Parse(s.scheduleText, &why);
  if (!schedule) {
    if (error) *error = why;
    return 0;
  }
  if (s.script.empty()) {
    if (error) *error = "The job has no script.";
    return 0;
  }
  if (s.name.empty()) {
    if (error) *error = "The job has no name.";
    return 0;
  }
  if (s.notifyProgId.empty()) {
    if (error) *error = "The job names no notification object.";
    return 0;
  }
  NewJob nj;
  nj.kind = KindOf(s.name);
  nj.name = s.name;
  nj.owner = s.logon.user;
  nj.target = s.target.empty() ? s.logon.service : s.target;
  nj.node = node_;
  nj.schedule = s.scheduleText;
  auto job = std::make_unique<LiveJob>();
  job->submission = s;
  job->schedule = *schedule;
  job->next = schedule->FirstRun(clock_->Now());
  job->id = store_->CreateJob(nj);
  uint32_t id = job->id;
  live_[id] = std::move(job);
  SetState(*live_[id], status::kSubmitted, nullptr);
  return id;
}

std::optional<std::time_t> Console::NextRun(uint32_t jobId) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  auto it = live_.find(jobId);
  if (it == live_.end()) return std::nullopt;
  return it->second->next;
}

void Console::SetState(LiveJob& job, int st, const std::string* output) {
  store_->AddState(job.id, st, output);
  pending_.push_back({job.submission.notifyProgId, job.id, st, output ? *output : std::string(), job.submission.name});
}

int Console::RunDueJobs() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  int runs = 0;
  for (;;) {
    LiveJob* due = nullptr;
    const std::time_t now = clock_->Now();
    for (auto& [id, job] : live_)
      if (job->next && *job->next <= now && (!due || *job->next < *due->next)) due = job.get();
    if (!due) break;
    RunJob(*due);
    ++runs;
  }
  for (size_t i = 0; i < pending_.size();) {
    if (Deliver(pending_[i]))
      pending_.erase(pending_.begin() + long(i));
    else
      ++i;
  }
  return runs;
}

void Console::RunJob(LiveJob& job) {
  const Submission& s = job.submission;
  IDispatch* target = nullptr;
  if (!RunningObject(s.notifyProgId, &target)) {
    // Nobody would hear of the outcome: the job is not run.
    job.next.reset();
    std::string text = "The notification object \"" + s.notifyProgId + "\" is not registered; the job was not run.";
    store_->AddState(job.id, status::kEndedFailed, &text);
    return;
  }
  target->Release();
  SetState(job, status::kStarted, nullptr);
  AgentJob aj;
  aj.script = s.script;
  aj.inputs = s.inputs;
  aj.home = home_;
  aj.limit = options_.runLimit;
  aj.vars = {{"KYB_USER", s.logon.user}, {"KYB_PASSWORD", s.logon.password}, {"KYB_SERVICE", s.logon.service}};
  if (s.catalog) {
    aj.vars["KYB_RC_USER"] = s.catalog->user;
    aj.vars["KYB_RC_PASSWORD"] = s.catalog->password;
    aj.vars["KYB_RC_SERVICE"] = s.catalog->service;
  }
  AgentResult r = agent_->Run(aj);
  for (auto& [name, value] : aj.vars) std::fill(value.begin(), value.end(), '\0');
  std::string output = MaskSecrets(r.output, s);
  const bool ok = r.Succeeded();
  SetState(job, ok ? status::kRunSucceeded : status::kRunFailed, &output);
  job.next = job.schedule.NextRun(clock_->Now());
  if (job.next)
    SetState(job, status::kRunEndedMore, nullptr);
  else
    SetState(job, ok ? status::kCompleted : status::kEndedFailed, nullptr);
}

bool Console::Deliver(const Pending& p) {
  IDispatch* disp = nullptr;
  if (!RunningObject(p.progId, &disp)) return false;
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 10);
  PutLong(a, 0, LONG(p.jobId));
  PutLong(a, 1, 0);
  PutText(a, 2, DateText(clock_->Now()));
  PutText(a, 3, node_);
  PutLong(a, 4, p.status);
  PutLong(a, 5, 0);
  PutText(a, 6, "");
  PutText(a, 7, p.output);
  PutLong(a, 8, p.status == status::kRunFailed || p.status == status::kEndedFailed ? 1 : 0);
  PutText(a, 9, p.name);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a;
  bool ok = CallWithVariant(disp, u"JobNotification", &v);
  VariantClear(&v);
  disp->Release();
  return ok;
}

int Console::FlushNotifications(const std::string& progId) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  int n = 0;
  for (size_t i = 0; i < pending_.size();) {
    if (strcasecmp(pending_[i].progId.c_str(), progId.c_str()) == 0 && Deliver(pending_[i])) {
      pending_.erase(pending_.begin() + long(i));
      ++n;
    } else {
      ++i;
    }
  }
  return n;
}

size_t Console::PendingNotifications() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return pending_.size();
}

bool Console::NotifyJob(uint32_t jobId, int st, const std::string& output) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  auto it = live_.find(jobId);
  if (it == live_.end()) return false;  // not one of ours
  return Deliver({it->second->submission.notifyProgId, jobId, st, output, it->second->submission.name});
}

bool Console::SendEvent(const std::string& progId, const std::string& node, const std::string& event,
                        const std::string& object, const std::string& date, int severity, const std::string& result) {
  IDispatch* disp = nullptr;
  if (!RunningObject(progId, &disp)) return false;
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 6);
  PutWide(a, 0, node);
  PutWide(a, 1, event);
  PutWide(a, 2, object);
  PutWide(a, 3, date);
  PutLong(a, 4, severity);
  PutWide(a, 5, result);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY;
  v.parray = a;
  bool ok = CallWithVariant(disp, u"EventNotification", &v);
  VariantClear(&v);
  disp->Release();
  return ok;
}

std::vector<std::string> Console::CallJournal() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return journal_;
}

void Console::ClearCallJournal() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  journal_.clear();
}

void Console::Record(std::string call) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  journal_.push_back(std::move(call));
}

void Console::AddDiscoveredObject(short type, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  discovered_.emplace(type, name);
}

std::vector<std::string> Console::DiscoveredObjects(short type) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  std::vector<std::string> out;
  auto [b, e] = discovered_.equal_range(type);
  for (auto it = b; it != e; ++it) out.push_back(it->second);
  return out;
}

std::vector<std::string> Console::RegisteredApplications() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return applications_;
}

void Console::RegisterApplication(const std::string& progId) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (std::find(applications_.begin(), applications_.end(), progId) == applications_.end())
    applications_.push_back(progId);
}

}  // namespace plat::console
