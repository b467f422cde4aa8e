/*
 * Opens files in the office, presents them as stories, sheets or pages with editable texts, and
 * stores the result. UnoOffice::Open loads a component and wraps it in a UnoDocument, which
 * settles the document's kind once; the methods that list content give nothing for a kind they do
 * not serve. StoreTo sends the office's output through FileOutput, so that a failed write is known
 * by its error number. Close empties the component reference, after which the document's other
 * methods are no longer to be used.
 */
#include "office/uno_document.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XMasterPagesSupplier.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/io/XOutputStream.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/presentation/XHandoutMasterSupplier.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextFramesSupplier.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/TypeClass.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <cppuhelper/implbase1.hxx>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <rtl/ref.hxx>

#include "office/uno_shape.h"
#include "office/uno_sheet.h"
#include "office/uno_support.h"
#include "office/uno_text.h"

namespace vok::office {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// The bytes of a store, written to its file by the program's own calls. The
// office's own file writer, given a disk with no room, retries a refused
// write until the job's time is up and leaves its temporary files beside the
// output; here the first refused write ends the store, and the reason is kept.
class FileOutput : public cppu::WeakImplHelper1<css::io::XOutputStream> {
 public:
  // Opens the file, made anew or emptied; error() tells when it could not.
  explicit FileOutput(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
        error_(fd_ < 0 ? errno : 0) {}
  // Covers the case where an exception leaves before Close() was called; after Close() the
  // descriptor is -1 and nothing happens here. A failure at this point is not reported.
  ~FileOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // Writes the whole block or throws. A write may take fewer bytes than it was given: of 10000
  // bytes with 4096 taken, the loop goes on with 5904 from offset 4096. Once an error is kept,
  // later calls write nothing and throw again.
  void SAL_CALL writeBytes(const Sequence<sal_Int8>& data) override {
    const char* bytes = reinterpret_cast<const char*>(data.getConstArray());
    size_t left = static_cast<size_t>(data.getLength());
    while (left > 0 && error_ == 0) {
      const ssize_t written = ::write(fd_, bytes, left);
      // A signal interrupted the call before any byte was written, so the same bytes are tried
      // again.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        // A result of 0 sets no errno, so it is counted as a full disk; otherwise the loop would
        // repeat without moving on.
        error_ = written < 0 ? errno : ENOSPC;
        break;
      }
      bytes += written;
      left -= static_cast<size_t>(written);
    }
    // The exception carries only a text to the office. The number stays in error_ for StoreTo to
    // read afterwards.
    if (error_ != 0) throw css::io::IOException(Ascii(std::strerror(error_)));
  }
  // Nothing is buffered in this class, so there is nothing to flush.
  void SAL_CALL flush() override {}
  // The office may close the stream before StoreTo does. A second Close() does not touch the
  // descriptor and returns the same kept error.
  void SAL_CALL closeOutput() override { Close(); }

  // Closes the file (a file system may report a failed write only here);
  // the first failure's errno, or 0.
  int Close() {
    if (fd_ >= 0) {
      if (::close(fd_) != 0 && error_ == 0) error_ = errno;
      // The descriptor is given up even when closing failed. Closing the number twice could hit
      // another file that was opened under it in the meantime.
      fd_ = -1;
    }
    return error_;
  }
  int error() const { return error_; }

 private:
  int fd_;
  int error_;
};

class UnoPage : public Page {
 public:
  // The notes flag makes Name() empty and stops Notes() from looking further.
  UnoPage(Reference<css::drawing::XDrawPage> page, bool isNotes = false)
      : page_(std::move(page)), isNotes_(isNotes) {}
  Text Name() override {
    Reference<css::container::XNamed> named(page_, UNO_QUERY);
    return named.is() && !isNotes_ ? FromOUString(named->getName()) : Text();
  }
  void SetName(const Text& name) override {
    // A page that cannot be named makes the query throw, where Name() would return an empty text.
    Reference<css::container::XNamed>(page_, UNO_QUERY_THROW)->setName(ToOUString(name));
  }
  std::vector<std::unique_ptr<Shape>> Shapes() override {
    return ShapesOf(Reference<css::container::XIndexAccess>(page_, UNO_QUERY));
  }
  // The texts a page shows in its header, footer and date fields (kept as
  // properties of the page); null when the page has none of them.
  std::unique_ptr<TextBody> HeaderFooter() override {
    Reference<css::beans::XPropertySet> props(page_, UNO_QUERY);
    if (!props.is()) return nullptr;
    const auto info = props->getPropertySetInfo();
    // The pointers are to string literals, which live as long as the program, so they stay valid
    // however long the body is kept.
    std::vector<const char*> names;
    for (const char* name : {"HeaderText", "FooterText", "DateTimeText"}) {
      if (info->hasPropertyByName(Ascii(name))) names.push_back(name);
    }
    if (names.empty()) return nullptr;
    return MakePropertiesBody(props, names);
  }
  std::unique_ptr<Page> Notes() override {
    // A notes page is a page too, so this ends the descent for a caller that goes from pages to
    // their notes.
    if (isNotes_) return nullptr;
    Reference<css::presentation::XPresentationPage> page(page_, UNO_QUERY);
    if (!page.is() || !page->getNotesPage().is()) return nullptr;
    return std::make_unique<UnoPage>(page->getNotesPage(), true);
  }

 private:
  Reference<css::drawing::XDrawPage> page_;
  bool isNotes_;
};

// Keeps the container's order. The container must not be an empty reference, and an element that
// is not a draw page throws.
std::vector<std::unique_ptr<Page>> PagesOf(const Reference<css::container::XIndexAccess>& pages) {
  std::vector<std::unique_ptr<Page>> out;
  for (sal_Int32 i = 0, n = pages->getCount(); i < n; ++i)
    out.push_back(std::make_unique<UnoPage>(
        Reference<css::drawing::XDrawPage>(pages->getByIndex(i), UNO_QUERY_THROW)));
  return out;
}

// Adds the texts of a header or footer unless an earlier page style shares it.
void AddShared(std::vector<std::pair<StoryType, Reference<css::text::XText>>>& seen, StoryType type,
               const Reference<css::beans::XPropertySet>& style, const char* name) {
  Reference<css::text::XText> text(style->getPropertyValue(Ascii(name)), UNO_QUERY);
  if (!text.is()) return;
  for (const auto& s : seen) {
    // References compare by object identity, not by content: two headers with equal words but
    // separate text objects are both kept, while one object met twice is kept once, under the type
    // it was first seen with.
    if (s.second == text) return;
  }
  seen.emplace_back(type, text);
}

class UnoDocument : public Document {
 public:
  explicit UnoDocument(Reference<css::lang::XComponent> component)
      : component_(std::move(component)) {
    // A component with none of these services keeps the kind kOther, and its stories, sheets and
    // pages are all empty.
    if (Supports(component_, "com.sun.star.text.TextDocument")) {
      kind_ = DocumentKind::kText;
    } else if (Supports(component_, "com.sun.star.sheet.SpreadsheetDocument")) {
      kind_ = DocumentKind::kWorkbook;
    } else if (Supports(component_, "com.sun.star.presentation.PresentationDocument")) {
      kind_ = DocumentKind::kPresentation;
    }
  }
  ~UnoDocument() override {
    // Closing can throw, for example when a listener vetoes it, and an exception must not leave a
    // destructor.
    try {
      Close();
    } catch (...) {
      // A document that cannot be closed goes with its office.
    }
  }

  DocumentKind Kind() override { return kind_; }

  // The built-in texts, then the user-defined properties holding a string
  // (Category, Company and Manager of the word processor's files among them).
  std::vector<Text> PropertyNames() override {
    std::vector<Text> names(std::begin(kTextPropertyNames), std::end(kTextPropertyNames));
    const Reference<css::beans::XPropertySet> user = UserProperties();
    const Sequence<css::beans::Property> all = user->getPropertySetInfo()->getProperties();
    for (sal_Int32 i = 0; i < all.getLength(); ++i) {
      // Properties of other types, such as numbers or dates, are left out because Property() reads
      // strings and would throw for them.
      if (all[i].Type.getTypeClass() == css::uno::TypeClass_STRING)
        names.push_back(FromOUString(all[i].Name));
    }
    return names;
  }
  Text Property(const Text& name) override {
    const auto props = Properties();
    if (name == u"Title") return FromOUString(props->getTitle());
    if (name == u"Subject") return FromOUString(props->getSubject());
    if (name == u"Author") return FromOUString(props->getAuthor());
    if (name == u"Description") return FromOUString(props->getDescription());
    if (name == u"ModifiedBy") return FromOUString(props->getModifiedBy());
    if (name == u"Keywords") {
      const Sequence<OUString> words = props->getKeywords();
      OUString joined;
      // Keywords are joined into one text, so "red" and "blue" read as "red, blue". SetProperty
      // splits at the commas again.
      for (sal_Int32 i = 0; i < words.getLength(); ++i)
        joined += (i ? Ascii(", ") : OUString()) + words[i];
      return FromOUString(joined);
    }
    OUString value;
    const Reference<css::beans::XPropertySet> user = UserProperties();
    // The extraction fails for a value that is not a string, so such a property is refused just
    // like an unknown name.
    if (!user->getPropertySetInfo()->hasPropertyByName(ToOUString(name)) ||
        !(user->getPropertyValue(ToOUString(name)) >>= value))
      throw OfficeError("no text property " + ToUtf8(name));
    return FromOUString(value);
  }
  void SetProperty(const Text& name, const Text& value) override {
    const auto props = Properties();
    const OUString v = ToOUString(value);
    if (name == u"Title") return props->setTitle(v);
    if (name == u"Subject") return props->setSubject(v);
    if (name == u"Author") return props->setAuthor(v);
    if (name == u"Description") return props->setDescription(v);
    if (name == u"ModifiedBy") return props->setModifiedBy(v);
    if (name == u"Keywords") {
      std::vector<OUString> words;
      // getToken moves the start past each comma and sets it to -1 after the last word, which ends
      // the loop. From "red, , blue" come "red" and "blue"; the blank word is dropped.
      for (sal_Int32 start = 0; start >= 0;) {
        const OUString word = v.getToken(0, ',', start).trim();
        if (!word.isEmpty()) words.push_back(word);
      }
      return props->setKeywords(
          Sequence<OUString>(words.data(), static_cast<sal_Int32>(words.size())));
    }
    const Reference<css::beans::XPropertySet> user = UserProperties();
    // A property is changed but not created here: an unknown name is refused.
    if (!user->getPropertySetInfo()->hasPropertyByName(ToOUString(name)))
      throw OfficeError("no text property " + ToUtf8(name));
    user->setPropertyValue(ToOUString(name), Any(v));
  }

  std::vector<Story> Stories() override {
    // The list is filled in a fixed order: main text, footnotes, endnotes, comments and typed
    // fields, frames, headers and footers, shapes. Kinds without texts are left out.
    std::vector<Story> out;
    if (kind_ != DocumentKind::kText) return out;
    // Makes one story over all the texts it is given, so all footnotes share a single body. An
    // empty list adds no story.
    auto add = [&](StoryType type, std::vector<Reference<css::text::XText>> texts) {
      if (!texts.empty())
        out.push_back({type, MakeRunsBody(std::move(texts), type != StoryType::kShape)});
    };
    Reference<css::text::XTextDocument> doc(component_, UNO_QUERY_THROW);
    add(StoryType::kMain, {doc->getText()});
    add(StoryType::kFootnotes,
        TextsOf(
            Reference<css::text::XFootnotesSupplier>(component_, UNO_QUERY_THROW)->getFootnotes()));
    add(StoryType::kEndnotes,
        TextsOf(
            Reference<css::text::XEndnotesSupplier>(component_, UNO_QUERY_THROW)->getEndnotes()));
    AddComments(out);
    Reference<css::container::XNameAccess> frames(
        Reference<css::text::XTextFramesSupplier>(component_, UNO_QUERY_THROW)->getTextFrames(),
        UNO_QUERY_THROW);
    // Frames are taken by name, in the order the container lists them, and make one story
    // together.
    std::vector<Reference<css::text::XText>> frameTexts;
    const Sequence<OUString> names = frames->getElementNames();
    for (sal_Int32 i = 0; i < names.getLength(); ++i)
      frameTexts.emplace_back(frames->getByName(names[i]), UNO_QUERY);
    add(StoryType::kTextFrame, frameTexts);
    AddHeadersAndFooters(add);
    AddShapes(add);
    return out;
  }

  std::vector<std::unique_ptr<Sheet>> Sheets() override {
    std::vector<std::unique_ptr<Sheet>> out;
    if (kind_ != DocumentKind::kWorkbook) return out;
    Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(component_, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    for (sal_Int32 i = 0, n = sheets->getCount(); i < n; ++i)
      out.push_back(
          MakeSheet(Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(i), UNO_QUERY_THROW)));
    return out;
  }
  std::vector<std::unique_ptr<Page>> Masters() override {
    // The kind is tested before the throwing query, so that another kind of document gives an
    // empty list and not an error.
    if (kind_ != DocumentKind::kPresentation) return {};
    Reference<css::drawing::XMasterPagesSupplier> supplier(component_, UNO_QUERY_THROW);
    return PagesOf(
        Reference<css::container::XIndexAccess>(supplier->getMasterPages(), UNO_QUERY_THROW));
  }
  std::unique_ptr<Page> HandoutMaster() override {
    // This query does not throw: a presentation without a handout master gives null, as another
    // kind of document does.
    Reference<css::presentation::XHandoutMasterSupplier> supplier(component_, UNO_QUERY);
    if (kind_ != DocumentKind::kPresentation || !supplier.is() ||
        !supplier->getHandoutMasterPage().is())
      return nullptr;
    return std::make_unique<UnoPage>(supplier->getHandoutMasterPage());
  }
  std::vector<std::unique_ptr<Page>> Slides() override {
    if (kind_ != DocumentKind::kPresentation) return {};
    Reference<css::drawing::XDrawPagesSupplier> supplier(component_, UNO_QUERY_THROW);
    return PagesOf(
        Reference<css::container::XIndexAccess>(supplier->getDrawPages(), UNO_QUERY_THROW));
  }

  // Holds back view updates and the recording of undo steps while edits are made. Both locks are
  // counted by the office, so each Lock() needs its own Unlock().
  void Lock() override {
    Reference<css::frame::XModel> model(component_, UNO_QUERY);
    if (model.is()) model->lockControllers();
    if (auto undo = UndoManager(); undo.is()) undo->lock();
  }
  void Unlock() override {
    // Releases in the reverse order of Lock(). Unlocking an undo manager that is not locked
    // throws, so its state is asked first; the controllers are checked likewise.
    if (auto undo = UndoManager(); undo.is() && undo->isLocked()) undo->unlock();
    Reference<css::frame::XModel> model(component_, UNO_QUERY);
    if (model.is() && model->hasControllersLocked()) model->unlockControllers();
  }

  // The office writes into a stream of the program's own (FileOutput); links
  // are stored relative to the file's place as they would be to its URL.
  void StoreTo(const std::string& path, const std::string& filter) override {
    // Tested before the output is opened, because opening empties a file that is already there.
    if (filter.empty()) throw OfficeError("no file format", kOfficeRefusedNumber, Side::kOutput);
    // This reference keeps the stream alive after the office lets go of its own, so its error can
    // still be read below.
    rtl::Reference<FileOutput> output(new FileOutput(path));
    if (output->error() != 0) throw FileFailure(output->error(), Side::kOutput);
    Sequence<css::beans::PropertyValue> args(3);
    args[0] = NamedValue("FilterName", Any(Ascii(filter.c_str())));
    args[1] = NamedValue("OutputStream", Any(Reference<css::io::XOutputStream>(output.get())));
    args[2] = NamedValue("DocumentBaseURL", Any(FileUrl(path)));
    // A modified document is stored with its author fields set to the office's
    // user (none here): the edits are the program's, not a new author's.
    Reference<css::util::XModifiable> modifiable(component_, UNO_QUERY);
    if (modifiable.is() && modifiable->isModified()) modifiable->setModified(false);
    std::string refused;
    // A refusal is not passed on at once: the stream has to be closed first, because its error
    // number may explain the refusal.
    try {
      Reference<css::frame::XStorable>(component_, UNO_QUERY_THROW)
          ->storeToURL(Ascii("private:stream"), args);
    } catch (const css::uno::Exception& e) {
      refused = Utf8(e.Message);
    }
    // The file's error goes before the office's message. On a full disk the office merely relays
    // the exception from writeBytes, while the number here names the cause.
    if (const int err = output->Close(); err != 0) throw FileFailure(err, Side::kOutput);
    if (!refused.empty())
      throw OfficeError(OfficeMessageText(refused),
                        OfficeMessageNumber(refused, kOfficeRefusedNumber), Side::kOutput);
  }
  void Close() override {
    if (!component_.is()) return;
    Reference<css::lang::XComponent> component = component_;
    // Cleared before the closing call, so that a second Close(), or the destructor after a failed
    // one, does nothing. The local reference keeps the component alive meanwhile.
    component_.clear();
    Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
    if (closeable.is()) {
      // With true, whoever vetoes the closing takes over the duty to close the document later.
      closeable->close(true);
    } else {
      // A component that cannot be closed through XCloseable is disposed of directly.
      component->dispose();
    }
  }

 private:
  // Fetched from the component at each call, so nothing is held beyond Close(). On a closed
  // document the query in Properties() throws.
  Reference<css::beans::XPropertySet> UserProperties() {
    return Reference<css::beans::XPropertySet>(Properties()->getUserDefinedProperties(),
                                               UNO_QUERY_THROW);
  }
  Reference<css::document::XDocumentProperties> Properties() {
    return Reference<css::document::XDocumentPropertiesSupplier>(component_, UNO_QUERY_THROW)
        ->getDocumentProperties();
  }
  Reference<css::document::XUndoManager> UndoManager() {
    Reference<css::document::XUndoManagerSupplier> supplier(component_, UNO_QUERY);
    // The reference is empty for a component without an undo manager; Lock() and Unlock() test for
    // that.
    return supplier.is() ? supplier->getUndoManager() : Reference<css::document::XUndoManager>();
  }
  static std::vector<Reference<css::text::XText>> TextsOf(
      const Reference<css::container::XIndexAccess>& notes) {
    std::vector<Reference<css::text::XText>> texts;
    // An empty container reference counts as holding no notes.
    for (sal_Int32 i = 0, n = notes.is() ? notes->getCount() : 0; i < n; ++i)
      texts.emplace_back(notes->getByIndex(i), UNO_QUERY);
    return texts;
  }
  // Comments, and the fields holding a text the user typed (input fields and
  // their prompts, placeholders); fields the office computes (page numbers,
  // dates) stay.
  void AddComments(std::vector<Story>& out) {
    Reference<css::container::XEnumerationAccess> fields(
        Reference<css::text::XTextFieldsSupplier>(component_, UNO_QUERY_THROW)->getTextFields(),
        UNO_QUERY_THROW);
    // Fields are sorted into these lists first, because the enumeration mixes the kinds and a
    // story takes all fields of one kind together. Fields matching none of the three services are
    // left alone.
    std::vector<Reference<css::beans::XPropertySet>> comments, inputs, placeholders;
    Reference<css::container::XEnumeration> e = fields->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::beans::XPropertySet> field(e->nextElement(), UNO_QUERY);
      if (Supports(field, "com.sun.star.text.textfield.Annotation")) {
        comments.push_back(field);
      } else if (Supports(field, "com.sun.star.text.textfield.Input")) {
        inputs.push_back(field);
      } else if (Supports(field, "com.sun.star.text.textfield.JumpEdit")) {
        placeholders.push_back(field);
      }
    }
    if (!comments.empty())
      out.push_back({StoryType::kComments, MakePropertyBody(comments, "Content")});
    // Input fields give two stories over the same fields, their content and then their prompt,
    // since a body here is made for one property.
    if (!inputs.empty()) {
      out.push_back({StoryType::kMain, MakePropertyBody(inputs, "Content")});
      // The prompt the field shows when it is filled in (its description).
      out.push_back({StoryType::kMain, MakePropertyBody(inputs, "Hint")});
    }
    if (!placeholders.empty())
      out.push_back({StoryType::kMain, MakePropertyBody(placeholders, "PlaceHolder")});
  }
  template <typename Add>
  void AddHeadersAndFooters(Add& add) {
    Reference<css::container::XNameAccess> families(
        Reference<css::style::XStyleFamiliesSupplier>(component_, UNO_QUERY_THROW)
            ->getStyleFamilies(),
        UNO_QUERY_THROW);
    Reference<css::container::XIndexAccess> styles(families->getByName(Ascii("PageStyles")),
                                                   UNO_QUERY_THROW);
    // Kept across all page styles, so a text is recognised as shared both between two styles and
    // between the variants of one style.
    std::vector<std::pair<StoryType, Reference<css::text::XText>>> seen;
    for (sal_Int32 i = 0, n = styles->getCount(); i < n; ++i) {
      Reference<css::beans::XPropertySet> style(styles->getByIndex(i), UNO_QUERY_THROW);
      // A style whose header is switched off adds none of its header texts, and the footer is
      // handled the same way.
      if (Get<bool>(style, "HeaderIsOn")) {
        // The primary text goes first because the first entry wins: if the left or first-page
        // header is the same object, it is listed once, as the primary header.
        AddShared(seen, StoryType::kPrimaryHeader, style, "HeaderText");
        AddShared(seen, StoryType::kEvenPagesHeader, style, "HeaderTextLeft");
        AddShared(seen, StoryType::kFirstPageHeader, style, "HeaderTextFirst");
      }
      if (Get<bool>(style, "FooterIsOn")) {
        AddShared(seen, StoryType::kPrimaryFooter, style, "FooterText");
        AddShared(seen, StoryType::kEvenPagesFooter, style, "FooterTextLeft");
        AddShared(seen, StoryType::kFirstPageFooter, style, "FooterTextFirst");
      }
    }
    // Each header or footer becomes a story of its own, unlike the notes, so that it can carry its
    // own type.
    for (auto& [type, text] : seen) add(type, {text});
  }
  template <typename Add>
  void AddShapes(Add& add) {
    AddShapeTexts(
        Reference<css::container::XIndexAccess>(
            Reference<css::drawing::XDrawPageSupplier>(component_, UNO_QUERY_THROW)->getDrawPage(),
            UNO_QUERY_THROW),
        add);
  }
  // The texts of the shapes, the members of groups at any depth among them.
  template <typename Add>
  static void AddShapeTexts(const Reference<css::container::XIndexAccess>& shapes, Add& add) {
    for (sal_Int32 i = 0, n = shapes->getCount(); i < n; ++i) {
      Reference<css::uno::XInterface> shape(shapes->getByIndex(i), UNO_QUERY);
      if (Supports(shape, "com.sun.star.text.TextFrame")) continue;  // a story of its own
      Reference<css::drawing::XShapeDescriptor> descriptor(shape, UNO_QUERY);
      if (descriptor.is() && descriptor->getShapeType() == "com.sun.star.drawing.GroupShape") {
        // A group is replaced by its members. With a group of two shapes, one of them a group of
        // three, four texts can come out, in the order of the containers.
        AddShapeTexts(Reference<css::container::XIndexAccess>(shape, UNO_QUERY_THROW), add);
        continue;
      }
      Reference<css::text::XText> text(shape, UNO_QUERY);
      // Every shape with a text becomes its own story; a shape without the text interface is
      // skipped.
      if (text.is()) add(StoryType::kShape, {text});
    }
  }

  // Empty once Close() has run, which is how a repeated Close() knows there is nothing left to do.
  Reference<css::lang::XComponent> component_;
  DocumentKind kind_ = DocumentKind::kOther;
};

}  // namespace

OUString FileUrl(const std::string& path) {
  const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // The bytes are taken as unsigned because a negative value is not allowed in isalnum and would
  // index outside kHex. A percent sign, 0x25, becomes %25, from the digits at 2 and 5.
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return Ascii(url.c_str());
}

// To be called only from within a catch block: the bare throw raises the current exception again
// to find its type, and without one the program ends.
std::string DescribeUnoException() {
  try {
    throw;
  } catch (const css::uno::Exception& e) {
    // An empty message is replaced, because an empty result tells the caller that the exception
    // was not one of the office's.
    return Utf8(e.Message.isEmpty() ? Ascii("office call refused") : e.Message);
  } catch (...) {
    return {};
  }
}

// The context is kept for Open(), which creates the desktop from it for each document.
UnoOffice::UnoOffice(const Reference<css::uno::XComponentContext>& context) : context_(context) {}

namespace {

// Answers the office's questions while a document loads: every one is
// refused (there is nobody to give a password or to allow a repair), and the
// first says why the document could not be opened.
class LoadQuestions : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
 public:
  void SAL_CALL handle(const Reference<css::task::XInteractionRequest>& request) override {
    // Later questions do not overwrite the first reason, as they may merely follow from it.
    if (!asked()) reason_ = ReasonOf(request->getRequest().getValueTypeName());
    const Sequence<Reference<css::task::XInteractionContinuation>> choices =
        request->getContinuations();
    // The choices are searched for an abort completely before a disapproval is considered, so an
    // abort wins wherever it stands in the list. If neither is offered, nothing is selected.
    for (sal_Int32 i = 0; i < choices.getLength(); ++i) {
      if (Reference<css::task::XInteractionAbort>(choices[i], UNO_QUERY).is())
        return choices[i]->select();
    }
    for (sal_Int32 i = 0; i < choices.getLength(); ++i) {
      if (Reference<css::task::XInteractionDisapprove>(choices[i], UNO_QUERY).is())
        return choices[i]->select();
    }
  }
  // The failure the first question tells of; number 0 when none was asked.
  const OfficeError& reason() const { return reason_; }
  // Works as long as ReasonOf gives numbers other than 0, since 0 stands for no question.
  bool asked() const { return reason_.number() != 0; }

 private:
  static OfficeError ReasonOf(const OUString& question) {
    // The type name is searched for a part of it, so that several password requests with longer
    // names match alike. A question of an unknown type keeps its type name as the message.
    if (question.indexOf("PasswordRequest") >= 0)
      return OfficeError("", kPasswordNumber, Side::kInput);
    if (question.indexOf("BrokenPackage") >= 0)
      return OfficeError("", kDamagedNumber, Side::kInput);
    return OfficeError(Utf8(question), kDamagedNumber, Side::kInput);
  }
  OfficeError reason_{"", 0, Side::kInput};
};

}  // namespace

std::unique_ptr<Document> UnoOffice::Open(const std::string& path) {
  // A missing path or a folder is refused before the office is asked, so it gets its own number
  // and not a general loading failure.
  if (!std::filesystem::is_regular_file(path)) throw OfficeError("", kNotFoundNumber, Side::kInput);
  Reference<css::frame::XComponentLoader> loader(css::frame::Desktop::create(context_),
                                                 UNO_QUERY_THROW);
  // Held here as well as by the office, so that the reason can be read after loading has ended.
  rtl::Reference<LoadQuestions> questions(new LoadQuestions);
  Sequence<css::beans::PropertyValue> args(5);
  args[0] = NamedValue("Hidden", Any(true));
  // Not read-only: a read-only workbook refuses to rename its sheets. The
  // input is never stored to (StoreTo writes elsewhere) and the program's
  // office writes no lock files.
  args[1] = NamedValue("ReadOnly", Any(false));
  // Macros in the document are not run, and the next setting keeps its links from being updated
  // while it loads.
  args[2] = NamedValue("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE));
  args[3] = NamedValue("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE));
  args[4] = NamedValue("InteractionHandler",
                       Any(Reference<css::task::XInteractionHandler>(questions.get())));
  Reference<css::lang::XComponent> component;
  try {
    component = loader->loadComponentFromURL(FileUrl(path), Ascii("_blank"), 0, args);
  } catch (const css::uno::Exception& e) {
    // A refused question explains more than the exception that follows from it: a file with a
    // password is reported with the password number.
    if (questions->asked()) throw questions->reason();
    const std::string message = Utf8(e.Message);
    throw OfficeError(OfficeMessageText(message),
                      OfficeMessageNumber(message, kOfficeRefusedNumber), Side::kInput);
  }
  // The loader can also return nothing without throwing. The first question gives the reason if
  // there was one; otherwise the file counts as damaged.
  if (!component.is()) {
    if (questions->asked()) throw questions->reason();
    throw OfficeError("", kDamagedNumber, Side::kInput);
  }
  // A damaged office file is taken for plain text by the office's detection;
  // it is no document of the format its name gives.
  Reference<css::frame::XModel> model(component, UNO_QUERY);
  // The check is made only for a path whose name leads to a filter; for other names the office's
  // own detection stands.
  if (model.is() && !FilterForPath(path).empty()) {
    const Sequence<css::beans::PropertyValue> opened = model->getArgs();
    for (sal_Int32 i = 0; i < opened.getLength(); ++i) {
      OUString filter;
      // The load arguments hold many settings, so entries with another name, or a value that is
      // not a string, are passed over.
      if (opened[i].Name != "FilterName" || !(opened[i].Value >>= filter)) continue;
      if (filter.startsWith("Text")) {
        // The temporary wrapper closes the component before the failure is thrown; otherwise the
        // hidden document would stay open in the office.
        UnoDocument(component).Close();
        throw OfficeError("", kDamagedNumber, Side::kInput);
      }
    }
  }
  // From here the returned document is responsible for the component and closes it when destroyed.
  return std::make_unique<UnoDocument>(component);
}

}  // namespace vok::office
