// A stand-in engine whose statement can never be created.
#include "vokc.h"

extern "C" {

int _VokCreateEnv(VokHandle* env) {
  if (env) *env = nullptr;
  return VOK_E_MASTER_FILE;
}

int _VokCreateStmt(VokHandle, VokHandle* stmt, int) {
  if (stmt) *stmt = nullptr;
  return VOK_E_NOMEM;
}
}
