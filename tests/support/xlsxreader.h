/*
 * Pulls the parts of an exported workbook out with the unzip tool and parses them with
 * QXmlStreamReader into public fields that tests read directly. load fetches the four parts before
 * parsing any of them. It then reads the shared strings before the sheet, because sheet cells of
 * type "s" hold indices into that list, and reads styles into the list that Cell::style indexes.
 * Only the first sheet's cells are read; workbook.xml supplies the sheet names and print titles.
 * The readers append to their lists, so a Workbook is meant to be loaded once.
 */
#pragma once
// Reads back an .xlsx workbook written by an export, for assertions: the cells of the first sheet
// with their values and types, the formats they carry, merged areas, column widths and page
// setup. An .xlsx file is a zip of XML parts; `unzip -p` hands each part over.

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <optional>

namespace xlsxtest {

// One cell as found in the sheet. For a shared-string cell, value already holds the looked-up
// text, not the index.
struct Cell {
    QString type;  // "s" shared string, "str"/"inlineStr" text, "" or "n" number, "b" boolean
    QString value; // the text, or the number as written in the file
    int style = 0; // index into Workbook::styles

    // A cell without a t attribute is a number, the format's default; isNumber and isText never
    // both hold, and a boolean cell is neither.
    bool isNumber() const { return type.isEmpty() || type == QLatin1String("n"); }
    bool isText() const { return type == QLatin1String("s") || type == QLatin1String("str") || type == QLatin1String("inlineStr"); }
    double number() const { return value.toDouble(); }
};

// The parts of a cell format that the tests check, reduced from styles.xml. The defaults are also
// what style() returns for an index past the parsed list.
struct Style {
    double fontSize = 11;
    bool thinBorders = false; // thin on all four edges
    QString horizontal;       // alignment: "", "left", "center", "right"
    QString numberFormat;     // the format code, e.g. "#,##0.00"; empty for the general form
};

class Workbook {
public:
    // Empty error text on success.
    QString load(const QString &path)
    {
        // The sheet is required: if it cannot be fetched, load stops before anything else is
        // fetched.
        QString error;
        const QByteArray sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"), error);
        if (!error.isEmpty())
            return error;
        // With no shared-strings part, strings stays empty, and any "s" cell's value becomes empty
        // through m_strings.value.
        const QByteArray strings = part(path, QStringLiteral("xl/sharedStrings.xml"), error);
        error.clear(); // a sheet without texts has no shared strings
        const QByteArray styles = part(path, QStringLiteral("xl/styles.xml"), error);
        if (!error.isEmpty())
            return error;
        const QByteArray book = part(path, QStringLiteral("xl/workbook.xml"), error);
        if (!error.isEmpty())
            return error;
        // Order matters: readSheet resolves shared strings as it meets each cell, so readStrings
        // must run first. Styles and the workbook part could be read in either order.
        readStrings(strings);
        readStyles(styles);
        readWorkbook(book);
        readSheet(sheet);
        return QString();
    }

    QMap<QString, Cell> cells; // by address, "A1"
    QStringList merges;        // "A1:C1"
    QMap<int, double> widths;  // by column from 1, as stored (the file adds the cell padding)
    QList<Style> styles;
    QStringList sheetNames;
    bool landscape = false;
    bool centeredHorizontally = false;
    QString printTitles; // e.g. "Sheet1!$1:$5"

    // Returns a copy, so changing the result does not change cells; nullopt for an address the
    // sheet never listed.
    std::optional<Cell> cell(const QString &address) const
    {
        const auto it = cells.find(address);
        return it == cells.end() ? std::nullopt : std::optional<Cell>(*it);
    }
    // Empty both for an absent cell and for one without a value; use cell() to tell them apart.
    QString text(const QString &address) const
    {
        const auto c = cell(address);
        return c ? c->value : QString();
    }
    // An absent cell falls back to index 0, the first cellXfs entry. An index past the parsed list
    // gives a default Style, as happens when the styles part had no cellXfs.
    Style style(const QString &address) const
    {
        const auto c = cell(address);
        const int s = c ? c->style : 0;
        return s < styles.size() ? styles[s] : Style();
    }
    // 0.0 for a column that no col element covered.
    double width(int column) const { return widths.value(column, 0.0); }

private:
    // Waits up to 30 seconds. A failed start, a timeout, a crash or a nonzero exit code sets error
    // to a message with unzip's stderr and returns empty bytes. Needs an unzip program on PATH.
    static QByteArray part(const QString &zip, const QString &name, QString &error)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, name});
        if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
            error = QStringLiteral("unzip -p %1 %2 failed: %3").arg(zip, name, QString::fromLocal8Bit(unzip.readAllStandardError()));
            return QByteArray();
        }
        return unzip.readAllStandardOutput();
    }

    // Each si element becomes one entry, and its position is the index that sheet cells use. The
    // texts of all t elements inside it are concatenated, which joins rich-text runs split over
    // several r elements.
    void readStrings(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        QString current;
        bool inSi = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.isStartElement() && r.name() == QLatin1String("t") && inSi) {
                current += r.readElementText();
            } else if (r.isEndElement() && r.name() == QLatin1String("si")) {
                m_strings.append(current);
                inSi = false;
            }
        }
    }

    // Fonts and borders are first gathered into lists indexed by position, which each cellXfs xf
    // then refers to through fontId and borderId. This relies on styles.xml listing numFmts, fonts
    // and borders before cellXfs. The section string tracks the current container, so font, border
    // and xf elements inside cellStyleXfs or dxfs are ignored.
    void readStyles(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        QList<double> fonts;
        QList<bool> borders;
        QString section;
        // The built-in formats the exports use, then the workbook's own.
        QMap<int, QString> numberFormats = {{3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
        // Counts the thin edges of the current border element. Only a border thin on all four
        // edges sets thinBorders: three thin edges and a thick bottom do not.
        int edges = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                if (n == QLatin1String("numFmt")) {
                    numberFormats.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                                         r.attributes().value(QLatin1String("formatCode")).toString());
                } else if (n == QLatin1String("fonts") || n == QLatin1String("borders") || n == QLatin1String("cellXfs")
                    || n == QLatin1String("cellStyleXfs") || n == QLatin1String("dxfs")) {
                    section = n.toString();
                } else if (section == QLatin1String("fonts") && n == QLatin1String("font")) {
                    // A font without an sz element keeps the size 11.
                    fonts.append(11);
                } else if (section == QLatin1String("fonts") && n == QLatin1String("sz") && !fonts.isEmpty()) {
                    fonts.last() = r.attributes().value(QLatin1String("val")).toDouble();
                } else if (section == QLatin1String("borders") && n == QLatin1String("border")) {
                    edges = 0;
                } else if (section == QLatin1String("borders")
                           && (n == QLatin1String("left") || n == QLatin1String("right") || n == QLatin1String("top")
                               || n == QLatin1String("bottom"))) {
                    if (r.attributes().value(QLatin1String("style")) == QLatin1String("thin"))
                        ++edges;
                } else if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                    Style s;
                    const int font = r.attributes().value(QLatin1String("fontId")).toInt();
                    const int border = r.attributes().value(QLatin1String("borderId")).toInt();
                    // A fontId past the font list falls back to size 11, and a borderId past the
                    // border list to no borders.
                    s.fontSize = font < fonts.size() ? fonts[font] : 11;
                    s.thinBorders = border < borders.size() && borders[border];
                    // An id that is neither one of the two built-in ids nor declared in numFmts,
                    // including 0, gives an empty code, the general form.
                    s.numberFormat = numberFormats.value(r.attributes().value(QLatin1String("numFmtId")).toInt());
                    styles.append(s);
                } else if (section == QLatin1String("cellXfs") && n == QLatin1String("alignment") && !styles.isEmpty()) {
                    // alignment is a child of the xf just appended, so it is written onto the last
                    // style. An xf without an alignment keeps horizontal empty.
                    styles.last().horizontal = r.attributes().value(QLatin1String("horizontal")).toString();
                }
            } else if (r.isEndElement()) {
                // The border's flag is appended at its end element, once all its edges have been
                // counted.
                if (section == QLatin1String("borders") && r.name() == QLatin1String("border"))
                    borders.append(edges == 4);
                // Only the container's own end tag matches here, because font, border and xf names
                // differ from their containers' names.
                if (r.name().toString() == section)
                    section.clear();
            }
        }
    }

    // Sheet names are kept in workbook order. The print titles come from the _xlnm.Print_Titles
    // defined name, and the last one wins if several sheets have one.
    void readWorkbook(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("sheet"))
                sheetNames.append(r.attributes().value(QLatin1String("name")).toString());
            else if (r.name() == QLatin1String("definedName")
                     && r.attributes().value(QLatin1String("name")) == QLatin1String("_xlnm.Print_Titles"))
                printTitles = r.readElementText();
        }
    }

    // ref holds the address of the cell being read. It is set at the c start tag and cleared at
    // its end tag, so v and t elements outside a cell are skipped.
    void readSheet(const QByteArray &xml)
    {
        QXmlStreamReader r(xml);
        QString ref;
        Cell current;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                const auto a = r.attributes();
                if (n == QLatin1String("col")) {
                    const int min = a.value(QLatin1String("min")).toInt();
                    const int max = a.value(QLatin1String("max")).toInt();
                    // One col element covers columns min to max: min 2 and max 4 sets the widths
                    // of columns 2, 3 and 4 to the same value.
                    for (int c = min; c <= max; ++c)
                        widths[c] = a.value(QLatin1String("width")).toDouble();
                } else if (n == QLatin1String("c")) {
                    ref = a.value(QLatin1String("r")).toString();
                    current = Cell();
                    current.type = a.value(QLatin1String("t")).toString();
                    current.style = a.value(QLatin1String("s")).toInt();
                    // The cell is stored at once, so a cell without v, such as a styled blank,
                    // still appears with an empty value.
                    cells[ref] = current;
                } else if (n == QLatin1String("v") && !ref.isEmpty()) {
                    QString v = r.readElementText();
                    // v of a shared-string cell is an index, replaced here by its text; an index
                    // past the list gives empty text.
                    if (cells[ref].type == QLatin1String("s"))
                        v = m_strings.value(v.toInt());
                    cells[ref].value = v;
                } else if (n == QLatin1String("t") && !ref.isEmpty()) { // inline string
                    // Appends rather than assigns, because an inline string may have several t
                    // runs.
                    cells[ref].value += r.readElementText();
                } else if (n == QLatin1String("mergeCell")) {
                    merges.append(a.value(QLatin1String("ref")).toString());
                } else if (n == QLatin1String("printOptions")) {
                    // Only the exact value "1" counts as centred.
                    centeredHorizontally = a.value(QLatin1String("horizontalCentered")) == QLatin1String("1");
                } else if (n == QLatin1String("pageSetup")) {
                    landscape = a.value(QLatin1String("orientation")) == QLatin1String("landscape");
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
                ref.clear();
            }
        }
    }

    // The shared strings in file order, indexed by the values of "s" cells.
    QStringList m_strings;
};

} // namespace xlsxtest
