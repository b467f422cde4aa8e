// A converter for the office pass tests without the engine: Simplified to
// Traditional for a few characters, and a text holding "?" fails ("") as an
// engine failure would. Every text handed over is kept.
#ifndef VOKAPP_TESTSUPPORT_TABLE_CONVERTER_H_
#define VOKAPP_TESTSUPPORT_TABLE_CONVERTER_H_

#include <vector>

#include "office/pass.h"

namespace vok::office {

class TableConverter : public Converter {
 public:
  std::vector<Text> Convert(const std::vector<Text>& texts) override {
    ++calls;
    std::vector<Text> out;
    for (Text t : texts) {
      seen.push_back(t);
      if (t.find(u'?') != Text::npos) t.clear();
      for (char16_t& c : t) {
        if (c == u'简') c = u'簡';
        if (c == u'体') c = u'體';
        if (c == u'汉') c = u'漢';
        if (c == u'页') c = u'頁';
      }
      out.push_back(t);
    }
    return out;
  }
  int calls = 0;
  std::vector<Text> seen;
};

}  // namespace vok::office

#endif  // VOKAPP_TESTSUPPORT_TABLE_CONVERTER_H_
