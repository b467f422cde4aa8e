// Texts of the office as text bodies (document.h): Writer's and the drawing
// layer's formatted texts run by run, texts held in a string property, and a
// cell comment's plain text.
#ifndef VOKAPP_OFFICE_UNO_TEXT_H_
#define VOKAPP_OFFICE_UNO_TEXT_H_

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/text/XSimpleText.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <functional>
#include <memory>
#include <vector>

#include "office/document.h"

namespace vok::office {

// Calls `stretch` for every stretch of running text of a text, tables
// included, in document order, with its text portions (the runs): a
// paragraph, or the part of one between two fields, notes or frames. A
// paragraph's portions are all found before the first is handed over, so
// that `stretch` may change them.
void WalkStretches(
    const com::sun::star::uno::Reference<com::sun::star::text::XText>& text,
    const std::function<
        void(const std::vector<com::sun::star::uno::Reference<com::sun::star::text::XTextRange>>&)>&
        stretch);

// Calls `portion` for every run of WalkStretches in turn.
void WalkPortions(
    const com::sun::star::uno::Reference<com::sun::star::text::XText>& text,
    const std::function<
        void(const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>&)>& portion);

// One or more texts walked as one body, their runs one after another.
// `writer` for Writer's own texts, whose runs keep their formatting when
// replaced; drawing texts take the new text as it is. `wholeFont`: SetFont
// sets the Western font too (a text effect's text has one font).
std::unique_ptr<TextBody> MakeRunsBody(
    std::vector<com::sun::star::uno::Reference<com::sun::star::text::XText>> texts,
    bool writer = false, bool wholeFont = false);

// Texts held in a string property each (comments' "Content", a control's
// "Label", a chart title's "String"): one run per object. SetFont sets
// `fontProperty` where an object has it; nothing when it is null.
std::unique_ptr<TextBody> MakePropertyBody(
    std::vector<com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet>> objects,
    const char* property, const char* fontProperty = nullptr);

// Texts held in several string properties of one object (a page's header,
// footer and date texts): one run per property. SetFont does nothing.
std::unique_ptr<TextBody> MakePropertiesBody(
    com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet> object,
    std::vector<const char*> names);

// A sheet's cell comment (XSimpleText only): one run.
std::unique_ptr<TextBody> MakeSimpleTextBody(
    com::sun::star::uno::Reference<com::sun::star::text::XSimpleText> text);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_UNO_TEXT_H_
