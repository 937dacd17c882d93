/*
 * Turns server errors into dispatch exceptions and other standard exceptions into CoWubFailure,
 * letting those two types pass unchanged.
 */
#include "plat/sql/sqlerror.h"

#include "plat/server/servererror.h"

namespace plat::sql {

COleDispatchException ServerFailure(int number, const std::string& text) {
  return COleDispatchException(text, plat::ole::ServerErrorStatus(static_cast<uint32_t>(number)));
}

// Call it only inside a catch handler: without a current exception, the bare throw ends the
// program.
void RethrowAsSessionError() {
  try {
    throw;
  } catch (const plat::srv::ServerError& e) {
    throw ServerFailure(e.number(), e.what());
  } catch (const COleDispatchException&) {
    throw;
  } catch (const CoWubFailure&) {
    throw;
  } catch (const std::exception& e) {
    throw CoWubFailure(e.what());
  }
}

}  // namespace plat::sql
