/*
 * Holds the extension lists that sort batch files into kinds, and fills, parses and searches them.
 * Entries carry no dot and lookups ignore case, so typed text goes through ParseExtList before
 * IsExtInList can compare against it. The HTML list lives in the session and is reached by
 * reference; the others are globals that stay empty until FillExtensionCollections runs.
 */
#include "batch/extensions.h"

#include <QFileInfo>

#include "frame/session.h"

QStringList& gcolHtmlExt() { return vok::TheSession().htmlExt; }
QStringList gcolTxtExt;
QStringList gcolWordExt;
QStringList gcolHtmlDocExt;
QStringList gcolXlsExt;
QStringList gcolPptExt;

namespace vok {

void FillExtensionCollections() {
  gcolHtmlExt() = {QStringLiteral("htm"), QStringLiteral("html")};
  gcolTxtExt = {QStringLiteral("txt")};
  gcolWordExt = {QStringLiteral("doc"), QStringLiteral("rtf"), QStringLiteral("pab"),
                 QStringLiteral("olk"), QStringLiteral("scd"), QStringLiteral("wk1"),
                 QStringLiteral("wk3"), QStringLiteral("wk4"), QStringLiteral("sam"),
                 QStringLiteral("mcw"), QStringLiteral("wri"), QStringLiteral("cwi")};
  gcolHtmlDocExt.clear();
  gcolXlsExt = {QStringLiteral("xls")};
  gcolPptExt = {QStringLiteral("ppt")};
  // KeepsItsExtension names the same nine formats. One added only here would be sorted correctly,
  // but its outputs could be renamed to the older extension.
  gcolWordExt << QStringLiteral("docx") << QStringLiteral("docm") << QStringLiteral("odt");
  gcolXlsExt << QStringLiteral("xlsx") << QStringLiteral("xlsm") << QStringLiteral("ods");
  gcolPptExt << QStringLiteral("pptx") << QStringLiteral("pptm") << QStringLiteral("odp");
}

bool KeepsItsExtension(const QString& extension) {
  static const QStringList kToday{
      QStringLiteral("docx"), QStringLiteral("docm"), QStringLiteral("odt"),
      QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("ods"),
      QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("odp")};
  return kToday.contains(extension, Qt::CaseInsensitive);
}

QString ExtensionOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot before the last slash belongs to a folder: "/a.b/readme" has its dot at 2 and its slash
  // at 4, so it has no extension.
  if (dot < 0 || dot < slash) return {};
  return path.mid(dot + 1);
}

}  // namespace vok

bool IsExtInList(const QString& path, const QStringList& collection, bool useDiskName) {
  if (path.isEmpty() || (useDiskName && !QFileInfo::exists(path))) return false;
  const QString extension = vok::ExtensionOf(path);
  // Qt counts a null string equal to an empty one, so without the null test a name without a dot
  // would match an empty entry.
  return !extension.isNull() && collection.contains(extension, Qt::CaseInsensitive);
}

void ParseExtList(QStringList& collection, const QString& text) {
  collection.clear();
  qsizetype start = 0;
  const auto isSeparator = [](QChar c) {
    return c == u' ' || c == u',' || c == u';' || c == u'\n' || c == u'\r';
  };
  // Goes one step past the last character so that the end of the text closes the last token.
  // "*.htm;.shtml" is cut at 5 and at 12 and gives "htm" and "shtml".
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isSeparator(text[i])) continue;
    QStringView token = QStringView(text).mid(start, i - start);
    start = i + 1;
    if (token.startsWith(u"*.")) {
      token = token.mid(2);
    } else if (token.startsWith(u'.')) {
      token = token.mid(1);
    }
    if (!token.isEmpty()) collection.append(token.toString());
  }
}
