/*
 * Computes a report's cell values in memory and writes them, and copies a report into the archive
 * tables. computeReportValues reads the row formulas in sn order, replaces each distinct function
 * token with its value, evaluates the arithmetic of cells without references, then lets
 * ReferenceResolver substitute references in dependency order and mark cycles. computeReport adds
 * the period check, an end of progress on every later exit, and one transaction of updates.
 * archiveReport copies the header and rows under fresh keys. Progress advances one step per row in
 * each of the five passes, matching the total given to begin.
 */
#include "reports/reportcompute.h"

#include "common/guid.h"
#include "reports/formulaarithmetic.h"
#include "reports/formulatext.h"
#include "reports/reportformula.h"
#include "reports/reportgrid.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Each pass steps once per row, so begin announces rows × 5; for example, 12 rows announce 60
// steps. A new pass needs both this count raised and a step per row.
constexpr int kComputePasses = 5; // copy, functions, arithmetic, references, write

QString cycleText() { return QStringLiteral("*循环调用"); }

// Header column list prefix01 … prefix14; for "a06" it is "a0601,a0602,…,a0614". archiveReport
// uses the same a06 names for a09's columns, so the two tables line up by position.
QString reportColumnList(const QString &prefix)
{
    QStringList columns;
    for (int column = 1; column <= 14; ++column)
        columns << prefix + QString::number(column).rightJustified(2, QLatin1Char('0'));
    return columns.join(QLatin1Char(','));
}

// One value column per report column, "a0801" onward, comma-joined for the archive copy of rows.
QString valueColumnList()
{
    QStringList columns;
    for (int column = 1; column <= kReportColumns; ++column)
        columns << valueField(column);
    return columns.join(QLatin1Char(','));
}

// The formula's arithmetic: the number on success, the text unchanged otherwise.
QString computedArithmetic(const QString &text)
{
    // The leading '=' is dropped before evaluation; a text that does not evaluate comes back
    // whole, '=' included, and stays in the cell as it was.
    return arithmeticText(QStringView(text).mid(1)).value_or(text);
}

// The cells of a report and the order their references are resolved in.
class ReferenceResolver {
public:
    // For a duplicated sn the first row in sn order wins, so references to that number always
    // reach the first such row.
    explicit ReferenceResolver(QList<ComputedRow> &rows) : m_rows(rows)
    {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (!m_rowOfSn.contains(m_rows[r].sn))
                m_rowOfSn.insert(m_rows[r].sn, r);
        }
        // Only cells that still hold references are starting points for the search; every other
        // cell's value is already final.
        for (int r = 0; r < m_rows.size(); ++r) {
            for (int c = 0; c < kReportColumns; ++c) {
                if (isReferenceCell(r, c))
                    m_cells.append(node(r, c));
            }
        }
    }

    // Resolves every cell with references, the cells it refers to first; a cycle's cells become
    // "*循环调用".
    void resolve()
    {
        for (const int cell : std::as_const(m_cells)) {
            if (!m_index.contains(cell))
                strongConnect(cell);
        }
    }

private:
    // Cells are numbered row by row. With 30 columns, row 2 column 3 is 2×30+3 = 63, and value()
    // recovers row 63/30 = 2 and column 63%30 = 3.
    int node(int row, int column) const { return row * kReportColumns + column; }
    QString &value(int cell) { return m_rows[cell / kReportColumns].values[cell % kReportColumns]; }

    // Tested on the current text, so a cell already substituted no longer counts as a reference
    // cell.
    bool isReferenceCell(int row, int column) const
    {
        const QString &text = m_rows[row].values[column];
        return text.startsWith(QLatin1Char('=')) && text.contains(QLatin1Char('['));
    }

    // The cell a reference token names, or -1 when the token is no reference or the row is missing.
    int target(const QString &token) const
    {
        // References count columns from 1, so the target's column is scan.reference->column − 1; a
        // reference to an unknown sn gives -1.
        const CellReferenceScan scan = scanCellReference(token);
        if (!scan.reference)
            return -1;
        const auto row = m_rowOfSn.constFind(scan.reference->row);
        return row == m_rowOfSn.constEnd() ? -1 : node(*row, scan.reference->column - 1);
    }

    // The referenced cells that have references themselves.
    QList<int> dependencies(int cell)
    {
        QList<int> cells;
        // Only referenced cells that still have references become edges; plain cells need no
        // ordering because their values are already computed.
        for (const QString &token : distinctTokens(value(cell), u'[', u']')) {
            const int referenced = target(token);
            if (referenced >= 0 && isReferenceCell(referenced / kReportColumns, referenced % kReportColumns))
                cells.append(referenced);
        }
        return cells;
    }

    // Tarjan's strongly connected components: a component is finished after every component it
    // refers to, so cells are resolved in dependency order.
    void strongConnect(int cell)
    {
        // Each cell gets a discovery index and a lowlink equal to it, and stays on the stack until
        // its whole component is finished.
        m_index.insert(cell, m_next);
        m_lowLink.insert(cell, m_next);
        ++m_next;
        m_stack.append(cell);
        m_onStack.insert(cell);
        // Recorded apart because a single-cell component that refers to itself would otherwise
        // look like an acyclic cell.
        bool selfReference = false;
        for (const int referenced : dependencies(cell)) {
            if (referenced == cell) {
                selfReference = true;
            } else if (!m_index.contains(referenced)) {
                // Recursion depth grows with the length of a chain of references.
                strongConnect(referenced);
                m_lowLink[cell] = std::min(m_lowLink[cell], m_lowLink[referenced]);
            } else if (m_onStack.contains(referenced)) {
                // A referenced cell still on the stack belongs to the current component, so its
                // index can lower this cell's lowlink.
                m_lowLink[cell] = std::min(m_lowLink[cell], m_index[referenced]);
            }
        }
        // Only a component's root, whose lowlink still equals its index, pops the component; the
        // other members return and wait.
        if (m_lowLink[cell] != m_index[cell])
            return;
        QList<int> component;
        int member = -1;
        do {
            member = m_stack.takeLast();
            m_onStack.remove(member);
            component.append(member);
        } while (member != cell);
        // Every member of a cycle of two or more, or a cell referring to itself, gets cycleText;
        // for example, cells A = [B] and B = [A] both do. A lone acyclic cell is substituted, and
        // the cells it refers to are already resolved because their components finished first.
        if (component.size() > 1 || selfReference) {
            for (const int c : std::as_const(component))
                value(c) = cycleText();
        } else {
            substitute(cell);
        }
    }

    void substitute(int cell)
    {
        QString text = value(cell);
        // Each distinct token is replaced by its referenced value in parentheses. A missing row or
        // an empty cell counts as 0, and a token that scans as no reference is replaced by the
        // scan's error text. For example, "=" then a reference then "*2", where the referenced
        // cell holds 5, becomes "=(5)*2" and then 10.
        for (const QString &token : distinctTokens(text, u'[', u']')) {
            const CellReferenceScan scan = scanCellReference(token);
            QString referenced = scan.error;
            if (scan.reference) {
                const int t = target(token);
                referenced = t < 0 ? QString() : value(t);
                if (referenced.isEmpty())
                    referenced = QStringLiteral("0");
            }
            text.replace(token, QLatin1Char('(') + referenced + QLatin1Char(')'));
        }
        value(cell) = computedArithmetic(text);
    }

    QList<ComputedRow> &m_rows;
    QHash<int, int> m_rowOfSn;
    QList<int> m_cells;
    QHash<int, int> m_index;
    QHash<int, int> m_lowLink;
    QList<int> m_stack;
    QSet<int> m_onStack;
    int m_next = 0;
};

// The step callback is optional; without one, the call does nothing.
void step(const ComputeProgress &progress)
{
    if (progress.step)
        progress.step();
}

} // namespace

// Column 7 gives "a0807"; columns below 10 get a leading zero.
QString valueField(int column)
{
    return QStringLiteral("a08") + QString::number(column).rightJustified(2, QLatin1Char('0'));
}

QList<ComputedRow> computeReportValues(Db &db, const QString &reportKey, const QDate &d1, const QDate &d2,
                                       const FunctionTokenEvaluator &evaluate, const ComputeProgress &progress)
{
    QStringList formulaColumns;
    for (int column = 1; column <= kReportColumns; ++column)
        formulaColumns << formulaField(column);
    // Read in sn order; the result and the later writes keep that order.
    const DbRows stored = db.query(QStringLiteral("select id,sn,") + formulaColumns.join(QLatin1Char(','))
                                   + QStringLiteral(" from a07 where repid=") + sqlText(reportKey)
                                   + QStringLiteral(" order by sn"));
    // begin receives the full total before any pass runs.
    if (progress.begin)
        progress.begin(int(stored.size()) * kComputePasses);

    // The texts of the cells, trimmed.
    QList<ComputedRow> rows;
    for (const DbRow &row : stored) {
        ComputedRow computed{row.text(0), int(row.integer(1)), {}};
        for (int column = 1; column <= kReportColumns; ++column)
            computed.values << row.text(column + 1).trimmed();
        rows.append(computed);
        step(progress);
    }
    const auto hasFunctions = [](const QString &text) {
        return text.startsWith(QLatin1Char('=')) && text.contains(QLatin1Char('{'));
    };

    // Every distinct function token once.
    QStringList tokens;
    for (const ComputedRow &row : std::as_const(rows)) {
        for (const QString &text : row.values) {
            if (hasFunctions(text))
                tokens += collectTokens(text, u'{', u'}');
        }
    }
    // Sorting and then std::unique leave each token once, so a token used in ten cells is
    // evaluated once.
    std::sort(tokens.begin(), tokens.end());
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    QHash<QString, QString> tokenValues;
    for (const QString &token : std::as_const(tokens))
        tokenValues.insert(token, evaluate ? evaluate(token, d1, d2) : getfuncvaluenew(db, token, d1, d2));
    for (ComputedRow &row : rows) {
        for (QString &text : row.values) {
            if (hasFunctions(text)) {
                // replace() substitutes every occurrence, so a token repeated within one cell
                // needs one call.
                for (const QString &token : distinctTokens(text, u'{', u'}'))
                    text.replace(token, tokenValues.value(token));
            }
        }
        step(progress);
    }

    // The arithmetic of the cells without references.
    for (ComputedRow &row : rows) {
        for (QString &text : row.values) {
            // Cells with references wait for the resolver; text without '=' is left as typed.
            if (text.startsWith(QLatin1Char('=')) && !text.contains(QLatin1Char('{')) && !text.contains(QLatin1Char('[')))
                text = computedArithmetic(text);
        }
        step(progress);
    }

    // Runs after the arithmetic pass, so plain cells that are referenced already hold their
    // numbers.
    ReferenceResolver(rows).resolve();
    // The resolver reports no progress, so this pass's steps are sent together afterwards.
    for (int r = 0; r < rows.size(); ++r)
        step(progress);
    return rows;
}

bool computeReport(Db &db, const QString &reportKey, const QDate &d1, const QDate &d2,
                   const FunctionTokenEvaluator &evaluate, const ComputeProgress &progress)
{
    // Refused before progress begins, so neither begin nor end is called for a start after the
    // end.
    if (d1 > d2)
        return false;
    // The destructor calls end on every exit after the date check, including a thrown DbError, so
    // a display that was begun is closed.
    struct EndProgress {
        const ComputeProgress &progress;
        ~EndProgress()
        {
            if (progress.end)
                progress.end();
        }
    } endProgress{progress};
    const QList<ComputedRow> rows = computeReportValues(db, reportKey, d1, d2, evaluate, progress);
    // The header period and every row's values are written in one transaction: either all are
    // stored or none.
    db.transaction([&] {
        db.exec(QStringLiteral("update a06 set a0608=") + db.dateLiteral(d1) + QStringLiteral(",a0609=")
                + db.dateLiteral(d2) + QStringLiteral(" where a0601=") + sqlText(reportKey));
        for (const ComputedRow &row : rows) {
            QStringList assignments;
            for (int column = 1; column <= kReportColumns; ++column)
                assignments << valueField(column) + QLatin1Char('=') + sqlText(row.values[column - 1]);
            db.exec(QStringLiteral("update a07 set ") + assignments.join(QLatin1Char(',')) + QStringLiteral(" where id=")
                    + sqlText(row.id));
            step(progress);
        }
    });
    return true;
}

bool isNeverComputed(Db &db, const QString &reportKey)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a0609 from a06 where a0601=") + sqlText(reportKey));
    // A missing header, an invalid date or a date in 1899 counts as never computed.
    return !row || !row->date(0).isValid() || row->date(0).year() == 1899;
}

std::optional<QString> archiveReport(Db &db, const QString &reportKey)
{
    const QString key = sqlText(reportKey);
    // A report that is not there returns nullopt before anything is written.
    if (!db.queryOne(QStringLiteral("select a0601 from a06 where a0601=") + key))
        return std::nullopt;
    // A fresh key on each call, so archiving the same report twice gives two copies.
    const QString archiveKey = GetGUID();
    db.transaction([&] {
        // Copied by the backend, so every text and date keeps its stored form.
        db.exec(QStringLiteral("insert into a09(") + reportColumnList(QStringLiteral("a06")) + QStringLiteral(") select ")
                + sqlText(archiveKey) + QLatin1Char(',') + reportColumnList(QStringLiteral("a06")).section(QLatin1Char(','), 1)
                + QStringLiteral(" from a06 where a0601=") + key);
        const DbRows rows = db.query(QStringLiteral("select id from a07 where repid=") + key + QStringLiteral(" order by sn"));
        const QString values = valueColumnList();
        for (const DbRow &row : rows) {
            // Each row gets a new id and the archive key as repid; sn, format and the values are
            // copied by the backend.
            db.exec(QStringLiteral("insert into a10(id,repid,sn,format,") + values + QStringLiteral(") select ")
                    + sqlText(GetGUID()) + QLatin1Char(',') + sqlText(archiveKey) + QStringLiteral(",sn,format,") + values
                    + QStringLiteral(" from a07 where id=") + sqlText(row.text(0)));
        }
    });
    return archiveKey;
}
