// Stand-in tree servers.
#include "plat/console/treeserver.h"

#include <algorithm>

#include "plat/ole/bstr.h"
#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/ole/safearray.h"

namespace plat::console {

void TreeServerJournal::Add(std::string line) {
  std::lock_guard<std::mutex> g(mu_);
  lines_.push_back(std::move(line));
}
std::vector<std::string> TreeServerJournal::Lines() const {
  std::lock_guard<std::mutex> g(mu_);
  return lines_;
}
int TreeServerJournal::Count(const std::string& prefix) const {
  std::lock_guard<std::mutex> g(mu_);
  return int(std::count_if(lines_.begin(), lines_.end(),
                           [&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }));
}
void TreeServerJournal::Clear() {
  std::lock_guard<std::mutex> g(mu_);
  lines_.clear();
}

std::string ContextText(const VARIANT& v) {
  if (v.vt != (VT_ARRAY | VT_BSTR) || !v.parray || SafeArrayGetDim(v.parray) != 2) return {};
  LONG lb0 = 0, lb1 = 0;
  SafeArrayGetLBound(v.parray, 1, &lb0);
  SafeArrayGetLBound(v.parray, 2, &lb1);
  LONG idx[2] = {lb0, lb1};
  BSTR b = nullptr;
  if (FAILED(SafeArrayGetElement(v.parray, idx, &b))) return {};
  std::string s = plat::ole::ToUtf8(b);
  SysFreeString(b);
  return s;
}

void MakeDataSet(VARIANT* out, const std::vector<std::vector<std::string>>& columns) {
  VariantInit(out);
  ULONG rows = columns.empty() ? 0 : ULONG(columns[0].size());
  SAFEARRAYBOUND b[2] = {{ULONG(columns.size()), 0}, {rows, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, b);
  if (!psa) return;
  for (size_t c = 0; c < columns.size(); ++c)
    for (size_t r = 0; r < columns[c].size() && r < rows; ++r) {
      LONG idx[2] = {LONG(c), LONG(r)};
      BSTR s = plat::ole::AllocWide(columns[c][r]);
      SafeArrayPutElement(psa, idx, s);
      SysFreeString(s);
    }
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = psa;
}

namespace {

using plat::ole::DispArgs;

void MenuSet(VARIANT* out, const std::vector<TreeMenuEntry>& entries) {
  std::vector<std::vector<std::string>> cols(2);
  for (const auto& e : entries) {
    cols[0].push_back(e.text);
    cols[1].push_back(std::to_string(e.id));
  }
  MakeDataSet(out, cols);
}

class TreeServer : public plat::ole::DispatchObject {
 public:
  TreeServer(std::shared_ptr<TreeServerAnswers> a, std::shared_ptr<TreeServerJournal> j)
      : a_(std::move(a)), j_(std::move(j)) {
    Add("GetDefaultDisplayInfo", [this](DispArgs& args) {
      std::string type = Str(args, 0), name, icon;
      j_->Add("GetDefaultDisplayInfo " + type);
      if (!a_->defaultDisplayInfo || !a_->defaultDisplayInfo(type, &name, &icon)) return false;
      args.SetString(1, name);
      args.SetString(2, icon);
      return true;
    });
    Add("GetDefaultMenuActions", [this](DispArgs& args) {
      std::string type = Str(args, 0);
      bool standard = Bool(args, 1);
      j_->Add("GetDefaultMenuActions " + type + (standard ? " TRUE" : " FALSE"));
      std::vector<TreeMenuEntry> e;
      if (!a_->defaultMenuActions || !a_->defaultMenuActions(type, standard, &e)) return false;
      VARIANT v;
      MenuSet(&v, e);
      args.SetVariant(2, &v);
      return true;
    });
    Add("GetDefaultBeginDrag", [this](DispArgs& args) {
      std::string type = Str(args, 0);
      j_->Add("GetDefaultBeginDrag " + type);
      bool d = false;
      if (!a_->defaultBeginDrag || !a_->defaultBeginDrag(type, &d)) return false;
      SetBoolOut(args, 1, d);
      return true;
    });
    Add("GetHasDynamicChildren", [this](DispArgs& args) {
      std::string type = Str(args, 0);
      j_->Add("GetHasDynamicChildren " + type);
      bool d = false;
      if (!a_->hasDynamicChildren || !a_->hasDynamicChildren(type, &d)) return false;
      SetBoolOut(args, 1, d);
      return true;
    });
    Add("GetIconOffset", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0);
      j_->Add("GetIconOffset " + ctx);
      long off = 0;
      if (!a_->iconOffset || !a_->iconOffset(ctx, &off)) return false;
      args.SetLong(1, LONG(off));
      return true;
    });
    Add("GetMenuActions", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0);
      bool standard = Bool(args, 1);
      j_->Add(std::string("GetMenuActions ") + (standard ? "TRUE " : "FALSE ") + ctx);
      std::vector<TreeMenuEntry> e;
      if (!a_->menuActions || !a_->menuActions(ctx, standard, &e)) return false;
      VARIANT v;
      MenuSet(&v, e);
      args.SetVariant(2, &v);
      return true;
    });
    Add("UpdateMenuUI", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0), text = Str(args, 2);
      bool standard = Bool(args, 1);
      long id = Long(args, 3), flags = 0;
      j_->Add("UpdateMenuUI " + std::to_string(id) + " " + ctx);
      if (!a_->updateMenuUI || !a_->updateMenuUI(ctx, standard, text, id, &flags)) return false;
      args.SetLong(4, LONG(flags));
      return true;
    });
    Add("GetMenuHelp", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0), text = Str(args, 2);
      bool standard = Bool(args, 1);
      long id = Long(args, 3), help = 0;
      j_->Add("GetMenuHelp " + std::to_string(id));
      if (!a_->menuHelp || !a_->menuHelp(ctx, standard, text, id, &help)) return false;
      args.SetLong(4, LONG(help));
      return true;
    });
    Add("DoMenuAction", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0), text = Str(args, 2);
      bool standard = Bool(args, 1);
      long id = Long(args, 3);
      char hex[16];
      snprintf(hex, sizeof hex, "0x%lx", static_cast<unsigned long>(static_cast<uint32_t>(id)));
      j_->Add(std::string("DoMenuAction ") + hex + " " + text + "|" + ctx);
      return a_->doMenuAction && a_->doMenuAction(ctx, standard, text, id);
    });
    Add("GetAllowExpand", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0);
      bool automatic = Bool(args, 1), allow = true;
      j_->Add(std::string("GetAllowExpand ") + (automatic ? "TRUE " : "FALSE ") + ctx);
      if (!a_->allowExpand || !a_->allowExpand(ctx, automatic, &allow)) return false;
      SetBoolOut(args, 2, allow);
      return true;
    });
    Add("GetChildren", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0);
      j_->Add("GetChildren " + ctx);
      VARIANT v;
      VariantInit(&v);
      long more = 0;
      if (a_->childrenRaw) {
        if (!a_->childrenRaw(ctx, &v, &more)) return false;
      } else {
        TreeChildren c;
        if (!a_->children || !a_->children(ctx, &c)) return false;
        std::vector<std::vector<std::string>> cols(size_t(std::clamp(c.columns, 1, 3)));
        for (const auto& r : c.rows) {
          cols[0].push_back(r.name);
          if (cols.size() > 1) cols[1].push_back(r.type);
          if (cols.size() > 2) cols[2].push_back(std::to_string(r.image));
        }
        MakeDataSet(&v, cols);
        more = c.more;
      }
      args.SetVariant(1, &v);
      args.SetLong(2, LONG(more));
      return true;
    });
    Add("DoDragOver", [this](DispArgs& args) {
      std::string dragged = Ctx(args, 0), target = Ctx(args, 1);
      long keys = Long(args, 2), x = Long(args, 3), y = Long(args, 4), effect = Long(args, 5);
      j_->Add("DoDragOver " + std::to_string(effect) + " " + target);
      if (!a_->dragOver || !a_->dragOver(dragged, target, keys, x, y, &effect)) return false;
      args.SetLong(5, LONG(effect));
      return true;
    });
    Add("DoDrop", [this](DispArgs& args) {
      std::string dragged = Ctx(args, 0), target = Ctx(args, 1);
      long effect = Long(args, 2);
      j_->Add("DoDrop " + std::to_string(effect) + " " + dragged + "=>" + target);
      return a_->drop && a_->drop(dragged, target, effect);
    });
    Add("NotifyParentCollapsed", [this](DispArgs& args) {
      std::string ctx = Ctx(args, 0);
      j_->Add("NotifyParentCollapsed " + ctx);
      return a_->parentCollapsed && a_->parentCollapsed(ctx);
    });
    Add("NotifyCancelCall", [this](DispArgs& args) {
      j_->Add("NotifyCancelCall " + Str(args, 1));
      return false;
    });
    Add("NotifyHint", [this](DispArgs& args) {
      j_->Add("NotifyHint " + std::to_string(Long(args, 0)) + " " + std::to_string(Long(args, 1)));
      return false;
    });
  }

 private:
  void Add(const char* name, std::function<bool(DispArgs&)> fn) {
    AddMethod(name, [fn = std::move(fn)](DispArgs& args, VARIANT* result, EXCEPINFO*) -> HRESULT {
      plat::ole::SetBoolResult(result, fn(args));
      return S_OK;
    });
  }
  static std::string Str(DispArgs& a, UINT i) {
    std::string s;
    a.GetString(i, &s);
    return s;
  }
  static bool Bool(DispArgs& a, UINT i) {
    BOOL b = FALSE;
    a.GetBool(i, &b);
    return b;
  }
  static long Long(DispArgs& a, UINT i) {
    LONG l = 0;
    a.GetLong(i, &l);
    return l;
  }
  static std::string Ctx(DispArgs& a, UINT i) {
    const VARIANT* v = nullptr;
    if (FAILED(a.GetVariant(i, &v)) || !v) return {};
    return ContextText(*v);
  }
  static void SetBoolOut(DispArgs& a, UINT i, bool value) {
    VARIANT* raw = a.Raw(i);
    if (raw && raw->vt == (VT_BYREF | VT_BOOL) && raw->pboolVal) *raw->pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  std::shared_ptr<TreeServerAnswers> a_;
  std::shared_ptr<TreeServerJournal> j_;
};

}  // namespace

void RegisterTreeServer(const std::string& progId, std::shared_ptr<TreeServerAnswers> answers,
                        std::shared_ptr<TreeServerJournal> journal) {
  plat::ole::RegisterClass(progId, [answers, journal]() -> IUnknown* { return new TreeServer(answers, journal); });
}

void UnregisterTreeServer(const std::string& progId) { plat::ole::UnregisterClass(progId); }

}  // namespace plat::console
