#pragma once
// A working table of the data module: named, typed fields, rows held in memory, a current row.
// Views fill one from a query, the user edits it, and save commands write it back with SQL.

#include "common/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

class WorkTable;

enum class WorkFieldType { Text, Integer, Money, Date };

// One field of a working table. A field with a calculation stores nothing: its value is computed
// from the row each time it is read, and it cannot be written.
struct WorkField {
    using Calculation = std::function<QVariant(const WorkTable &table, int row)>;

    QString name;
    WorkFieldType type = WorkFieldType::Text;
    int size = 255; // text fields: longer texts are cut when assigned
    Calculation calculation;
    // Money fields: text() reads the amount text (empty for zero, thousands separators, two
    // decimals) as grids show it, instead of the plain decimal text.
    bool amountText = false;

    bool isCalculated() const { return bool(calculation); }

    static WorkField text(const QString &name, int size = 255) { return {name, WorkFieldType::Text, size, {}}; }
    static WorkField integer(const QString &name) { return {name, WorkFieldType::Integer, 0, {}}; }
    static WorkField money(const QString &name) { return {name, WorkFieldType::Money, 0, {}}; }
    static WorkField date(const QString &name) { return {name, WorkFieldType::Date, 0, {}}; }
    static WorkField amount(const QString &name) { return {name, WorkFieldType::Money, 0, {}, true}; }
    static WorkField calculated(const QString &name, WorkFieldType type, Calculation calculation)
    {
        return {name, type, type == WorkFieldType::Text ? 255 : 0, std::move(calculation)};
    }
};

// Names a field by position or by name (case-insensitive). An unknown name or position throws
// std::invalid_argument; a row out of range throws std::out_of_range.
class WorkFieldRef {
public:
    WorkFieldRef(int index) : m_index(index) {}
    WorkFieldRef(const QString &name) : m_name(name), m_byName(true) {}
    WorkFieldRef(const char *name) : m_name(QString::fromUtf8(name)), m_byName(true) {}

private:
    friend class WorkTable;
    int m_index = -1;
    QString m_name;
    bool m_byName = false;
};

class WorkTable : public QObject {
    Q_OBJECT
public:
    WorkTable(const QString &name, QList<WorkField> fields, QObject *parent = nullptr);
    ~WorkTable() override;

    QString name() const { return m_name; }

    // Fields
    const QList<WorkField> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    const WorkField &field(WorkFieldRef ref) const { return m_fields[resolve(ref)]; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    bool hasCalculatedFields() const { return m_hasCalculated; }

    // Open state, kept by the data module at login and logout. Opening gives an empty table,
    // closing empties it; rows can be read and written in either state.
    bool isActive() const { return m_active; }
    void activate();
    void deactivate();

    // Rows
    int rowCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    int append();          // adds an empty row at the end; it becomes the current row
    int insert(int at);    // adds an empty row before `at` (at == rowCount appends); it becomes current
    void remove(int row);  // the row after it (or the new last row) becomes current
    void clear();          // removes every row, keeps the fields

    // Current row: -1 exactly when the table is empty; otherwise clamped to a valid row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // Reading. A null value reads as the empty text, 0, zero or the invalid date. Values of other
    // types are converted: money as plain decimal text (amount text for an amount field), dates as
    // yyyy-mm-dd, texts parsed.
    QString text(int row, WorkFieldRef field) const;
    // Appends text(row, field) to line, without making the text on its own where it can.
    void appendText(QString &line, int row, WorkFieldRef field) const;
    // The same text appended as UTF-8 bytes (what the command line writes).
    void appendText(std::string &line, int row, WorkFieldRef field) const;
    qint64 integer(int row, WorkFieldRef field) const;
    Money money(int row, WorkFieldRef field) const;
    QDate date(int row, WorkFieldRef field) const;
    bool isNull(int row, WorkFieldRef field) const;
    // The value in its field's type (QString, qint64, Money or QDate); a null QVariant when null.
    QVariant value(int row, WorkFieldRef field) const;

    // Writing. Texts longer than the field's size are cut. setValue converts from any of the
    // reading types, numbers and decimal text; it returns false (and changes nothing) for a value it
    // cannot read or for a calculated field. A null QVariant (or an invalid date) stores null.
    void setText(int row, WorkFieldRef field, const QString &text);
    void setInteger(int row, WorkFieldRef field, qint64 value);
    void setMoney(int row, WorkFieldRef field, Money value);
    void setDate(int row, WorkFieldRef field, const QDate &value);
    void setNull(int row, WorkFieldRef field);
    bool setValue(int row, WorkFieldRef field, const QVariant &value);

    // Ordering and searching
    struct SortKey {
        WorkFieldRef field;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    // Stable sort; nulls first. Texts compare by code point. The current row follows its record.
    void sort(const QList<SortKey> &keys);
    void sort(WorkFieldRef field, Qt::SortOrder order = Qt::AscendingOrder) { sort({{field, order}}); }
    // First row at or after `from` whose field equals the value (converted to the field's type as
    // setValue would); -1 when there is none. Does not move the current row.
    int locate(WorkFieldRef field, const QVariant &value, int from = 0) const;
    int locate(const QList<WorkFieldRef> &fields, const QVariantList &values, int from = 0) const;

    // Many changes at once: between the outermost beginUpdate and endUpdate no row or cell signals
    // are sent; the pair is announced as one reset.
    void beginUpdate();
    void endUpdate();
    class UpdateBlock {
    public:
        explicit UpdateBlock(WorkTable &table) : m_table(table) { m_table.beginUpdate(); }
        ~UpdateBlock() { m_table.endUpdate(); }
        UpdateBlock(const UpdateBlock &) = delete;
        UpdateBlock &operator=(const UpdateBlock &) = delete;

    private:
        WorkTable &m_table;
    };

Q_SIGNALS:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void aboutToReset();
    void resetDone();
    void cellChanged(int row, int field);
    void currentRowChanged(int row);
    void activeChanged(bool active);

private:
    // The cells are held row after row in two arrays, texts and numbers, without an allocation per
    // row; a field's slot indexes its place among the row's cells of its kind. Integers, money
    // (ticks) and dates (Julian day) share the number array; kNull marks null.
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min();
    QString &textCell(int row, int slot) { return m_texts[size_t(row) * size_t(m_textSlots) + size_t(slot)]; }
    const QString &textCell(int row, int slot) const { return m_texts[size_t(row) * size_t(m_textSlots) + size_t(slot)]; }
    qint64 &numberCell(int row, int slot) { return m_numbers[size_t(row) * size_t(m_numberSlots) + size_t(slot)]; }
    qint64 numberCell(int row, int slot) const { return m_numbers[size_t(row) * size_t(m_numberSlots) + size_t(slot)]; }

    // Every cell access checks its field and row; the common case (a field by position) stays inline.
    int resolve(const WorkFieldRef &ref) const
    {
        if (!ref.m_byName && unsigned(ref.m_index) < unsigned(m_fields.size()))
            return ref.m_index;
        return resolveByName(ref);
    }
    int resolveByName(const WorkFieldRef &ref) const; // or throws for a position out of range
    void checkRow(int row) const
    {
        if (unsigned(row) >= unsigned(m_rowCount))
            throwNoRow(row);
    }
    [[noreturn]] void throwNoRow(int row) const;
    void storeText(int row, int field, const QString &text);
    void storeNumber(int row, int field, qint64 number);
    void changed(int row, int field);
    void moveCurrent(int row);
    QVariant storedValue(int row, int field) const;
    template <class Line>
    void appendCell(Line &line, int row, const WorkFieldRef &ref) const;
    QVariant calculatedValue(int row, int field) const;
    bool sameValue(int row, int field, const QVariant &wanted) const;
    void beginReset();
    void endReset();

    QString m_name;
    QList<WorkField> m_fields;
    std::vector<int> m_slots;
    int m_textSlots = 0;
    int m_numberSlots = 0;
    bool m_hasCalculated = false;
    QHash<QString, int> m_byName;
    int m_rowCount = 0;
    std::vector<QString> m_texts;
    std::vector<qint64> m_numbers;
    int m_current = -1;
    bool m_active = false;
    int m_updateDepth = 0;
    int m_currentAtUpdateStart = -1;
};

// Conversions used by the working tables and their models. Unreadable input gives nullopt.
namespace worktypes {
std::optional<qint64> toInteger(const QVariant &value);
std::optional<Money> toMoney(const QVariant &value);
std::optional<QDate> toDate(const QVariant &value);
QString dateText(const QDate &date); // yyyy-mm-dd; empty when invalid
// The same written into buffer; empty when invalid or outside the years 1 to 9999.
QStringView dateText(const QDate &date, char16_t (&buffer)[10]);
// Appends text to bytes as UTF-8; a lone surrogate becomes '?', as QString::toUtf8 writes it.
void appendUtf8(std::string &bytes, QStringView text);
}
