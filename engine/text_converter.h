// TextConverter: what the buffer, file and RTF conversions need of the
// engine's string conversions, behind one small interface.
//
// The four pipelines take an explicit column pair (equal columns: no user
// pass); the master pass rewrites Big5 text with the master table alone; the
// slots give direct access to the environment's character tables. An empty
// input converts to an empty output with kOk. The conversions never see a
// statement, so they can be exercised with any implementation.
#ifndef VOKC_TEXT_CONVERTER_H_
#define VOKC_TEXT_CONVERTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "char_table.h"
#include "pipeline.h"
#include "status.h"

namespace vok {

class EngineStmt;

class TextConverter {
 public:
  virtual ~TextConverter() = default;

  virtual Status ConvertDD(std::string_view in, int direction, uint16_t pair, std::string* out) = 0;
  virtual Status ConvertDU(std::string_view in, int direction, uint16_t pair,
                           std::u16string* out) = 0;
  virtual Status ConvertUD(std::u16string_view in, int direction, uint16_t pair,
                           std::string* out) = 0;
  virtual Status ConvertUU(std::u16string_view in, int direction, uint16_t pair,
                           std::u16string* out) = 0;
  // The master phrase pass over Big5 text; the text unchanged when the
  // environment has no master table or it is switched off.
  virtual Status MasterPassBig5(std::string_view in, std::string* out) = 0;
  // One of the environment's ten character-table slots (maybe not loaded).
  virtual const CharTableSlot& slot(int i) const = 0;

  // The conversion of the families (UCS-2 in: `uni_in`, out: `uni_out`) for
  // a text that comes in pieces, with the output of one call over the whole
  // text; its errors come before any text. This one checks by converting an
  // empty text, keeps the pieces and converts them in one call at the last.
  virtual Status OpenStream(bool uni_in, bool uni_out, int direction, uint16_t pair,
                            std::unique_ptr<TextStream>* out);

  bool slot_loaded(int i) const { return slot(i).loaded(); }
};

// The converter of a live statement. Errors: kBadHandle when `stmt_handle`
// is not a statement, kEnvGone when its environment has been released.
Status ConverterForStatement(const void* stmt_handle, std::unique_ptr<TextConverter>* out);

}  // namespace vok

#endif  // VOKC_TEXT_CONVERTER_H_
