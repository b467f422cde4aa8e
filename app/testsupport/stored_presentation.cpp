/*
 * Turns a presentation into a list of text lines, with the fonts of the shapes' own texts.
 * StoredPresentation has the office write a flat XML copy into a temporary folder, ParseFlatFile
 * loads that copy into a Node tree, and TextReader goes over the tree twice: its Styles member
 * first collects styles and font faces, then Read visits masters, declarations and slides. Page
 * and Shape find the paragraphs, Characters rebuilds their text and asks Styles for fonts, and Add
 * appends the result to out_. Element names are compared with their prefixes as written, without
 * resolving namespaces.
 */
#include "testsupport/stored_presentation.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

namespace vok::test {
namespace {

// The flat file as a tree: elements by their qualified names, character data
// as nodes without a name.
struct Node {
  QString name;
  QString text;
  QXmlStreamAttributes attributes;
  std::vector<std::unique_ptr<Node>> children;

  QString Attribute(const char* qualified) const {
    return attributes.value(QLatin1String(qualified)).toString();
  }
  const Node* Child(const char* qualified) const {
    for (const auto& c : children) {
      if (c->name == QLatin1String(qualified)) return c.get();
    }
    return nullptr;
  }
};

std::unique_ptr<Node> ParseFlatFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw office::OfficeError("cannot read " + path.toStdString());
  }
  QXmlStreamReader xml(&file);
  auto root = std::make_unique<Node>();
  // The path from the unnamed holder node to the element being read; back() takes the next child.
  // The raw pointers stay valid because moving a unique_ptr leaves the Node where it is.
  std::vector<Node*> open{root.get()};
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement: {
        auto node = std::make_unique<Node>();
        node->name = xml.qualifiedName().toString();
        node->attributes = xml.attributes();
        Node* raw = node.get();
        open.back()->children.push_back(std::move(node));
        open.push_back(raw);
        break;
      }
      case QXmlStreamReader::EndElement:
        open.pop_back();
        break;
      case QXmlStreamReader::Characters: {
        auto node = std::make_unique<Node>();
        node->text = xml.text().toString();
        open.back()->children.push_back(std::move(node));
        break;
      }
      default:
        break;
    }
  }
  // A malformed file also ends the loop above, since atEnd() turns true on an error; only this
  // check tells it from a complete one.
  if (xml.hasError()) {
    throw office::OfficeError("reading " + path.toStdString() + ": " +
                              xml.errorString().toStdString());
  }
  return root;
}

bool IsShape(const Node& node) {
  return node.name.startsWith(QLatin1String("draw:")) ||
         node.name.startsWith(QLatin1String("dr3d:"));
}

// A style a text refers to: its family and name.
struct StyleRef {
  QString family;
  QString name;
};

// The styles of the presentation (not those of its embedded objects) and the
// font each sets, resolved through parents and the family's default.
class Styles {
 public:
  explicit Styles(const Node& root) { Collect(root); }

  // The font property (style:font-name or style:font-name-asian) that the
  // first of refs to set it gives, as a family name.
  QString Font(const std::vector<StyleRef>& refs, const QString& property) const {
    // Refs are tried in order, so the caller puts the most specific first. Each climbs its parents
    // within its own family until one sets the property; a style missing from the table ends that
    // climb and the next ref gets its turn. The defaults count only when no ref sets it, paragraph
    // before graphic.
    for (const StyleRef& ref : refs) {
      QString name = ref.name;
      // The limit of 32 styles ends the climb if parents form a circle.
      for (int depth = 0; !name.isEmpty() && depth < 32; ++depth) {
        const auto style = styles_.constFind(ref.family + '/' + name);
        if (style == styles_.cend()) break;
        if (const auto font = style->fonts.constFind(property); font != style->fonts.cend())
          return Family(*font);
        name = style->parent;
      }
    }
    for (const char* family : {"paragraph", "graphic"}) {
      const auto style = styles_.constFind(QLatin1String("default/") + QLatin1String(family));
      if (style == styles_.cend()) continue;
      if (const auto font = style->fonts.constFind(property); font != style->fonts.cend())
        return Family(*font);
    }
    return {};
  }

 private:
  struct Style {
    QString parent;
    QHash<QString, QString> fonts;
  };

  void Collect(const Node& node) {
    // An embedded object can bring styles of its own, and a name used in both would overwrite the
    // presentation's entry in styles_.
    if (node.name == QLatin1String("draw:object")) return;
    if (node.name == QLatin1String("style:font-face")) {
      // The value may be quoted, as in 'Noto Sans'; the quotes go, so that Font returns bare
      // family names.
      QString family = node.Attribute("svg:font-family");
      family.remove('\'').remove('"');
      faces_.insert(node.Attribute("style:name"), family);
    }
    const bool named = node.name == QLatin1String("style:style");
    if (named || node.name == QLatin1String("style:default-style")) {
      Style style;
      style.parent = node.Attribute("style:parent-style-name");
      if (const Node* props = node.Child("style:text-properties")) {
        for (const char* property : {"style:font-name", "style:font-name-asian"}) {
          const QString font = props->Attribute(property);
          if (!font.isEmpty()) style.fonts.insert(QLatin1String(property), font);
        }
      }
      const QString family = node.Attribute("style:family");
      // Keys carry the family, because a name is unique only within it: a graphic style gr1 is
      // stored as "graphic/gr1", the default of that family as "default/graphic".
      styles_.insert(named ? family + '/' + node.Attribute("style:name") : "default/" + family,
                     style);
    }
    for (const auto& child : node.children) Collect(*child);
  }
  QString Family(const QString& face) const { return faces_.value(face, face); }

  QHash<QString, Style> styles_;
  QHash<QString, QString> faces_;
};

// Reads the texts of the pages, with the fonts of their characters.
class TextReader {
 public:
  explicit TextReader(const Node& root) : styles_(root) {}

  // Good for one call per reader, as out_ is moved out at the end.
  std::vector<StoredText> Read(const Node& root) {
    const Node* document = root.Child("office:document");
    if (!document) throw office::OfficeError("the stored file is no flat document");
    QString title;
    if (const Node* meta = document->Child("office:meta")) {
      if (const Node* t = meta->Child("dc:title")) title = PlainText(*t);
    }
    // Pushed directly and not through Add, which drops empty texts, so the first line is there
    // even without a title.
    out_.push_back({"Title " + title.toStdString(), {}, {}});
    if (const Node* masters = document->Child("office:master-styles")) {
      for (const auto& master : masters->children) {
        if (master->name == QLatin1String("style:master-page")) Page(*master, "master");
      }
    }
    const Node* body = document->Child("office:body");
    const Node* presentation = body ? body->Child("office:presentation") : nullptr;
    if (!presentation) throw office::OfficeError("the stored file is no presentation");
    // The header, footer and date texts the pages show, each once.
    for (const auto& decl : presentation->children) {
      for (const auto& [element, where] : {std::pair{"presentation:header-decl", "header "},
                                           std::pair{"presentation:footer-decl", "footer "},
                                           std::pair{"presentation:date-time-decl", "date "}}) {
        if (decl->name == QLatin1String(element))
          Add(QLatin1String(where), PlainText(*decl).trimmed(), nullptr);
      }
    }
    for (const auto& page : presentation->children) {
      if (page->name != QLatin1String("draw:page")) continue;
      out_.push_back({"slide " + page->Attribute("draw:name").toStdString(), {}, {}});
      Page(*page, "slide");
      // The name of the notes element starts with "presentation:", so Page passes over it among
      // the slide's shapes; its texts are read here under their own prefix.
      if (const Node* notes = page->Child("presentation:notes")) Page(*notes, "notes");
    }
    return std::move(out_);
  }

 private:
  // What the characters of one text are set in.
  struct Fonts {
    QSet<QString> asian;
    QSet<QString> western;
  };

  void Page(const Node& page, const char* where) {
    for (const auto& shape : page.children) {
      if (IsShape(*shape)) Shape(*shape, QLatin1String(where) + ' ');
    }
  }

  // prefix is "<where> ", or "<where> member " for the members of a group.
  void Shape(const Node& shape, const QString& prefix) {
    if (shape.name == QLatin1String("draw:g")) {
      // The mark is added once however deep groups nest: "slide " becomes "slide member " and
      // stays so in an inner group.
      const QString members =
          prefix.endsWith(QLatin1String("member ")) ? prefix : prefix + "member ";
      for (const auto& member : shape.children) {
        if (IsShape(*member)) Shape(*member, members);
      }
      return;
    }
    // The shape's own text, then its table's cells and its chart's texts.
    std::vector<StyleRef> shapeStyles;
    // Listed in the order in which they are asked for a font: paragraph, graphic, presentation.
    // Characters puts them after the styles of the spans and the paragraph.
    if (const QString s = shape.Attribute("draw:text-style-name"); !s.isEmpty())
      shapeStyles.push_back({"paragraph", s});
    if (const QString s = shape.Attribute("draw:style-name"); !s.isEmpty())
      shapeStyles.push_back({"graphic", s});
    if (const QString s = shape.Attribute("presentation:style-name"); !s.isEmpty())
      shapeStyles.push_back({"presentation", s});
    QStringList paragraphs;
    Fonts fonts;
    for (const Node* p : Paragraphs(shape)) {
      QString text;
      std::vector<StyleRef> refs;
      Characters(*p, refs, shapeStyles, text, &fonts);
      paragraphs << text;
    }
    Add(prefix, paragraphs.join('\n'), &fonts);
    // Paragraphs leaves out tables and embedded objects, so cell and chart texts are not part of
    // the shape's own text and get lines of their own here, without fonts.
    for (const Node* cell : Under(shape, {"table:table-cell"})) {
      QStringList texts;
      for (const Node* p : Paragraphs(*cell)) texts << PlainText(*p);
      Add(prefix + "cell ", texts.join('\n'), nullptr);
    }
    for (const Node* object : Under(shape, {"draw:object"})) {
      // Under tests the children and not the node it is given, so a search can start at a
      // draw:object although it would not enter one from above.
      for (const Node* p : Under(*object, {"text:p", "text:h"}))
        Add(prefix + "chart ", PlainText(*p), nullptr);
    }
  }

  void Add(const QString& prefix, const QString& text, const Fonts* fonts) {
    if (text.isEmpty()) return;
    StoredText stored{(prefix + text).toStdString(), {}, {}};
    // One entry means that the characters agree. A stretch with no font adds "" to the set, so
    // {"", "Arial"} has two entries and the font stays empty, just as with two different fonts.
    if (fonts && fonts->asian.size() == 1) stored.asianFont = fonts->asian.begin()->toStdString();
    if (fonts && fonts->western.size() == 1)
      stored.westernFont = fonts->western.begin()->toStdString();
    out_.push_back(std::move(stored));
  }

  // The elements of the names under node, in document order. The search
  // goes into no match, no embedded object and no element named in skip.
  static std::vector<const Node*> Under(const Node& node, std::initializer_list<const char*> names,
                                        std::initializer_list<const char*> skip = {}) {
    const auto named = [](const Node& n, std::initializer_list<const char*> list) {
      return std::any_of(list.begin(), list.end(), [&](const char* q) { return n.name == q; });
    };
    std::vector<const Node*> found;
    for (const auto& child : node.children) {
      if (named(*child, names)) {
        found.push_back(child.get());
      } else if (child->name != QLatin1String("draw:object") && !named(*child, skip)) {
        const auto inner = Under(*child, names, skip);
        found.insert(found.end(), inner.begin(), inner.end());
      }
    }
    return found;
  }
  static std::vector<const Node*> Paragraphs(const Node& node) {
    return Under(node, {"text:p", "text:h"}, {"table:table"});
  }

  // The characters of a paragraph or span; each stretch's fonts go to fonts.
  void Characters(const Node& node, std::vector<StyleRef>& refs,
                  const std::vector<StyleRef>& shapeStyles, QString& text, Fonts* fonts) const {
    const QString style = node.Attribute("text:style-name");
    const bool paragraph =
        node.name == QLatin1String("text:p") || node.name == QLatin1String("text:h");
    // Put in front, so the innermost style is asked first: inside a span, refs holds the span's
    // style, then the paragraph's. The erase at the end takes off this same entry and leaves refs
    // as the caller had it.
    if (!style.isEmpty()) refs.insert(refs.begin(), {paragraph ? "paragraph" : "text", style});
    for (const auto& child : node.children) {
      if (child->name.isEmpty()) {
        // White space in a paragraph counts once, and not at its start.
        for (const QChar c : child->text) {
          const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
          if (!space) {
            text += c;
          } else if (!text.isEmpty() && !text.endsWith(' ')) {
            text += ' ';
          }
        }
        // Blank stretches do not count, so a space set in another font does not make the fonts
        // differ.
        if (fonts && !child->text.trimmed().isEmpty()) {
          std::vector<StyleRef> all = refs;
          all.insert(all.end(), shapeStyles.begin(), shapeStyles.end());
          fonts->asian.insert(styles_.Font(all, "style:font-name-asian"));
          fonts->western.insert(styles_.Font(all, "style:font-name"));
        }
      } else if (child->name == QLatin1String("text:s")) {
        // Without text:c, toInt() gives 0 and max raises it to one space. A count of 3 gives
        // three, which the collapsing above does not touch.
        text += QString(std::max(1, child->Attribute("text:c").toInt()), ' ');
      } else if (child->name == QLatin1String("text:tab")) {
        text += '\t';
      } else if (child->name == QLatin1String("text:line-break")) {
        text += '\n';
      } else if (child->name != QLatin1String("office:annotation")) {
        Characters(*child, refs, shapeStyles, text, fonts);
      }
    }
    if (!style.isEmpty()) refs.erase(refs.begin());
  }

  QString PlainText(const Node& node) const {
    QString text;
    std::vector<StyleRef> refs;
    Characters(node, refs, {}, text, nullptr);
    return text;
  }

  Styles styles_;
  std::vector<StoredText> out_;
};

}  // namespace

std::vector<StoredText> StoredPresentation(office::Office& office, const std::string& path) {
  // Removed together with the copy when the function returns; by then the tree holds the texts in
  // memory.
  QTemporaryDir dir;
  const QString flat = dir.filePath(QStringLiteral("stored.fodp"));
  office.Open(path)->StoreTo(flat.toStdString(), "OpenDocument Presentation Flat XML");
  const std::unique_ptr<Node> root = ParseFlatFile(flat);
  // The constructor collects the styles before Read begins, so a text may refer to a style that
  // stands later in the file.
  return TextReader(*root).Read(*root);
}

std::vector<std::string> StoredPresentationLines(office::Office& office, const std::string& path) {
  std::vector<std::string> lines;
  for (const StoredText& text : StoredPresentation(office, path)) lines.push_back(text.line);
  return lines;
}

}  // namespace vok::test
