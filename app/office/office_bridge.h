// The program's UNO bridge to its office: the office's component context
// reached over the office's pipe, and the calls the session makes on it.
//
// Every call is made from the thread that started the office. The calls that
// reach the office throw css::uno::Exception when it fails them.
#ifndef VOKAPP_OFFICE_OFFICE_BRIDGE_H_
#define VOKAPP_OFFICE_OFFICE_BRIDGE_H_

#include <QString>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <memory>

#include "office/uno_document.h"

namespace vok {

// An office text (an error message, a name) as the program's text.
inline QString FromOU(const rtl::OUString& text) {
  return QString::fromStdU16String(office::FromOUString(text));
}

class OfficeBridge {
 public:
  // Reaches the office listening on the pipe and turns its lock files off:
  // true when it answered. An office not yet listening leaves `failure`
  // alone; one that is ending (the first start on a new profile ends itself)
  // says why in it.
  bool Connect(const QString& pipe, QString* failure);
  // Forgets the office (its bridge goes down with it).
  void Drop();
  // The bridge is up and the office answers over it.
  bool Answers();

  // "LibreOffice 7.4", the office's name and version.
  QString ProductName();
  // Closes every document open in the office.
  void CloseDocuments();
  // Asks the office to end; the bridge goes down with it.
  void Terminate();
  // A new conversion job of the component; empty when the office has not
  // loaded the component.
  com::sun::star::uno::Reference<com::sun::star::task::XJob> NewJob();
  // The office as the document interface, over this bridge.
  office::Office& Remote();

 private:
  // Documents are opened for editing (a read-only document refuses renaming
  // its sheets) but never stored to their own file: the office must not put
  // lock files beside them.
  void DisableLockFiles();
  com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> remote_;
  std::unique_ptr<office::UnoOffice> remoteOffice_;
};

}  // namespace vok

#endif  // VOKAPP_OFFICE_OFFICE_BRIDGE_H_
