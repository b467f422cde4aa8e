// A stand-in for libVokC.so that records how the program calls it: a few
// exports of the real interface plus fake_* exports that tests use to steer it
// and to read what it saw. Its conversion upper-cases ASCII letters.
#include <algorithm>
#include <set>
#include <string>

#include "vokc.h"

namespace {

struct FakeResult {
  std::u16string text;
};

// Results handed out and not yet closed. Membership alone makes a handle valid, so a closed or
// foreign handle is turned down without being dereferenced.
std::set<FakeResult*> g_live;
int g_next_result = VOK_OK;
int g_conversions = 0;
int g_last_direction = -1;
int g_last_phrase = -1;
int g_last_count = -1;
int g_file_calls = 0;
int g_last_type = -1;
int g_last_mark = 0;
std::string g_last_input;
std::string g_last_output;

// Hands out the planned code once and puts VOK_OK back, so one fake_fail_next fails one conversion
// call and the next succeeds.
int TakeNextResult() {
  const int rc = g_next_result;
  g_next_result = VOK_OK;
  return rc;
}

FakeResult* Live(VokHandle handle) {
  auto* result = static_cast<FakeResult*>(handle);
  return g_live.count(result) ? result : nullptr;
}

}  // namespace

extern "C" {

int _VokCloseHandle(VokHandle handle) {
  FakeResult* result = Live(handle);
  if (!result) return VOK_E_HANDLE;
  g_live.erase(result);
  delete result;
  return VOK_OK;
}

int _VokConvertStringUU(VokHandle, const VokWChar* text, int count, int direction, int phrase,
                        VokHandle* result) {
  // Counted and recorded before the argument checks, so refused and failed calls show up in the
  // fake_* readers too.
  ++g_conversions;
  g_last_direction = direction;
  g_last_phrase = phrase;
  g_last_count = count;
  if (!result) return VOK_E_ARG;
  *result = nullptr;
  // Taken only after the check of result: a call with a null result leaves the planned failure
  // waiting for the next call.
  const int rc = TakeNextResult();
  if (rc != VOK_OK) return rc;
  auto* converted = new FakeResult;
  for (int i = 0; i < count; ++i) {
    const VokWChar unit = text[i];
    // For 'b': 98 - 97 + 65 = 66, which is 'B'. Units outside a to z are copied as they are.
    converted->text.push_back(unit >= 'a' && unit <= 'z' ? unit - 'a' + 'A' : unit);
  }
  g_live.insert(converted);
  *result = converted;
  return VOK_OK;
}

int _VokGetUniLen(VokHandle handle) {
  FakeResult* result = Live(handle);
  return result ? static_cast<int>(result->text.size()) : 0;
}

int _VokGetUniStr(VokHandle handle, VokWChar* buf, int* count) {
  FakeResult* result = Live(handle);
  if (!buf || !count) return VOK_E_ARG;
  if (!result) return VOK_E_HANDLE;
  // Copies at most the capacity passed in *count and writes no terminator: room for 3 and a text
  // of 5 gives 3 units and *count = 3.
  const int n = std::min<int>(*count, static_cast<int>(result->text.size()));
  for (int i = 0; i < n; ++i) buf[i] = result->text[i];
  *count = n;
  return VOK_OK;
}

int _VokFileConversion(VokHandle, const char* in_path, const char* out_path, int type, int phrase,
                       int mark) {
  ++g_file_calls;
  // A null path is kept as an empty string, because std::string cannot be assigned from a null
  // pointer.
  g_last_input = in_path ? in_path : "";
  g_last_output = out_path ? out_path : "";
  g_last_type = type;
  g_last_phrase = phrase;
  g_last_mark = mark;
  // No file is read or written; the call is only recorded and answered with the planned code.
  return TakeNextResult();
}

// Steering and reading the stand-in.
void fake_fail_next(int code) { g_next_result = code; }
int fake_live_results() { return static_cast<int>(g_live.size()); }
int fake_conversions() { return g_conversions; }
int fake_last_direction() { return g_last_direction; }
int fake_last_phrase() { return g_last_phrase; }
int fake_last_count() { return g_last_count; }
int fake_file_calls() { return g_file_calls; }
int fake_last_type() { return g_last_type; }
int fake_last_mark() { return g_last_mark; }
// The pointer is good until the next _VokFileConversion call assigns the string again.
const char* fake_last_input() { return g_last_input.c_str(); }
const char* fake_last_output() { return g_last_output.c_str(); }

}  // extern "C"
