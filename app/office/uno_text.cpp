/*
 * Presents UNO text objects as text bodies that give out their texts as a list of runs and take a
 * list back in the same order. WalkStretches finds the runs of formatted texts in paragraphs and
 * table cells, and RunsBody repeats that walk to read, to write and to set fonts. Position is the
 * only link between Runs and SetRuns, so the document's structure must not change between the two
 * calls. Runs beyond the end of the given list stay as they are, and a text is written only where
 * it differs. Writer texts are written through FormatKeeper, which puts the run's direct
 * formatting back.
 */
#include "office/uno_text.h"

#include <algorithm>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <functional>

#include "office/uno_support.h"

namespace vok::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// Counts a surrogate pair once by skipping a low surrogate that follows a high one; a lone
// surrogate still counts. "A" followed by D83D DE00 has length 3 and gives 2.
sal_Int32 CodePoints(const OUString& text) {
  sal_Int32 count = 0;
  for (sal_Int32 i = 0; i < text.getLength(); ++i) {
    const sal_Unicode c = text[i];
    if (!(c >= 0xDC00 && c < 0xE000 && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00))
      ++count;
  }
  return count;
}

// Replaces a Writer run's text and keeps its formatting. Writer gives a
// replaced range the formatting of its neighbour, so the run's direct
// character attributes are saved first, the new text is selected again (from
// its end, by code points: the range itself is off after a surrogate pair),
// the attributes it gained are reset and the saved ones put back.
class FormatKeeper {
 public:
  void Replace(const Reference<css::text::XTextRange>& run, const OUString& text) {
    Reference<css::beans::XPropertySet> props(run, UNO_QUERY_THROW);
    // The names come from the first run replaced and serve all later ones, so the property list is
    // walked once per keeper.
    if (names_.getLength() == 0) Collect(props);
    Reference<css::beans::XPropertyState> states(run, UNO_QUERY_THROW);
    // The states come back in the order of names_, so index i means the same attribute in names_,
    // before and after.
    const Sequence<css::beans::PropertyState> before = states->getPropertyStates(names_);
    std::vector<OUString> direct;
    for (sal_Int32 i = 0; i < names_.getLength(); ++i) {
      if (before[i] == css::beans::PropertyState_DIRECT_VALUE) direct.push_back(names_[i]);
    }
    // The values must be read before setString, which may change what the run reports.
    std::vector<Any> values;
    for (const OUString& name : direct) values.push_back(props->getPropertyValue(name));

    run->setString(text);

    Reference<css::text::XTextCursor> cursor =
        run->getText()->createTextCursorByRange(run->getEnd());
    // goLeft takes a 16-bit count, so the number is held at 32767 rather than wrapping to a
    // negative one. The true extends the selection from the end of the run back over the new text.
    cursor->goLeft(static_cast<sal_Int16>(std::min<sal_Int32>(CodePoints(text), SAL_MAX_INT16)),
                   true);
    Reference<css::beans::XPropertySet> now(cursor, UNO_QUERY_THROW);
    Reference<css::beans::XPropertyState> nowStates(cursor, UNO_QUERY_THROW);
    const Sequence<css::beans::PropertyState> after = nowStates->getPropertyStates(names_);
    // Resets what is direct now but was not before. A plain run that took over a bold neighbour's
    // CharWeight has it in after but not in direct, so it goes back to the default.
    for (sal_Int32 i = 0; i < names_.getLength(); ++i) {
      if (after[i] != css::beans::PropertyState_DIRECT_VALUE) continue;
      if (std::find(direct.begin(), direct.end(), names_[i]) != direct.end()) continue;
      try {
        nowStates->setPropertyToDefault(names_[i]);
      } catch (const css::uno::Exception&) {
        // an attribute without a default keeps what it got
      }
    }
    // Each attribute is set on its own, so one that is refused does not keep the rest from being
    // restored. direct and values were filled in step and share the index.
    for (size_t i = 0; i < direct.size(); ++i) {
      try {
        now->setPropertyValue(direct[i], values[i]);
      } catch (const css::uno::Exception&) {
        // an attribute that cannot be set on a selection stays as it is
      }
    }
  }

 private:
  // The writable character and hyperlink attributes of a run.
  void Collect(const Reference<css::beans::XPropertySet>& props) {
    // Read-only properties are left out because the names serve for writing as well as reading.
    const Sequence<css::beans::Property> all = props->getPropertySetInfo()->getProperties();
    std::vector<OUString> names;
    for (sal_Int32 i = 0; i < all.getLength(); ++i) {
      const css::beans::Property& p = all[i];
      if (p.Attributes & css::beans::PropertyAttribute::READONLY) continue;
      if (p.Name.startsWith("Char") || p.Name.startsWith("HyperLink") ||
          p.Name == "TextUserDefinedAttributes")
        names.push_back(p.Name);
    }
    names_ = Sequence<OUString>(names.data(), static_cast<sal_Int32>(names.size()));
  }

  // Empty until the first Replace fills it.
  Sequence<OUString> names_;
};

// One or more texts walked as one body, their runs one after another.
class RunsBody : public TextBody {
 public:
  // `writer` for Writer's own texts, whose runs keep their formatting through
  // FormatKeeper; drawing texts take the new text as it is.
  // `wholeFont`: SetFont sets the Western font too (a fontwork's text has one font).
  explicit RunsBody(std::vector<Reference<css::text::XText>> texts, bool writer = false,
                    bool wholeFont = false)
      : texts_(std::move(texts)), writer_(writer), wholeFont_(wholeFont) {}

  // Fills stretches_ in the same walk, so its sizes add up to the number of runs returned. Two
  // stretches of 2 and 3 runs give five texts and {2, 3}.
  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    stretches_.clear();
    for (const auto& text : texts_) {
      WalkStretches(text, [&](const std::vector<Reference<css::text::XTextRange>>& stretch) {
        for (const auto& r : stretch) runs.push_back(FromOUString(r->getString()));
        stretches_.push_back(stretch.size());
      });
    }
    return runs;
  }
  // Describes the last call of Runs; empty before the first one.
  std::vector<size_t> Stretches() override { return stretches_; }
  void SetRuns(const std::vector<Text>& texts) override {
    size_t i = 0;
    Walk([&](const Reference<css::text::XTextRange>& r) {
      // With fewer texts than runs the walk still goes to the end, but the remaining runs are not
      // touched.
      if (i >= texts.size()) return;
      // The index moves on before the comparison, so an unchanged run still uses up its text and
      // the following ones stay matched.
      const OUString text = ToOUString(texts[i++]);
      if (r->getString() == text) return;
      if (writer_) {
        keeper_.Replace(r, text);
      } else {
        r->setString(text);
      }
    });
  }
  // Sets the font run by run, so other attributes of each run are kept. Without wholeFont_ only
  // the Asian font changes and Western letters keep theirs.
  void SetFont(const Text& name) override {
    const Any font(ToOUString(name));
    Walk([&](const Reference<css::text::XTextRange>& r) {
      Reference<css::beans::XPropertySet> props(r, UNO_QUERY_THROW);
      props->setPropertyValue(Ascii("CharFontNameAsian"), font);
      if (wholeFont_) props->setPropertyValue(Ascii("CharFontName"), font);
    });
    if (!wholeFont_) return;
    // The shape's own font, which the binary format keeps for a text effect.
    for (const auto& text : texts_) {
      // The text object itself must have properties here; the query throws when it has none.
      Reference<css::beans::XPropertySet> shape(text, UNO_QUERY_THROW);
      shape->setPropertyValue(Ascii("CharFontName"), font);
      shape->setPropertyValue(Ascii("CharFontNameAsian"), font);
    }
  }

 private:
  void Walk(const std::function<void(const Reference<css::text::XTextRange>&)>& f) {
    for (const auto& text : texts_) WalkPortions(text, f);
  }
  std::vector<Reference<css::text::XText>> texts_;
  bool writer_;
  bool wholeFont_;
  FormatKeeper keeper_;
  // Number of runs in each stretch, in the order of the walk.
  std::vector<size_t> stretches_;
};

// Texts held in a string property each (comments' "Content", a control's
// "Label", a chart title's "String"): one run per object.
class PropertyBody : public TextBody {
 public:
  // The property names are kept as pointers, not copied, so they must outlive the body; string
  // literals do.
  PropertyBody(std::vector<Reference<css::beans::XPropertySet>> objects, const char* property,
               const char* fontProperty = nullptr)
      : objects_(std::move(objects)), property_(property), fontProperty_(fontProperty) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    // An object whose property holds no string still gives an empty run, which keeps run i matched
    // to object i.
    for (const auto& o : objects_) runs.push_back(FromOUString(Get<OUString>(o, property_)));
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    for (size_t i = 0; i < objects_.size() && i < texts.size(); ++i) {
      const OUString text = ToOUString(texts[i]);
      if (Get<OUString>(objects_[i], property_) != text)
        objects_[i]->setPropertyValue(Ascii(property_), Any(text));
    }
  }
  void SetFont(const Text& name) override {
    if (!fontProperty_) return;
    for (const auto& o : objects_) {
      // Objects of one body may differ in their properties; those without the font property are
      // passed over instead of throwing.
      if (o->getPropertySetInfo()->hasPropertyByName(Ascii(fontProperty_)))
        o->setPropertyValue(Ascii(fontProperty_), Any(ToOUString(name)));
    }
  }

 private:
  std::vector<Reference<css::beans::XPropertySet>> objects_;
  const char* property_;
  const char* fontProperty_;
};

// Texts held in several string properties of one object: one run per property.
class PropertiesBody : public TextBody {
 public:
  // The order of names is the order of the runs. The pointers are kept as they are and must
  // outlive the body.
  PropertiesBody(Reference<css::beans::XPropertySet> object, std::vector<const char*> names)
      : object_(std::move(object)), names_(std::move(names)) {}

  std::vector<Text> Runs() override {
    std::vector<Text> runs;
    for (const char* name : names_) runs.push_back(FromOUString(Get<OUString>(object_, name)));
    return runs;
  }
  void SetRuns(const std::vector<Text>& texts) override {
    // Stops at the shorter of the two lists, so surplus texts are ignored and properties without a
    // text keep their value.
    for (size_t i = 0; i < names_.size() && i < texts.size(); ++i) {
      const OUString text = ToOUString(texts[i]);
      if (Get<OUString>(object_, names_[i]) != text)
        object_->setPropertyValue(Ascii(names_[i]), Any(text));
    }
  }
  void SetFont(const Text&) override {}  // the texts take the font of the shapes showing them

 private:
  Reference<css::beans::XPropertySet> object_;
  std::vector<const char*> names_;
};

// A sheet's cell comment (XSimpleText only): one run.
class SimpleTextBody : public TextBody {
 public:
  explicit SimpleTextBody(Reference<css::text::XSimpleText> text) : text_(std::move(text)) {}
  std::vector<Text> Runs() override { return {FromOUString(text_->getString())}; }
  void SetRuns(const std::vector<Text>& texts) override {
    // There is one run, so only the first text counts; an empty list changes nothing.
    if (texts.empty()) return;
    const OUString text = ToOUString(texts[0]);
    if (text_->getString() != text) text_->setString(text);
  }
  void SetFont(const Text& name) override {
    // A cursor without properties leaves the font alone, which is why this query does not throw.
    Reference<css::beans::XPropertySet> props(text_->createTextCursor(), UNO_QUERY);
    if (!props.is()) return;
    Reference<css::text::XTextCursor> cursor(props, UNO_QUERY_THROW);
    // Going to the start without selecting and then to the end with selecting covers the whole
    // text, wherever the cursor stood at first.
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    props->setPropertyValue(Ascii("CharFontNameAsian"), Any(ToOUString(name)));
  }

 private:
  Reference<css::text::XSimpleText> text_;
};

}  // namespace

namespace {

// Portions that mark a place without holding text of their own: running text
// goes on across them.
bool IsMark(const OUString& type) {
  return type == "Bookmark" || type == "ReferenceMark" || type == "DocumentIndexMark" ||
         type == "SoftPageBreak" || type == "Redline" || type == "AnnotationEnd";
}

}  // namespace

// Goes through the text's paragraphs and splits each where a portion is neither text nor a mark.
// "one", a field, "two" gives the stretches {one} and {two}; with a bookmark in place of the field
// it gives the single stretch {one, two}. A text that is null or cannot be enumerated gives
// nothing.
void WalkStretches(
    const Reference<css::text::XText>& text,
    const std::function<void(const std::vector<Reference<css::text::XTextRange>>&)>& stretch) {
  Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY);
  if (!access.is()) return;
  Reference<css::container::XEnumeration> paragraphs = access->createEnumeration();
  std::vector<std::vector<Reference<css::text::XTextRange>>> stretches;
  while (paragraphs->hasMoreElements()) {
    Reference<css::uno::XInterface> element(paragraphs->nextElement(), UNO_QUERY);
    if (Supports(element, "com.sun.star.text.TextTable")) {
      // A table stands among the paragraphs and has no portions itself, so each cell is walked as
      // a text of its own; a table inside a cell is reached by the same recursion.
      Reference<css::text::XTextTable> table(element, UNO_QUERY_THROW);
      const Sequence<OUString> names = table->getCellNames();
      for (sal_Int32 i = 0; i < names.getLength(); ++i) {
        WalkStretches(Reference<css::text::XText>(table->getCellByName(names[i]), UNO_QUERY),
                      stretch);
      }
      continue;
    }
    Reference<css::container::XEnumerationAccess> paragraph(element, UNO_QUERY);
    if (!paragraph.is()) continue;
    // Starts each paragraph with one empty stretch: back() is then valid from the first portion
    // on, and no stretch runs across a paragraph's end.
    stretches.assign(1, {});
    Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
    while (portions->hasMoreElements()) {
      Reference<css::beans::XPropertySet> props(portions->nextElement(), UNO_QUERY);
      if (!props.is()) continue;
      const OUString type = Get<OUString>(props, "TextPortionType");
      if (type == "Text") {
        stretches.back().emplace_back(props, UNO_QUERY_THROW);
      } else if (!IsMark(type) && !stretches.back().empty()) {
        stretches.emplace_back();
      }
    }
    for (const auto& runs : stretches) {
      // The last stretch is empty when the paragraph has no text or ends in a field.
      if (!runs.empty()) stretch(runs);
    }
  }
}

void WalkPortions(const Reference<css::text::XText>& text,
                  const std::function<void(const Reference<css::text::XTextRange>&)>& portion) {
  // Drops the grouping but keeps the order, so the n-th portion here is the n-th run that
  // RunsBody::Runs returns.
  WalkStretches(text, [&](const std::vector<Reference<css::text::XTextRange>>& runs) {
    for (const auto& run : runs) portion(run);
  });
}

// RunsBody takes over the vector of references; the texts themselves remain the document's, and
// changes go straight into it.
std::unique_ptr<TextBody> MakeRunsBody(std::vector<Reference<css::text::XText>> texts, bool writer,
                                       bool wholeFont) {
  return std::make_unique<RunsBody>(std::move(texts), writer, wholeFont);
}

std::unique_ptr<TextBody> MakePropertyBody(std::vector<Reference<css::beans::XPropertySet>> objects,
                                           const char* property, const char* fontProperty) {
  return std::make_unique<PropertyBody>(std::move(objects), property, fontProperty);
}

std::unique_ptr<TextBody> MakePropertiesBody(Reference<css::beans::XPropertySet> object,
                                             std::vector<const char*> names) {
  return std::make_unique<PropertiesBody>(std::move(object), std::move(names));
}

std::unique_ptr<TextBody> MakeSimpleTextBody(Reference<css::text::XSimpleText> text) {
  return std::make_unique<SimpleTextBody>(std::move(text));
}

}  // namespace vok::office
