/*
 * Keeps submitted jobs, runs each one when its schedule makes it due, and reports status changes
 * to notification objects found as running OLE objects. Commit and LoadJobs fill live_; the
 * scheduler thread or RunDueJobs claims a due job there and hands it to RunJob, which runs the
 * script through the agent. SetState writes a status to the store and queues it in pending_, and
 * DeliverWaiting sends the queue later. mu_ guards the shared state and is released while the
 * agent works and while queued notifications go out. deliverMu_ is taken before mu_, so code that
 * holds mu_ must not start a delivery. Start registers the objects and loads the jobs; Stop joins
 * the threads and may be followed by another Start.
 */
#include "plat/console/console.h"

#include <plat/ole.h>
#include <plat/server/database.h>
#include <plat/server/services.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "consoleobjects.h"
#include "plat/clienthome.h"

#ifndef TAMBER_CONSOLE_AGENT_DIR
#define TAMBER_CONSOLE_AGENT_DIR ""
#endif
#ifndef TAMBER_CONSOLE_TOOLS_DIR
#define TAMBER_CONSOLE_TOOLS_DIR ""
#endif

namespace plat::console {

namespace fs = std::filesystem;

// Reads "user/password@service". The first slash ends the user and the last '@' after it begins
// the service, so a password may contain both signs: "ann/a@b/c@db" gives user "ann", password
// "a@b/c" and service "db". An '@' before the slash stays in the user name.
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
      // The service is copied out first, because the resize cuts it off the user.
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

// The asterisks are a fixed eight, so the password's length does not show. An empty password
// leaves out the slash too.
std::string Logon::Masked() const {
  std::string s = user;
  if (!password.empty()) s += "/********";
  if (!service.empty()) s += "@" + service;
  return s;
}

// A job held in memory. An empty next means that no further run is planned. ClaimDueJob sets
// running and RunJob clears it, both under mu_. A worker keeps a plain pointer to the job while
// the lock is released, so an entry must not leave live_ while running is set.
struct Console::LiveJob {
  uint32_t id = 0;
  Submission submission;
  Schedule schedule;
  std::optional<std::time_t> next;
  bool running = false;
};

namespace {

std::string HostName() {
  // The buffer starts zeroed and its last byte is withheld from gethostname, so a name that is cut
  // off still ends in a zero.
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

// Only the first three characters count, in either case: "wvk_1" gives 2, "QVB7" gives 0, and
// other names or ones shorter than three characters give 1.
int KindOf(const std::string& jobName) {
  auto starts = [&](const char* p) { return jobName.size() >= 3 && strncasecmp(jobName.c_str(), p, 3) == 0; };
  if (starts("WVK")) return 2;
  if (starts("QVB")) return 0;
  return 1;
}

// The byte forms a secret can take in a job's output: UTF-8 as given, and
// the other encodings a job can write it in.
std::vector<std::string> SecretForms(const std::string& secret) {
  // The secret as given is in the list from the start, so it is masked even where no converter can
  // be opened.
  std::vector<std::string> forms{secret};
  const char* codeset = nl_langinfo(CODESET);
  for (const char* enc : {"ISO-8859-1", "ISO-8859-15", "CP1252", "CP437", "UTF-16LE", "UTF-16BE", "UTF-32LE",
                          "UTF-32BE", codeset}) {
    if (!enc || !*enc) continue;
    iconv_t cd = iconv_open(enc, "UTF-8");
    if (cd == iconv_t(-1)) continue;
    // Four bytes for each input byte cover the widest case, an ASCII character in UTF-32; the 16
    // more leave room for a byte order mark or a closing sequence.
    std::string in = secret, out(secret.size() * 4 + 16, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    // A character the encoding lacks becomes "?", as the job's interpreter writes it.
    bool ok = true;
    while (il > 0 && ok) {
      // iconv moves the pointers and counts even when it fails, so after EILSEQ ip stands at the
      // character it could not convert and everything before it is already in out.
      if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1)) break;
      // Other errors, such as input that ends inside a character, give up this encoding only; the
      // loop goes on with the next one.
      if (errno != EILSEQ || ol == 0) {
        ok = false;
        break;
      }
      const auto lead = static_cast<unsigned char>(*ip);
      // The lead byte tells how long the UTF-8 character is: 0xE2, which begins the euro sign,
      // means three bytes to skip. The limit to il keeps a character that is cut short from
      // running past the end.
      size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      len = std::min(len, il);
      ip += len;
      il -= len;
      *op++ = '?';
      --ol;
    }
    // A call without input writes the closing sequence that an encoding with shift states needs.
    ok = ok && iconv(cd, nullptr, nullptr, &op, &ol) != size_t(-1);
    iconv_close(cd);
    out.resize(out.size() - ol);
    if (ok && !out.empty() && std::find(forms.begin(), forms.end(), out) == forms.end()) forms.push_back(out);
    std::fill(in.begin(), in.end(), '\0');
  }
  return forms;
}

// The job's passwords never reach the stored output, in whatever encoding
// the job wrote them, nor in part where the output was cut.
std::string MaskSecrets(std::string text, const std::vector<std::string>& secrets, std::vector<size_t> cuts) {
  // Cuts that are not two ascending offsets within the text are ignored; then only whole forms are
  // masked. Empty secrets are passed over, since an empty form would match everywhere.
  std::vector<std::string> forms;
  for (const std::string& s : secrets)
    if (!s.empty())
      for (std::string& f : SecretForms(s)) forms.push_back(std::move(f));
  // Longest first: with the secrets "abc" and "abcd", replacing "abc" first would turn "abcd" into
  // "********d" and leave its last letter readable.
  std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // At a cut, a part of a secret may stand alone: the end of the text before
  // it (cuts[0]) and the start of the text after it (cuts[1]).
  if (cuts.size() == 2 && cuts[0] <= cuts[1] && cuts[1] <= text.size()) {
    // The later cut is handled first, because a replacement there leaves the offset cuts[0] valid.
    // For a form "tiger" and text that goes on with "ger" after the cut, k falls from 4 to 3,
    // where the last three letters match, and those are masked. The longest match over all forms
    // wins.
    size_t after = cuts[1], maskFrom = after, maskTo = after;
    for (const std::string& f : forms)
      for (size_t k = std::min(f.size() - 1, text.size() - after); k > 0; --k)
        if (text.compare(after, k, f, f.size() - k, k) == 0) {
          maskTo = std::max(maskTo, after + k);
          break;
        }
    text.replace(maskFrom, maskTo - maskFrom, maskTo > maskFrom ? "********" : "");
    // The mirror case: text that ends in "tig" before the cut matches the first three letters of
    // "tiger". Parts of one character count as well, so a harmless letter beside a cut may be
    // masked.
    size_t before = cuts[0], cutFrom = before;
    for (const std::string& f : forms)
      for (size_t k = std::min(f.size() - 1, before); k > 0; --k)
        if (text.compare(before - k, k, f, 0, k) == 0) {
          cutFrom = std::min(cutFrom, before - k);
          break;
        }
    text.replace(cutFrom, before - cutFrom, cutFrom < before ? "********" : "");
  }
  // The search resumes behind the eight asterisks just written. Resuming at the same place would
  // never end for a secret that is itself made of asterisks.
  for (const std::string& f : forms)
    for (size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + 8)) text.replace(at, f.size(), "********");
  for (std::string& f : forms) std::fill(f.begin(), f.end(), '\0');
  return text;
}

// Goes from the ProgID to its class and from there to the active object. On true the caller owns a
// reference in *out and must release it. The ProgID is widened byte by byte, which fits ASCII
// names.
bool RunningObject(const std::string& progId, IDispatch** out) {
  std::u16string wide;
  for (char c : progId) wide.push_back(char16_t(static_cast<unsigned char>(c)));
  CLSID id;
  if (FAILED(CLSIDFromProgID(wide.c_str(), &id))) return false;
  IUnknown* unk = nullptr;
  if (FAILED(GetActiveObject(id, nullptr, &unk))) return false;
  HRESULT hr = unk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
  // Released whether or not the query worked, since a successful query gave *out a reference of
  // its own.
  unk->Release();
  return SUCCEEDED(hr);
}

// Puts the bytes into a BSTR unconverted, two to each wide character. An odd length is rounded up
// and takes in the string's closing zero: "abc" becomes the four bytes a, b, c, 0. Empty text
// gives a null BSTR, which by OLE convention is an empty string.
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
  // SafeArrayPutElement stored a copy, so the local string must still be freed here.
  VariantClear(&v);
}

// Uses AllocWide where PutText packs bytes. Events are sent in this form and job notifications in
// the packed one, so swapping the two helpers changes what a receiver reads.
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
  // Deliveries can run on several threads, so the form of localtime without a shared buffer is
  // used.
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
  // One positional argument and no named ones.
  DISPPARAMS params{arg, nullptr, 1, 0};
  EXCEPINFO ex{};
  HRESULT hr = disp->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr, &ex, nullptr);
  // A failing Invoke may leave strings in ex that belong to the caller.
  plat::ole::ClearExcepInfo(&ex);
  return SUCCEEDED(hr);
}

// A job's logons as one sealed text: records "length:bytes", the catalog's
// after the target's when there is one.
std::string JoinLogons(const Submission& s) {
  std::string out;
  auto put = [&](const std::string& v) { out.append(std::to_string(v.size())).append(":").append(v); };
  for (const Logon* l : {&s.logon, s.catalog ? &*s.catalog : nullptr}) {
    if (!l) continue;
    put(l->user);
    put(l->password);
    put(l->service);
  }
  return out;
}

// Takes three parts, or six with a catalog. Every refusal comes before the first assignment, so on
// false *s is unchanged.
bool SplitLogons(const std::string& text, Submission* s) {
  std::vector<std::string> parts;
  for (size_t at = 0; at < text.size();) {
    size_t colon = text.find(':', at);
    if (colon == std::string::npos) return false;
    size_t len = 0;
    try {
      len = std::stoul(text.substr(at, colon - at));
    } catch (const std::exception&) {
      return false;
    }
    // Compared with what is left rather than added to the position, so a huge length cannot
    // overflow: "9:ann" has three bytes left and is refused.
    if (len > text.size() - colon - 1) return false;
    parts.push_back(text.substr(colon + 1, len));
    at = colon + 1 + len;
  }
  if (parts.size() != 3 && parts.size() != 6) return false;
  s->logon = {parts[0], parts[1], parts[2]};
  if (parts.size() == 6) s->catalog = Logon{parts[3], parts[4], parts[5]};
  for (std::string& p : parts) std::fill(p.begin(), p.end(), '\0');
  return true;
}

// Threads that used the repository give back their connection when they end.
void CloseRepositoryConnection(const std::string& service) {
  try {
    // Errors stop here, because an exception that leaves a thread's function ends the process.
    plat::srv::Database::Open(plat::srv::ResolveService(service))->CloseThreadConnection();
  } catch (const std::exception&) {
  }
}

}  // namespace

Console::Console(ConsoleOptions options) : options_(std::move(options)) {
  // Only a pointer is kept, so a clock given in the options must outlive the console.
  clock_ = options_.clock ? options_.clock : &systemClock_;
  if (options_.home.empty()) options_.home = plat::ClientHome();
  home_ = options_.home;
  if (options_.repositoryLogon && options_.repositoryLogon->service.empty())
    options_.repositoryLogon->service = options_.repositoryService;
  if (options_.agentSource.empty()) options_.agentSource = TAMBER_CONSOLE_AGENT_DIR;
  if (options_.toolsSource.empty()) options_.toolsSource = TAMBER_CONSOLE_TOOLS_DIR;
  store_ = OpenRepositoryJobStore(options_.repositoryService);
  credentials_ = std::make_unique<CredentialStore>(
      plat::srv::Database::Open(plat::srv::ResolveService(options_.repositoryService)),
      options_.keyFile.empty() ? CredentialStore::DefaultKeyFile() : options_.keyFile);
  // Without a client home (a user without a home folder) nothing is made: not
  // below the working folder, nor at the file system's root.
  agent_ = std::make_unique<Agent>(options_.tclsh, options_.agentSource,
                                   home_.empty() ? std::string() : home_ + "/network/agent/jobs");
  node_ = HostName();
}

Console::~Console() {
  // The threads use this object, so they are joined first. Then the shared handle is set to null,
  // and a posted delivery that runs later finds no console and does nothing.
  Stop();
  *handle_ = nullptr;
}

// A library file already in place is kept whatever its age, unlike the tools. Errors go into ec
// and do not stop Start.
void Console::InstallJobLibrary() {
  if (agent_->jobsDir().empty()) return;
  fs::path dst = fs::path(agent_->jobsDir()) / "tamber" / "rdbms" / "backup";
  std::error_code ec;
  fs::create_directories(dst, ec);
  for (const char* lib : {"common.tcl", "scommon.tcl", "wvk.tcl", "backupts.tcl"}) {
    fs::path src = fs::path(options_.agentSource) / lib;
    if (!fs::exists(dst / lib, ec) && fs::exists(src, ec)) fs::copy_file(src, dst / lib, ec);
  }
}

// The tools the agent's jobs start, in <home>/bin: each one missing there, or
// an earlier copy of the installation's (older than it), is copied anew under
// a temporary name and then renamed, so a job never finds half a tool. One
// that cannot be installed is left as it is: the job that needs it fails
// saying so.
void Console::InstallTools() {
  if (options_.toolsSource.empty() || home_.empty()) return;
  const fs::path bin = fs::path(home_) / "bin";
  std::error_code ec;
  fs::create_directories(bin, ec);
  for (const char* tool : {"plov", "plov80", "wvk", "backupts"}) {
    const fs::path src = fs::path(options_.toolsSource) / tool, dst = bin / tool;
    if (!fs::is_regular_file(src, ec)) continue;
    const auto built = fs::last_write_time(src, ec);
    if (ec) continue;
    if (fs::exists(dst, ec)) {
      const auto there = fs::last_write_time(dst, ec);
      if (ec || there >= built) continue;
    }
    // The temporary file is in the same folder, so the rename stays within one file system and
    // replaces the tool in one step. The process id keeps two consoles from writing to the same
    // file.
    fs::path tmp = bin / ("." + std::string(tool) + ".installing." + std::to_string(getpid()));
    fs::remove(tmp, ec);
    if (!fs::copy_file(src, tmp, fs::copy_options::overwrite_existing, ec)) {
      fs::remove(tmp, ec);
      continue;
    }
    // The copy takes the source's time. With the time of copying, a tool copied on Friday would
    // look newer than a replacement built on Wednesday, and that replacement would be skipped.
    fs::last_write_time(tmp, built, ec);
    fs::rename(tmp, dst, ec);
    if (ec) fs::remove(tmp, ec);
  }
}

void Console::Start() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (started_) return;
  AfxOleInit();
  InstallJobLibrary();
  InstallTools();
  plat::ole::RegisterClass("TamberKybJob", [this]() -> IUnknown* { return MakeJobObject(handle_); });
  // A strong registration holds its own reference to the object, so the one from its creation is
  // given up here, also when registering failed.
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
  // The repository's own service is left out of the discovered names, whatever its case.
  for (const plat::srv::Service& s : plat::srv::ReadServices())
    if (strcasecmp(s.name.c_str(), options_.repositoryService.c_str()) != 0) AddDiscoveredObject(16387, s.name);
  LoadJobs();
  started_ = true;
  // Without runJobs no thread is made; the caller then runs jobs with RunDueJobs or starts the
  // thread later with RunJobsOnItsThread.
  if (options_.runJobs) scheduler_ = std::thread([this] { SchedulerLoop(); });
}

void Console::RunJobsOnItsThread() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // Does nothing before Start or when a scheduler exists, since assigning over a joinable thread
  // would end the process.
  if (!started_ || scheduler_.joinable()) return;
  scheduler_ = std::thread([this] { SchedulerLoop(); });
}

// Takes up the jobs the store holds as unfinished. One that cannot be restored is closed there as
// failed and the rest are still loaded.
void Console::LoadJobs() {
  const std::time_t now = clock_->Now();
  for (UnfinishedJob& u : store_->UnfinishedJobs()) {
    // Stop leaves live_ filled, so a second Start meets jobs it already has.
    if (live_.count(u.id)) continue;
    // Goes to the store alone: the job is not in live_, and no notification is queued for it.
    auto fail = [&](const std::string& text) { store_->AddState(u.id, status::kEndedFailed, &text, now); };
    if (!u.details) {
      fail("The console has no record of how to run this job; it was not run.");
      continue;
    }
    std::string why;
    auto schedule = Schedule::Parse(u.schedule, &why);
    if (!schedule) {
      fail(why);
      continue;
    }
    auto job = std::make_unique<LiveJob>();
    job->id = u.id;
    job->schedule = *schedule;
    // The stored time is taken as it is, so a run that fell due while no console was up is due at
    // once.
    job->next = u.details->next;
    Submission& s = job->submission;
    s.name = u.name;
    s.target = u.target;
    s.script = u.details->script;
    s.inputs = u.details->inputs;
    s.notifyProgId = u.details->notifyProgId;
    s.targetType = u.details->targetType;
    s.scheduleText = u.schedule;
    try {
      std::string logons = credentials_->Unseal(u.details->sealedLogons);
      const bool ok = SplitLogons(logons, &s);
      std::fill(logons.begin(), logons.end(), '\0');
      if (!ok) throw std::runtime_error("the stored logons are damaged");
    } catch (const std::exception& e) {
      fail(std::string("The job's logons cannot be read (") + e.what() + "); it was not run.");
      continue;
    }
    // The reference is to the job itself, which stays where it is when its unique_ptr moves into
    // the map.
    LiveJob& j = *job;
    live_[u.id] = std::move(job);
    if (u.lastStatus == status::kStarted) {
      // Its console ended during the run: what the run did is not known.
      const std::string text = "The console ended during the run; the run's outcome is not known.";
      SetState(j, status::kRunFailed, &text);
      // ClaimRun stored the following run before this one began, so a repeating job goes on from
      // there, while one with no further run ends as failed.
      SetState(j, j.next ? status::kRunEndedMore : status::kEndedFailed, nullptr);
    }
  }
}

void Console::Stop() {
  std::unique_lock<std::recursive_mutex> lock(mu_);
  if (!started_) return;
  for (DWORD reg : registrations_) RevokeActiveObject(reg, nullptr);
  registrations_.clear();
  plat::ole::UnregisterClass("TamberKybJob");
  started_ = false;
  stopping_ = true;
  // Each running AgentJob points to this flag, which asks the agent to give up its run.
  cancel_ = true;
  wake_.notify_all();
  // The threads need mu_ to finish, so they are moved out and joined with the lock released;
  // joining under it would deadlock. The scheduler goes first, because it is what adds workers.
  std::thread scheduler = std::move(scheduler_);
  lock.unlock();
  if (scheduler.joinable()) scheduler.join();
  lock.lock();
  std::map<uint32_t, std::thread> workers = std::move(workers_);
  workers_.clear();
  lock.unlock();
  for (auto& [id, t] : workers) t.join();
  lock.lock();
  finished_.clear();
  // Both flags are reset only after the joins, so that a later Start finds them clear.
  stopping_ = false;
  cancel_ = false;
}

// Returns the new job's id, or 0 with the reason in *error when the submission is refused.
// Refusals come before anything is stored; errors from the store or from sealing leave as
// exceptions.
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
  // Without a target the job is filed under its logon's service, and the same value goes into the
  // live submission for the credential lookup in RunJob.
  nj.target = s.target.empty() ? s.logon.service : s.target;
  nj.node = node_;
  nj.schedule = s.scheduleText;
  auto job = std::make_unique<LiveJob>();
  job->submission = s;
  job->submission.target = nj.target;
  job->schedule = *schedule;
  job->next = schedule->FirstRun(clock_->Now());
  JobDetails d;
  d.script = s.script;
  d.notifyProgId = s.notifyProgId;
  d.inputs = s.inputs;
  d.targetType = s.targetType;
  std::string logons = JoinLogons(s);
  // Sealed before CreateJob, so a failure here leaves no job behind in the store.
  d.sealedLogons = credentials_->Seal(logons);
  std::fill(logons.begin(), logons.end(), '\0');
  d.next = job->next;
  job->id = store_->CreateJob(nj);
  store_->SetDetails(job->id, d);
  uint32_t id = job->id;
  live_[id] = std::move(job);
  SetState(*live_[id], status::kSubmitted, nullptr);
  // Lets the scheduler look at the new job now instead of at its next tick.
  wake_.notify_all();
  return id;
}

// An unknown job and one with no further run both give an empty result.
std::optional<std::time_t> Console::NextRun(uint32_t jobId) const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  auto it = live_.find(jobId);
  if (it == live_.end()) return std::nullopt;
  return it->second->next;
}

// The caller holds mu_. The store and the notification get the same time, and nothing is sent from
// here, because a receiver may call back into the console.
void Console::SetState(LiveJob& job, int st, const std::string* output) {
  const std::time_t when = clock_->Now();
  store_->AddState(job.id, st, output, when);
  pending_.push_back(
      {job.submission.notifyProgId, job.id, st, output ? *output : std::string(), job.submission.name, when});
}

void Console::SetNext(LiveJob& job, std::optional<std::time_t> next) {
  job.next = next;
  store_->SetNextRun(job.id, next);
}

// Picks the job that has been due longest. The caller holds mu_, so two threads cannot claim the
// same job, and must then call RunJob, which clears the mark.
Console::LiveJob* Console::ClaimDueJob() {
  LiveJob* due = nullptr;
  const std::time_t now = clock_->Now();
  for (auto& [id, job] : live_)
    if (!job->running && job->next && *job->next <= now && (!due || *job->next < *due->next)) due = job.get();
  if (due) due->running = true;
  return due;
}

// Runs the due jobs one after another on the caller's thread until none is left, then delivers
// what they queued. A run that another console had claimed is not counted.
int Console::RunDueJobs() {
  int runs = 0;
  for (;;) {
    LiveJob* due = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(mu_);
      due = ClaimDueJob();
    }
    if (!due) break;
    if (RunJob(*due)) ++runs;
  }
  DeliverWaiting(nullptr);
  return runs;
}

void Console::SchedulerLoop() {
  std::unique_lock<std::recursive_mutex> lock(mu_);
  while (!stopping_) {
    // A worker adds its id under mu_ as its last step, so joining it here with the lock held does
    // not wait for that lock.
    for (uint32_t id : finished_) {
      auto it = workers_.find(id);
      if (it == workers_.end()) continue;
      it->second.join();  // it has done its work and only returns
      workers_.erase(it);
    }
    finished_.clear();
    while (LiveJob* due = ClaimDueJob()) {
      const uint32_t id = due->id;
      workers_[id] = std::thread([this, due, id] {
        RunJob(*due);
        CloseRepositoryConnection(options_.repositoryService);
        std::lock_guard<std::recursive_mutex> l(mu_);
        finished_.push_back(id);
        wake_.notify_all();
      });
    }
    // At most one delivery is posted at a time; the flag stands until that one begins.
    if (!pending_.empty() && !deliveryPosted_) {
      if (options_.post) {
        deliveryPosted_ = true;
        // The posted call holds the shared handle and not this, because it may run after the
        // console is gone.
        std::shared_ptr<Console*> handle = handle_;
        options_.post([handle] {
          if (Console* c = *handle) {
            {
              std::lock_guard<std::recursive_mutex> l(c->mu_);
              // Cleared before the delivery, so a status queued during it gets a post of its own.
              c->deliveryPosted_ = false;
            }
            c->DeliverWaiting(nullptr);
          }
        });
      } else {
        lock.unlock();
        DeliverWaiting(nullptr);
        lock.lock();
      }
    }
    // Stop may have set this while the lock was released. Its wake-up is then already past, and
    // the wait would last a whole tick.
    if (stopping_) break;
    // Woken by Commit, a finished run or Stop; otherwise the tick makes the loop read the clock
    // again and retry undelivered notifications.
    wake_.wait_for(lock, options_.tick);
  }
  lock.unlock();
  CloseRepositoryConnection(options_.repositoryService);
}

// Expects a job marked by ClaimDueJob, with next set. Returns false only when another console took
// the run; a run refused for lack of a notification object or client home counts as dealt with and
// gives true.
bool Console::RunJob(LiveJob& job) {
  std::unique_lock<std::recursive_mutex> lock(mu_);
  const Submission& s = job.submission;
  auto finish = [&] { job.running = false; };
  // The run is claimed in the repository first: another console on it may
  // have claimed it already, and then this one takes up the next run it
  // stored. The next run is stored at once, so that should this console end
  // during the run, the next start goes on from there.
  std::optional<std::time_t> stored;
  if (!store_->ClaimRun(job.id, *job.next, job.schedule.NextRun(clock_->Now()), &stored)) {
    job.next = stored;
    finish();
    return false;
  }
  IDispatch* target = nullptr;
  if (!RunningObject(s.notifyProgId, &target)) {
    // Nobody would hear of the outcome: the job is not run.
    std::string text = "The notification object \"" + s.notifyProgId + "\" is not registered; the job was not run.";
    SetNext(job, std::nullopt);
    store_->AddState(job.id, status::kEndedFailed, &text, clock_->Now());
    finish();
    return true;
  }
  // Only its presence was asked for; Deliver looks the object up again.
  target->Release();
  if (home_.empty()) {
    std::string text = "The console has no client home (TAMBER_HOME is not set and the user has no home folder); "
                       "the job was not run.";
    SetNext(job, std::nullopt);
    SetState(job, status::kEndedFailed, &text);
    finish();
    return true;
  }
  SetState(job, status::kStarted, nullptr);
  AgentJob aj;
  aj.script = s.script;
  aj.inputs = s.inputs;
  aj.home = home_;
  aj.limit = options_.runLimit;
  aj.outputLimit = options_.outputLimit;
  aj.cancel = &cancel_;
  // A copy, so preferred credentials found below do not enter the stored submission and are looked
  // up afresh for each run.
  Logon logon = s.logon;
  std::string credentialError;
  if (logon.user.empty() && logon.password.empty()) {
    // No logon of its own: the target's preferred credentials.
    try {
      if (auto c = credentials_->Get(s.targetType, s.target)) {
        logon.user = c->user;
        logon.password = c->password;
        std::fill(c->password.begin(), c->password.end(), '\0');
        if (logon.service.empty()) logon.service = s.target;
      }
    } catch (const std::exception& e) {
      credentialError = std::string("The preferred credentials of \"") + s.target + "\" cannot be used: " + e.what();
    }
  }
  aj.vars = {{"KYB_USER", logon.user}, {"KYB_PASSWORD", logon.password}, {"KYB_SERVICE", logon.service}};
  std::fill(logon.password.begin(), logon.password.end(), '\0');
  if (s.catalog) {
    aj.vars["KYB_RC_USER"] = s.catalog->user;
    aj.vars["KYB_RC_PASSWORD"] = s.catalog->password;
    aj.vars["KYB_RC_SERVICE"] = s.catalog->service;
  }
  // The run may be long, so other jobs and callers get the lock meanwhile. The running mark keeps
  // this job from being claimed again.
  lock.unlock();
  AgentResult r;
  if (credentialError.empty()) {
    r = agent_->Run(aj);
  } else {
    r.output = credentialError;
  }
  // The order matters: the passwords are copied from the variables, the output is masked with
  // them, and only then are the copies, the variables and the raw output overwritten.
  std::vector<std::string> secrets;
  for (const char* v : {"KYB_PASSWORD", "KYB_RC_PASSWORD"})
    if (auto it = aj.vars.find(v); it != aj.vars.end()) secrets.push_back(it->second);
  std::string output = MaskSecrets(r.output, secrets, r.cuts);
  for (std::string& p : secrets) std::fill(p.begin(), p.end(), '\0');
  for (auto& [name, value] : aj.vars) std::fill(value.begin(), value.end(), '\0');
  std::fill(r.output.begin(), r.output.end(), '\0');
  lock.lock();
  const bool ok = r.Succeeded();
  SetState(job, ok ? status::kRunSucceeded : status::kRunFailed, &output);
  // Worked out again from the end of the run, in place of the time stored when it was claimed.
  SetNext(job, job.schedule.NextRun(clock_->Now()));
  // A run yields two statuses: its outcome with the output, then where the job stands. A job with
  // runs left stays open even after a failure; for the last run, its outcome decides how the job
  // ends.
  if (job.next)
    SetState(job, status::kRunEndedMore, nullptr);
  else
    SetState(job, ok ? status::kCompleted : status::kEndedFailed, nullptr);
  finish();
  wake_.notify_all();
  return true;
}

// Sends one status as an array of ten values whose positions the receiver relies on. False means
// that the object is not running or the call failed; DeliverWaiting then keeps the entry.
bool Console::Deliver(const Pending& p) {
  IDispatch* disp = nullptr;
  if (!RunningObject(p.progId, &disp)) return false;
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 10);
  PutLong(a, 0, LONG(p.jobId));
  PutLong(a, 1, 0);
  PutText(a, 2, DateText(p.when));
  PutText(a, 3, node_);
  PutLong(a, 4, p.status);
  PutLong(a, 5, 0);
  PutText(a, 6, "");
  PutText(a, 7, p.output);
  // Tells failure apart from the rest: 1 for a failed run or a job that ended failed, otherwise 0.
  PutLong(a, 8, p.status == status::kRunFailed || p.status == status::kEndedFailed ? 1 : 0);
  PutText(a, 9, p.name);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a;
  bool ok = CallWithVariant(disp, u"JobNotification", &v);
  // Frees the array and its elements, which v has owned since parray was set.
  VariantClear(&v);
  disp->Release();
  return ok;
}

// Delivers the waiting notifications (of one object, or all) in order,
// without the console's lock: a notification object may call the console.
int Console::DeliverWaiting(const std::string* progId) {
  // Keeps two threads from sending out of order. It is recursive because a receiver may call
  // FlushNotifications on this same thread from inside a delivery.
  std::lock_guard<std::recursive_mutex> order(deliverMu_);
  std::vector<Pending> batch;
  {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    batch.swap(pending_);
  }
  std::vector<Pending> kept;
  int n = 0;
  for (Pending& p : batch) {
    if ((!progId || strcasecmp(p.progId.c_str(), progId->c_str()) == 0) && Deliver(p))
      ++n;
    else
      kept.push_back(std::move(p));
  }
  std::lock_guard<std::recursive_mutex> lock(mu_);
  // Entries not sent go ahead of those queued meanwhile: if 2 of the batch 1, 2 fails and 3
  // arrives during delivery, the queue becomes 2, 3.
  for (Pending& p : pending_) kept.push_back(std::move(p));
  pending_.swap(kept);
  return n;
}

int Console::FlushNotifications(const std::string& progId) { return DeliverWaiting(&progId); }

size_t Console::PendingNotifications() const {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  return pending_.size();
}

// Sends at once, past both the queue and the store, so a failed call is not tried again. The data
// is copied under mu_ and sent without it.
bool Console::NotifyJob(uint32_t jobId, int st, const std::string& output) {
  Pending p;
  {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    auto it = live_.find(jobId);
    if (it == live_.end()) return false;  // not one of ours
    p = {it->second->submission.notifyProgId, jobId, st, output, it->second->submission.name, clock_->Now()};
  }
  return Deliver(p);
}

// Sent directly on the caller's thread and not queued; on false the event is dropped unless the
// caller sends it again.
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
  // A copy, so the caller can read it while other threads record calls.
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
  // A type with no entries gives an empty range and so an empty list.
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
  // A repeated ProgID is ignored. The comparison is exact, so names that differ in case count as
  // two.
  if (std::find(applications_.begin(), applications_.end(), progId) == applications_.end())
    applications_.push_back(progId);
}

}  // namespace plat::console
