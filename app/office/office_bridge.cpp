/*
 * Resolves the office's component context over a named pipe and makes the later calls through that
 * one reference. Connect has to succeed first: Answers and Terminate accept an empty reference,
 * while the other calls on the office use it unchecked. ProductName and CloseDocuments turn UNO
 * exceptions into the program's own failures.
 */
#include "office/office_bridge.h"

#include <signal.h>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <vector>

#include "frame/failure.h"
#include "office/job_protocol.h"

namespace vok {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

OUString ToOU(const QString& text) { return office::ToOUString(text.toStdU16String()); }

// The program's own UNO runtime, bootstrapped once, with the office's types.
Reference<css::uno::XComponentContext> LocalContext() {
  // Initialised on the first call and shared by later ones; if the bootstrap throws, the static
  // stays unset and the next call tries again.
  static const Reference<css::uno::XComponentContext> context = [] {
    // A write to the pipe of an office that has just ended (the first start on
    // a new profile ends itself; a killed office) must fail, not end the program.
    ::signal(SIGPIPE, SIG_IGN);
    ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" VOK_LO_PROGRAM_DIR "/fundamentalrc", 0);
    // The variable has to be set before this call, which reads it; the 0 above keeps a value
    // already in the environment.
    return cppu::defaultBootstrap_InitialComponentContext();
  }();
  return context;
}

// A view of the office's configuration at the node path, for reading or for changing.
Reference<css::uno::XInterface> Configuration(const Reference<css::uno::XComponentContext>& remote,
                                              const char* service, const char* nodePath) {
  // Created by the office's own service manager, so the settings reached are those of the running
  // office, not of the local runtime.
  Reference<css::lang::XMultiServiceFactory> provider(
      remote->getServiceManager()->createInstanceWithContext(
          ToOU("com.sun.star.configuration.ConfigurationProvider"), remote),
      UNO_QUERY_THROW);
  Sequence<Any> args(1);
  args[0] <<= css::beans::NamedValue(ToOU("nodepath"), Any(OUString::createFromAscii(nodePath)));
  return provider->createInstanceWithArguments(OUString::createFromAscii(service), args);
}

}  // namespace

bool OfficeBridge::Connect(const QString& pipe, QString* failure) {
  try {
    const Reference<css::bridge::XUnoUrlResolver> resolver =
        css::bridge::UnoUrlResolver::create(LocalContext());
    // The text after "uno:" must match the office's --accept argument: pipe "p1" gives
    // "uno:pipe,name=p1;urp;StarOffice.ComponentContext".
    remote_.set(
        resolver->resolve(ToOU("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")),
        UNO_QUERY);
    if (!remote_.is()) return false;
    DisableLockFiles();
    return true;
  } catch (const css::connection::NoConnectException&) {
    // not listening yet
  } catch (const css::uno::Exception& e) {
    // The reference may already be set when turning the lock files off throws; clearing it keeps
    // Answers from reporting a half-prepared office as ready.
    remote_.clear();
    *failure = FromOU(e.Message);
  }
  return false;
}

void OfficeBridge::Drop() {
  // Built on the context dropped below; if it were kept, Remote would go on handing out an object
  // bound to the old office after a new Connect.
  remoteOffice_.reset();
  remote_.clear();
}

bool OfficeBridge::Answers() {
  if (!remote_.is()) return false;
  try {
    // A real call to the office, since a reference that is set says nothing about whether the
    // process still lives.
    return remote_->getServiceManager().is();
  } catch (const css::uno::Exception&) {
    return false;
  }
}

void OfficeBridge::DisableLockFiles() {
  Reference<css::container::XNameReplace> misc(
      Configuration(remote_, "com.sun.star.configuration.ConfigurationUpdateAccess",
                    "/org.openoffice.Office.Common/Misc"),
      UNO_QUERY_THROW);
  // UseLocking is the switch loading reads; the two below alone still
  // leave a lock file beside the document while it is open.
  misc->replaceByName(ToOU("UseLocking"), Any(false));
  misc->replaceByName(ToOU("UseDocumentOOoLockFile"), Any(false));
  misc->replaceByName(ToOU("UseDocumentSystemFileLocking"), Any(false));
  // The replaced values are only pending until this commit; without it the office keeps its former
  // settings.
  Reference<css::util::XChangesBatch>(misc, UNO_QUERY_THROW)->commitChanges();
}

QString OfficeBridge::ProductName() {
  try {
    Reference<css::container::XNameAccess> product(
        Configuration(remote_, "com.sun.star.configuration.ConfigurationAccess",
                      "/org.openoffice.Setup/Product"),
        UNO_QUERY_THROW);
    OUString name, version;
    // A value of another type leaves its string empty; the trim then removes the stray space, so a
    // missing version gives just the name.
    product->getByName(ToOU("ooName")) >>= name;
    product->getByName(ToOU("ooSetupVersion")) >>= version;
    return (FromOU(name) + " " + FromOU(version)).trimmed();
  } catch (const css::uno::Exception& e) {
    Fail(kInternal, FromOU(e.Message));
  }
}

void OfficeBridge::CloseDocuments() {
  try {
    Reference<css::container::XEnumeration> documents =
        css::frame::Desktop::create(remote_)->getComponents()->createEnumeration();
    // Collected before any is closed, because closing a document changes the collection being
    // enumerated.
    std::vector<Reference<css::util::XCloseable>> open;
    while (documents->hasMoreElements()) open.emplace_back(documents->nextElement(), UNO_QUERY);
    for (const auto& document : open) {
      // Components that cannot be closed this way came out of the query empty and are skipped.
      // Passing true hands ownership to whoever vetoes the close, who must then close the document
      // later.
      if (document.is()) document->close(true);
    }
  } catch (const css::uno::Exception& e) {
    Fail(kInternal, FromOU(e.Message));
  }
}

void OfficeBridge::Terminate() {
  if (!remote_.is()) return;
  try {
    css::frame::Desktop::create(remote_)->terminate();
  } catch (...) {
    // The bridge goes down with the office: an exception is the normal answer.
  }
}

Reference<css::task::XJob> OfficeBridge::NewJob() {
  return Reference<css::task::XJob>(
      remote_->getServiceManager()->createInstanceWithContext(ToOU(office::kPassJobName), remote_),
      UNO_QUERY);
}

office::Office& OfficeBridge::Remote() {
  // Built on first use and reused until Drop, so the returned reference must not be kept past
  // that.
  if (!remoteOffice_) remoteOffice_ = std::make_unique<office::UnoOffice>(remote_);
  return *remoteOffice_;
}

}  // namespace vok
