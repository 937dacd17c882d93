#include "plat/sql/sqlerror.h"

#include "plat/server/servererror.h"
#include "plat/sql/catalogue.h"

namespace plat::sql {

void RethrowAsSessionError() {
  try {
    throw;
  } catch (const plat::srv::ServerError& e) {
    throw CoWubDispatchException(e.number(), e.what());
  } catch (const CoWubDispatchException&) {
    throw;
  } catch (const CoWubFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw CoWubFailure(e.what());
  }
}

}  // namespace plat::sql
