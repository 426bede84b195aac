#pragma once
// The data module: the two connections (mycon for the open book, mycontest for listing, testing and
// opening books), the flags shared by the editing views, and the thirty-five working tables.

#include "app/worktable.h"
#include "storage/bookconnections.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

class Tdmdata : public QObject {
    Q_OBJECT
public:
    explicit Tdmdata(QObject *parent = nullptr);
    ~Tdmdata() override;

    BookConnections &connections() { return m_connections; }
    Db &mycon() { return m_connections.mycon; }
    Db &mycontest() { return m_connections.mycontest; }

    // The working tables in the order activetable opens them.
    static QStringList workTableNames();
    // nullptr for an unknown name (case-insensitive).
    WorkTable *table(const QString &name) const;
    QList<WorkTable *> tables() const;

    // Opens every working table empty, in order.
    void activetable();
    // Empties every working table, then closes it, in order.
    void disactivetable();

    // Replaces the fields of a table whose columns are built by a view's layout (vtbk, vtstat):
    // the old table is dropped (its rows with it) and a new one takes its place, open when the old
    // one was. References to the old table become invalid; tableReplaced tells the views.
    WorkTable &rebuildTable(const QString &name, const QList<WorkField> &fields);

    // Voucher headers and entries, their viewer twins and the auto-transfer templates.
    WorkTable &vta02() const { return *table(QStringLiteral("vta02")); }
    WorkTable &vta03() const { return *table(QStringLiteral("vta03")); }
    WorkTable &vta04() const { return *table(QStringLiteral("vta04")); }
    WorkTable &vta05() const { return *table(QStringLiteral("vta05")); }
    WorkTable &vta04look() const { return *table(QStringLiteral("vta04look")); }
    WorkTable &vta05look() const { return *table(QStringLiteral("vta05look")); }
    // Accounts, items, item classes' layouts, opening balances, common summaries.
    WorkTable &vta12() const { return *table(QStringLiteral("vta12")); }
    WorkTable &vtlookcata() const { return *table(QStringLiteral("vtlookcata")); }
    WorkTable &vtlookitem() const { return *table(QStringLiteral("vtlookitem")); }
    WorkTable &vta13() const { return *table(QStringLiteral("vta13")); }
    WorkTable &vta14() const { return *table(QStringLiteral("vta14")); }
    WorkTable &vta15() const { return *table(QStringLiteral("vta15")); }
    WorkTable &vta16() const { return *table(QStringLiteral("vta16")); }
    WorkTable &vtbal() const { return *table(QStringLiteral("vtbal")); }
    // Voucher printing and query.
    WorkTable &vtprtv() const { return *table(QStringLiteral("vtprtv")); }
    WorkTable &vtsumv() const { return *table(QStringLiteral("vtsumv")); }
    WorkTable &vtvfilter() const { return *table(QStringLiteral("vtvfilter")); }
    WorkTable &vtvfiltertmp() const { return *table(QStringLiteral("vtvfiltertmp")); }
    WorkTable &vtbook() const { return *table(QStringLiteral("vtbook")); }
    // Reports.
    WorkTable &vta06() const { return *table(QStringLiteral("vta06")); }
    WorkTable &vta07() const { return *table(QStringLiteral("vta07")); }
    WorkTable &vta07d() const { return *table(QStringLiteral("vta07d")); }
    WorkTable &vtrepid() const { return *table(QStringLiteral("vtrepid")); }
    WorkTable &vtrep1() const { return *table(QStringLiteral("vtrep1")); }
    WorkTable &vtrep2() const { return *table(QStringLiteral("vtrep2")); }
    WorkTable &vtrep3() const { return *table(QStringLiteral("vtrep3")); }
    WorkTable &vta09() const { return *table(QStringLiteral("vta09")); }
    WorkTable &vta10() const { return *table(QStringLiteral("vta10")); }
    // Books and statistics.
    WorkTable &vtbk() const { return *table(QStringLiteral("vtbk")); }
    WorkTable &vtbktmp() const { return *table(QStringLiteral("vtbktmp")); }
    WorkTable &vtbktmp1() const { return *table(QStringLiteral("vtbktmp1")); }
    WorkTable &vtbktmp2() const { return *table(QStringLiteral("vtbktmp2")); }
    WorkTable &vtstat() const { return *table(QStringLiteral("vtstat")); }
    // Users and rights.
    WorkTable &vtr01() const { return *table(QStringLiteral("vtr01")); }
    WorkTable &vtr02() const { return *table(QStringLiteral("vtr02")); }

    // Field lists of the working tables, by table name; empty for an unknown name.
    static QList<WorkField> workTableFields(const QString &name);

Q_SIGNALS:
    void tableReplaced(const QString &name, WorkTable *table);

private:
    int indexOf(const QString &name) const;

    BookConnections m_connections;
    std::vector<std::unique_ptr<WorkTable>> m_tables;
};
