// The document interface on LibreOffice's UNO API.
//
// The same code serves two callers: the component inside the office process
// (office_component.cpp), where every call is a plain function call, and the
// program over the office's pipe, where every call is a round trip; the first
// is the one conversions use.
#ifndef VOKAPP_OFFICE_UNO_DOCUMENT_H_
#define VOKAPP_OFFICE_UNO_DOCUMENT_H_

#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>
#include <string>

#include "office/document.h"

namespace vok::office {

inline rtl::OUString ToOUString(const Text& text) {
  return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.data()),
                       static_cast<sal_Int32>(text.size()));
}
inline Text FromOUString(const rtl::OUString& text) {
  return Text(reinterpret_cast<const char16_t*>(text.getStr()), text.getLength());
}

// The file URL of a local path, every byte outside the unreserved characters
// percent-encoded (Chinese, spaces, "#", "%"). A relative path is made absolute.
rtl::OUString FileUrl(const std::string& path);

// Inside a catch block: the message of the UNO exception being handled, with
// its type; "" for any other exception.
std::string DescribeUnoException();

class UnoOffice : public Office {
 public:
  explicit UnoOffice(
      const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& context);
  std::unique_ptr<Document> Open(const std::string& path) override;
  const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& context() const {
    return context_;
  }

 private:
  com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context_;
};

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_UNO_DOCUMENT_H_
