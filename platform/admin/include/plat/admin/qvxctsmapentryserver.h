// A thread-safe map of named entries made on first use by a creation function.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

template <class T>
class QvxcTSMapEntryServer {
 public:
  // Makes the entry of a name, or null when it cannot be made (nothing is kept then).
  using Create = std::function<std::unique_ptr<T>(const std::string& name)>;

  void SetCreateFunction(Create fn) {
    std::lock_guard<std::mutex> g(mu_);
    create_ = std::move(fn);
  }
  // The entry, made on first use; null when it cannot be made.
  T* Lookup(const std::string& name) {
    std::lock_guard<std::mutex> g(mu_);
    auto it = map_.find(name);
    if (it != map_.end()) return it->second.get();
    if (!create_) return nullptr;
    std::unique_ptr<T> made = create_(name);
    if (!made) return nullptr;
    T* p = made.get();
    map_[name] = std::move(made);
    return p;
  }
  void Insert(const std::string& name, std::unique_ptr<T> entry) {
    std::lock_guard<std::mutex> g(mu_);
    map_[name] = std::move(entry);
  }
  bool Remove(const std::string& name) {
    std::lock_guard<std::mutex> g(mu_);
    return map_.erase(name) > 0;
  }
  void Empty() {
    std::map<std::string, std::unique_ptr<T>> gone;
    std::lock_guard<std::mutex> g(mu_);
    gone.swap(map_);
  }
  size_t Size() const {
    std::lock_guard<std::mutex> g(mu_);
    return map_.size();
  }

 private:
  mutable std::mutex mu_;
  Create create_;
  std::map<std::string, std::unique_ptr<T>> map_;
};
