// A converter for the office tests without the engine: Simplified to
// Traditional for the characters of its table, and a text holding "?" fails
// ("") as an engine failure would. Every text handed over is kept; `delay`
// holds each call back, as a slow engine would.
#ifndef VOKAPP_TESTSUPPORT_TABLE_CONVERTER_H_
#define VOKAPP_TESTSUPPORT_TABLE_CONVERTER_H_

#include <chrono>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "office/pass.h"

namespace vok::office {

class TableConverter : public Converter {
 public:
  using Pair = std::pair<char16_t, char16_t>;

  // The table 简体汉页 and the pairs given.
  TableConverter(std::initializer_list<Pair> more = {})
      : pairs_{{u'简', u'簡'}, {u'体', u'體'}, {u'汉', u'漢'}, {u'页', u'頁'}} {
    pairs_.insert(pairs_.end(), more);
  }

  std::vector<Text> Convert(const std::vector<Text>& texts) override {
    ++calls;
    std::vector<Text> out;
    for (Text t : texts) {
      seen.push_back(t);
      if (t.find(u'?') != Text::npos) t.clear();
      for (char16_t& c : t) {
        for (const auto& [from, to] : pairs_) {
          if (c == from) c = to;
        }
      }
      out.push_back(t);
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    return out;
  }

  int calls = 0;
  std::vector<Text> seen;
  std::chrono::milliseconds delay{0};

 private:
  std::vector<Pair> pairs_;
};

}  // namespace vok::office

#endif  // VOKAPP_TESTSUPPORT_TABLE_CONVERTER_H_
