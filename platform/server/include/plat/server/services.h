// The service directory: which backend stands behind a service name.
//
// One file, $TAMBER_SERVICES, else $XDG_CONFIG_HOME/tamber/services, else
// $HOME/.config/tamber/services. Lines "NAME = sqlite:PATH" or
// "NAME = postgresql:CONNINFO"; "#" starts a comment. Names compare without
// regard to case, the empty name means "LOCAL". A relative PATH is taken from
// the folder of the services file. When the file does not exist, the first
// start writes the embedded default: "DEMO" and "REPOSITORY". A line holding
// a NUL byte is damaged.
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::srv {

struct PLAT_API Service {
  enum class Kind { Sqlite, Postgresql };
  std::string name;    // as written in the file
  Kind kind = Kind::Sqlite;
  std::string target;  // absolute database file, or the connection info
};

// Path of the services file.
PLAT_API std::string ServicesFile();

// Every service of the file, creating the default file first when it is
// missing. A damaged line throws ServerError 12154 naming the file and line.
PLAT_API std::vector<Service> ReadServices();

// The service with this name ("" = "LOCAL"); throws ServerError 12154 when unknown.
PLAT_API Service ResolveService(std::string_view name);

// How often this process has parsed the services file. The file is read
// again only when its stamp changed (or it changed within the last two
// seconds) and parsed again only when its contents changed; for tests and
// benchmarks.
PLAT_API uint64_t ServicesFileParses();

// The services the first start writes.
inline constexpr const char* kDemoService = "DEMO";
inline constexpr const char* kRepositoryService = "REPOSITORY";
// The release-7 demo server, made registered in the older backup utility's
// catalog kept in the service kUtilityCatalogService (both in the default
// services file; each is made on first use like DEMO).
inline constexpr const char* kRelease7DemoService = "DEMO7";
inline constexpr const char* kUtilityCatalogService = "WVKCAT";

}  // namespace plat::srv
