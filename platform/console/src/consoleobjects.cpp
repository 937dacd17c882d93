// The automation objects of the console. Every method answers a BOOL; a
// FALSE answer leaves its reason for "GetErrorInfo" (text, cause, no data).
#include "consoleobjects.h"

#include <plat/ole.h>
#include <strings.h>

#include <optional>
#include <string>
#include <vector>

#include "plat/console/console.h"

namespace plat::console {
namespace {

using plat::ole::DispArgs;

// Causes of failed calls.
constexpr LONG kBadArgument = 1;
constexpr LONG kBadState = 2;
constexpr LONG kNotFound = 3;
constexpr LONG kFailed = 4;

class ConsoleObject : public plat::ole::DispatchObject {
 public:
  explicit ConsoleObject(std::shared_ptr<Console*> c) : handle_(std::move(c)) {
    AddMethod("GetErrorInfo", [this](DispArgs&, VARIANT* result, EXCEPINFO*) {
      if (!result) return S_OK;
      VariantInit(result);
      if (errorCause_ == 0) return S_OK;
      SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 3);
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_BSTR;
      v.bstrVal = plat::ole::AllocWide(errorText_);
      LONG i = 0;
      SafeArrayPutElement(a, &i, &v);
      VariantClear(&v);
      v.vt = VT_I4;
      v.lVal = errorCause_;
      i = 1;
      SafeArrayPutElement(a, &i, &v);
      result->vt = VT_ARRAY | VT_VARIANT;
      result->parray = a;
      return S_OK;
    });
  }

 protected:
  // A method with a BOOL answer: fn returns true, or false after Fail.
  void Add(const char* name, std::function<bool(DispArgs&)> fn) {
    AddMethod(name, [this, fn](DispArgs& a, VARIANT* result, EXCEPINFO*) {
      errorCause_ = 0;
      errorText_.clear();
      bool ok = false;
      console_ = *handle_;
      try {
        ok = console_ ? fn(a) : Fail(kBadState, "The console has stopped.");
      } catch (const std::exception& e) {
        ok = Fail(kFailed, e.what());
      }
      plat::ole::SetBoolResult(result, ok);
      return S_OK;
    });
  }
  bool Fail(LONG cause, std::string text) {
    errorCause_ = cause;
    errorText_ = std::move(text);
    return false;
  }
  // An argument the caller got wrong.
  bool BadArg(DispArgs& a, const char* method) {
    return Fail(kBadArgument, std::string(method) + ": argument " + std::to_string(a.FailedArg() + 1) +
                                  " is missing or of the wrong type.");
  }
  Console* console_ = nullptr;  // the live console during a call

 private:
  std::shared_ptr<Console*> handle_;
  LONG errorCause_ = 0;
  std::string errorText_;
};

// The texts of a string array (VT_ARRAY | VT_BSTR) in element order; the
// terminating zero the callers count in is dropped. nullopt for another shape.
std::optional<std::vector<std::string>> Strings(const VARIANT* v, UINT dims) {
  if (!v || v->vt != (VT_ARRAY | VT_BSTR) || !v->parray || SafeArrayGetDim(v->parray) != dims) return std::nullopt;
  std::vector<std::string> out;
  size_t n = plat::ole::TotalElements(v->parray);
  BSTR* data = nullptr;
  if (FAILED(SafeArrayAccessData(v->parray, reinterpret_cast<void**>(&data)))) return std::nullopt;
  for (size_t i = 0; i < n; ++i) out.push_back(plat::ole::ToUtf8(data[i]));
  SafeArrayUnaccessData(v->parray);
  return out;
}

class JobObject : public ConsoleObject {
 public:
  explicit JobObject(std::shared_ptr<Console*> c) : ConsoleObject(std::move(c)) {
    Add("Initialize", [this](DispArgs& a) {
      LONG ctx = 0;
      BOOL b1 = FALSE, b2 = FALSE;
      if (FAILED(a.GetLong(0, &ctx)) || FAILED(a.GetBool(1, &b1)) || FAILED(a.GetBool(2, &b2)))
        return BadArg(a, "Initialize");
      console_->Record("Initialize(" + std::to_string(ctx) + ", " + (b1 ? "TRUE" : "FALSE") + ", " +
                       (b2 ? "TRUE" : "FALSE") + ")");
      initialized_ = true;
      return true;
    });
    Add("SetDestinations", [this](DispArgs& a) {
      SHORT type = 0;
      const VARIANT* v = nullptr;
      if (FAILED(a.GetShort(0, &type)) || FAILED(a.GetVariant(1, &v))) return BadArg(a, "SetDestinations");
      auto names = Strings(v, 2);
      if (!names || plat::ole::ElementCount(v->parray, 1) != 2 || names->size() < 2)
        return Fail(kBadArgument, "SetDestinations: the destinations are not a 2 by n array of strings.");
      spec_.target = (*names)[0];
      spec_.targetType = type;
      spec_.logon = Logon::Parse((*names)[1]);
      for (std::string& s : *names) std::fill(s.begin(), s.end(), '\0');
      console_->Record("SetDestinations(" + std::to_string(type) + ", " + spec_.target + ", " + spec_.logon.Masked() +
                       ")");
      return true;
    });
    Add("SetScript", [this](DispArgs& a) {
      std::string file;
      const VARIANT* v = nullptr;
      if (FAILED(a.GetString(0, &file)) || FAILED(a.GetVariant(1, &v))) return BadArg(a, "SetScript");
      auto inputs = Strings(v, 1);
      if (!inputs) return Fail(kBadArgument, "SetScript: the input files are not a list of strings.");
      if (file.empty()) return Fail(kBadArgument, "SetScript: the script file name is empty.");
      spec_.script = file;
      spec_.inputs.clear();
      std::string shown;
      for (const std::string& f : *inputs) {
        if (f.empty()) continue;
        spec_.inputs.push_back(f);
        shown += (shown.empty() ? "" : ", ") + f;
      }
      console_->Record("SetScript(" + file + ", [" + shown + "])");
      return true;
    });
    Add("SetJobName", [this](DispArgs& a) {
      std::string name;
      if (FAILED(a.GetString(0, &name))) return BadArg(a, "SetJobName");
      console_->Record("SetJobName(" + name + ")");
      if (name.empty()) return Fail(kBadArgument, "SetJobName: the job name is empty.");
      spec_.name = name;
      return true;
    });
    Add("SetSchedule", [this](DispArgs& a) {
      std::string text, why;
      if (FAILED(a.GetString(0, &text))) return BadArg(a, "SetSchedule");
      console_->Record("SetSchedule(" + text + ")");
      if (!Schedule::Parse(text, &why)) return Fail(kBadArgument, why);
      spec_.scheduleText = text;
      return true;
    });
    Add("SetNotificationObjectProgID", [this](DispArgs& a) {
      std::string progId;
      if (FAILED(a.GetString(0, &progId))) return BadArg(a, "SetNotificationObjectProgID");
      console_->Record("SetNotificationObjectProgID(" + progId + ")");
      if (progId.empty()) return Fail(kBadArgument, "SetNotificationObjectProgID: the name is empty.");
      spec_.notifyProgId = progId;
      return true;
    });
    Add("SetCatalogLogon", [this](DispArgs& a) {
      std::string text;
      if (FAILED(a.GetString(0, &text))) return BadArg(a, "SetCatalogLogon");
      spec_.catalog = Logon::Parse(text);
      std::fill(text.begin(), text.end(), '\0');
      console_->Record("SetCatalogLogon(" + spec_.catalog->Masked() + ")");
      return true;
    });
    Add("Commit", [this](DispArgs& a) {
      LONG dummy = 0;
      if (FAILED(a.GetLong(0, &dummy))) return BadArg(a, "Commit");
      if (committed_) return Fail(kBadState, "Commit: the job was committed already.");
      if (spec_.scheduleText.empty()) spec_.scheduleText = "/R=I";
      std::string why;
      uint32_t id = console_->Commit(spec_, &why);
      console_->Record("Commit(" + std::to_string(id) + ")");
      if (id == 0) return Fail(kBadState, "Commit: " + why);
      committed_ = true;
      a.SetLong(0, LONG(id));
      return true;
    });
  }

 private:
  ~JobObject() override {
    std::fill(spec_.logon.password.begin(), spec_.logon.password.end(), '\0');
    if (spec_.catalog) std::fill(spec_.catalog->password.begin(), spec_.catalog->password.end(), '\0');
  }
  Submission spec_;
  bool initialized_ = false, committed_ = false;
};

class ConsoleApp : public ConsoleObject {
 public:
  explicit ConsoleApp(std::shared_ptr<Console*> c) : ConsoleObject(std::move(c)) {
    Add("RegisterApplication", [this](DispArgs& a) {
      std::string progId;
      if (FAILED(a.GetString(0, &progId))) return BadArg(a, "RegisterApplication");
      console_->Record("RegisterApplication(" + progId + ")");
      if (progId.empty()) return Fail(kBadArgument, "RegisterApplication: the name is empty.");
      console_->RegisterApplication(progId);
      return true;
    });
  }
};

class EventControl : public ConsoleObject {
 public:
  explicit EventControl(std::shared_ptr<Console*> c) : ConsoleObject(std::move(c)) {
    Add("FlushNotificationQueue", [this](DispArgs& a) {
      std::string progId;
      LONG count = 0;
      if (FAILED(a.GetString(0, &progId)) || FAILED(a.GetLong(1, &count))) return BadArg(a, "FlushNotificationQueue");
      console_->Record("FlushNotificationQueue(" + progId + ")");
      int n = console_->FlushNotifications(progId);
      a.SetLong(1, n);
      return true;
    });
  }
};

class DiscoveryCache : public ConsoleObject {
 public:
  explicit DiscoveryCache(std::shared_ptr<Console*> c) : ConsoleObject(std::move(c)) {
    Add("GetObjectList", [this](DispArgs& a) {
      SHORT type = 0;
      std::string filter;
      BOOL flat = FALSE, other = FALSE;
      if (FAILED(a.GetShort(0, &type)) || FAILED(a.GetString(1, &filter)) || FAILED(a.GetBool(2, &flat)) ||
          FAILED(a.GetBool(3, &other)) || a.Raw(4) == nullptr)
        return BadArg(a, "GetObjectList");
      console_->Record("GetObjectList(" + std::to_string(type) + ", " + filter + ", " + (flat ? "TRUE" : "FALSE") +
                       ", " + (other ? "TRUE" : "FALSE") + ")");
      std::vector<std::string> names;
      for (const std::string& n : console_->DiscoveredObjects(type))
        if (filter.empty() || strcasecmp(filter.c_str(), n.c_str()) == 0) names.push_back(n);
      VARIANT out;
      VariantInit(&out);
      if (!names.empty()) {
        SAFEARRAY* arr = nullptr;
        if (flat) {
          arr = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(names.size()));
        } else {
          SAFEARRAYBOUND b[2] = {{1, 0}, {ULONG(names.size()), 0}};
          arr = SafeArrayCreate(VT_VARIANT, 2, b);
        }
        for (LONG row = 0; row < LONG(names.size()); ++row) {
          VARIANT v;
          VariantInit(&v);
          v.vt = VT_BSTR;
          v.bstrVal = plat::ole::AllocWide(names[size_t(row)]);
          LONG idx2[2] = {0, row};
          SafeArrayPutElement(arr, flat ? &row : idx2, &v);
          VariantClear(&v);
        }
        out.vt = VT_ARRAY | VT_VARIANT;
        out.parray = arr;
      }
      HRESULT hr = a.SetVariant(4, &out);
      VariantClear(&out);
      if (FAILED(hr)) return Fail(kBadArgument, "GetObjectList: argument 5 must be a VARIANT by reference.");
      return true;
    });
  }
};

class RepositoryControl : public ConsoleObject {
 public:
  explicit RepositoryControl(std::shared_ptr<Console*> c) : ConsoleObject(std::move(c)) {
    Add("GetPreferredCredentials", [this](DispArgs& a) {
      SHORT type = 0;
      std::string name;
      if (FAILED(a.GetShort(0, &type)) || FAILED(a.GetString(1, &name))) return BadArg(a, "GetPreferredCredentials");
      console_->Record("GetPreferredCredentials(" + std::to_string(type) + ", " + name + ")");
      auto cred = console_->credentials().Get(type, name);
      if (!cred)
        return Fail(kNotFound,
                    "No preferred credentials are stored for \"" + name + "\" (type " + std::to_string(type) + ").");
      HRESULT hr1 = a.SetString(2, cred->user);
      HRESULT hr2 = a.SetString(3, cred->password);
      std::fill(cred->password.begin(), cred->password.end(), '\0');
      if (FAILED(hr1) || FAILED(hr2))
        return Fail(kBadArgument, "GetPreferredCredentials: arguments 3 and 4 must be strings by reference.");
      return true;
    });
    // The console's repository logon, for the programs' repository connection.
    Add("GetRepositoryConnection", [this](DispArgs& a) {
      console_->Record("GetRepositoryConnection()");
      const auto& logon = console_->repositoryLogon();
      if (!logon) return Fail(kNotFound, "The console has no repository connection to offer.");
      HRESULT hr1 = a.SetString(0, logon->user);
      HRESULT hr2 = a.SetString(1, logon->password);
      HRESULT hr3 = a.SetString(2, logon->service);
      if (FAILED(hr1) || FAILED(hr2) || FAILED(hr3))
        return Fail(kBadArgument, "GetRepositoryConnection: its three arguments must be strings by reference.");
      return true;
    });
  }
};

}  // namespace

IDispatch* MakeJobObject(std::shared_ptr<Console*> c) { return new JobObject(std::move(c)); }
IDispatch* MakeConsoleObject(std::shared_ptr<Console*> c) { return new ConsoleApp(std::move(c)); }
IDispatch* MakeEventControl(std::shared_ptr<Console*> c) { return new EventControl(std::move(c)); }
IDispatch* MakeDiscoveryCache(std::shared_ptr<Console*> c) { return new DiscoveryCache(std::move(c)); }
IDispatch* MakeRepositoryControl(std::shared_ptr<Console*> c) { return new RepositoryControl(std::move(c)); }

}  // namespace plat::console
