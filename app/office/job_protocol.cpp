/*
 * Carries a conversion job over UNO and its result back. JobArguments and ReadJobArguments are the
 * two ends of the request, PackJobResult and UnpackJobResult those of the result. Both readers
 * find values by name and not by position, so a name changed at one end must change at the other.
 * MappingConverter and IndicatorProgress wrap the callback references that travel with the
 * request, giving a pass plain C++ interfaces to call.
 */
#include "office/job_protocol.h"

#include "office/uno_document.h"

namespace vok::office {

namespace css = com::sun::star;
using css::beans::NamedValue;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using rtl::OUString;

namespace {

NamedValue Named(const char* name, const Any& value) {
  return NamedValue(OUString::createFromAscii(name), value);
}

OUString FromUtf8String(const std::string& text) { return ToOUString(FromUtf8(text)); }
std::string ToUtf8String(const OUString& text) { return ToUtf8(FromOUString(text)); }

Sequence<OUString> Strings(const std::vector<Text>& texts) {
  Sequence<OUString> out(static_cast<sal_Int32>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) out[static_cast<sal_Int32>(i)] = ToOUString(texts[i]);
  return out;
}

std::vector<Text> Texts(const Sequence<OUString>& strings) {
  std::vector<Text> out;
  out.reserve(strings.getLength());
  for (sal_Int32 i = 0; i < strings.getLength(); ++i) out.push_back(FromOUString(strings[i]));
  return out;
}

}  // namespace

Sequence<NamedValue> JobArguments(const JobRequest& request, const JobCallbacks& callbacks) {
  Sequence<NamedValue> args(8);
  args[0] = Named("Pass", Any(FromUtf8String(request.pass)));
  args[1] = Named("Input", Any(FromUtf8String(request.input)));
  args[2] = Named("Output", Any(FromUtf8String(request.output)));
  args[3] = Named("Filter", Any(FromUtf8String(request.filter)));
  args[4] = Named("Font", Any(ToOUString(request.state.fontName)));
  args[5] = Named("Converter", Any(callbacks.converter));
  args[6] = Named("Progress", Any(callbacks.progress));
  args[7] = Named("Version", Any(static_cast<sal_Int32>(1)));
  return args;
}

// Fills the request and hands the two callback references out through `callbacks`. Unknown names
// are passed over, which lets the sender add a value without breaking this reader.
JobRequest ReadJobArguments(const Sequence<NamedValue>& arguments, JobCallbacks& callbacks) {
  JobRequest request;
  bool havePass = false;
  for (sal_Int32 i = 0; i < arguments.getLength(); ++i) {
    const NamedValue& a = arguments[i];
    OUString text;
    // The extraction is part of the condition: a value of another type matches no branch and
    // counts as not sent.
    if (a.Name == "Pass" && (a.Value >>= text)) {
      request.pass = ToUtf8String(text);
      havePass = true;
    } else if (a.Name == "Input" && (a.Value >>= text)) {
      request.input = ToUtf8String(text);
    } else if (a.Name == "Output" && (a.Value >>= text)) {
      request.output = ToUtf8String(text);
    } else if (a.Name == "Filter" && (a.Value >>= text)) {
      request.filter = ToUtf8String(text);
    } else if (a.Name == "Font" && (a.Value >>= text)) {
      request.state.fontName = FromOUString(text);
    } else if (a.Name == "Converter") {
      a.Value >>= callbacks.converter;
    } else if (a.Name == "Progress") {
      // No check follows for this one: a job without a progress indicator is valid, and the
      // reference then stays as the caller passed it.
      a.Value >>= callbacks.progress;
    }
  }
  // The pass only has to be present, even if empty; the input and output must also hold text.
  if (!havePass || request.input.empty() || request.output.empty() || !callbacks.converter.is())
    throw OfficeError("a conversion job needs a pass, an input, an output and a converter");
  return request;
}

// Error records are split into four sequences of equal length, where index i in each belongs to
// record i. A record added to one must be added to all, or the reader pairs the wrong values.
Any PackJobResult(const JobResult& result) {
  std::vector<Text> procedures, details;
  Sequence<sal_Int32> numbers(static_cast<sal_Int32>(result.errors.size()));
  Sequence<sal_Int32> sides(static_cast<sal_Int32>(result.errors.size()));
  for (size_t i = 0; i < result.errors.size(); ++i) {
    procedures.push_back(FromUtf8(result.errors[i].procedure));
    details.push_back(result.errors[i].detail);
    numbers[static_cast<sal_Int32>(i)] = result.errors[i].number;
    sides[static_cast<sal_Int32>(i)] = static_cast<sal_Int32>(result.errors[i].side);
  }
  Sequence<NamedValue> packed(6);
  packed[0] = Named("Ok", Any(result.ok));
  packed[1] = Named("Traces", Any(Strings(result.traces)));
  packed[2] = Named("ErrorProcedures", Any(Strings(procedures)));
  packed[3] = Named("ErrorNumbers", Any(numbers));
  packed[4] = Named("ErrorDetails", Any(Strings(details)));
  packed[5] = Named("ErrorSides", Any(sides));
  return Any(packed);
}

JobResult UnpackJobResult(const Any& packed) {
  Sequence<NamedValue> values;
  if (!(packed >>= values)) throw OfficeError("the office returned no job result");
  JobResult result;
  Sequence<OUString> procedures, details;
  Sequence<sal_Int32> numbers, sides;
  // The error sequences are only collected here and joined after the loop, since they may come in
  // any order.
  for (sal_Int32 i = 0; i < values.getLength(); ++i) {
    const NamedValue& v = values[i];
    if (v.Name == "Ok") {
      v.Value >>= result.ok;
    } else if (v.Name == "Traces") {
      Sequence<OUString> traces;
      v.Value >>= traces;
      result.traces = Texts(traces);
    } else if (v.Name == "ErrorProcedures") {
      v.Value >>= procedures;
    } else if (v.Name == "ErrorNumbers") {
      v.Value >>= numbers;
    } else if (v.Name == "ErrorDetails") {
      v.Value >>= details;
    } else if (v.Name == "ErrorSides") {
      v.Value >>= sides;
    }
  }
  // The procedures set the number of records; shorter sequences are filled up with defaults. With
  // three procedures and two numbers, the third record gets kRefusedCallNumber. A side outside 0
  // to 2 becomes kNone, so the cast never makes a value that the enum lacks.
  for (sal_Int32 i = 0; i < procedures.getLength(); ++i) {
    result.errors.push_back(
        {ToUtf8String(procedures[i]), i < numbers.getLength() ? numbers[i] : kRefusedCallNumber,
         i < details.getLength() ? FromOUString(details[i]) : Text(),
         i < sides.getLength() && sides[i] >= 0 && sides[i] <= 2 ? static_cast<Side>(sides[i])
                                                                 : Side::kNone});
  }
  return result;
}

std::vector<Text> MappingConverter::Convert(const std::vector<Text>& texts) {
  if (texts.empty()) return {};
  Sequence<OUString> strings = Strings(texts);
  // mapStrings replaces the strings in place. Callers match conversions to texts by index, so a
  // different count is refused: three texts sent and two returned throws instead of shifting texts
  // into wrong places.
  if (!mapping_->mapStrings(strings) || strings.getLength() != static_cast<sal_Int32>(texts.size()))
    throw OfficeError("the program's text conversion failed");
  return Texts(strings);
}

void IndicatorProgress::Progress(int value, const Text& label) {
  // The label goes first because the program's indicator reports on setValue, with the text last
  // set. In the other order, each value would be shown with the label of the step before.
  indicator_->setText(ToOUString(label));
  indicator_->setValue(value);
}

}  // namespace vok::office
