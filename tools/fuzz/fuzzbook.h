/*
 * One function builds the book. It creates the book through the prompter-driven book creation and
 * imports the built-in chart, then writes the item rows and account links with plain SQL on the
 * same Db. The book file lies inside `folder`, so the QTemporaryDir must outlive every use of the
 * book.
 */
#pragma once
// The book the import fuzzers write into: a new embedded-store book in a temporary folder, with the
// enterprise chart from 2015-01-01, item classes 02 (customers) and 03 (materials, in 吨) with one
// detail item each, required by 112202 and 1403.

#include "app/scriptedprompter.h"
#include "lifecycle/bookcreation.h"
#include "masterdata/builtincharts.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QTemporaryDir>
#include <cstdio>

namespace fuzzing {

inline bool makeFuzzBook(Db &db, const QTemporaryDir &folder)
{
    ScriptedPrompter prompter;
    NewBook book;
    book.kind = BackendKind::Access;
    book.path = folder.filePath(QStringLiteral("fuzz.mdb"));
    book.start = QDate(2015, 1, 1);
    book.company = QStringLiteral("模糊测试公司");
    // One yes answer is queued before creation; if either step fails, the prompter's transcript is
    // printed so the step that stopped can be seen.
    prompter.answer(true);
    if (!createBook(prompter, db, book) || !importBuiltinChart(db, prompter, BuiltinChart::Enterprise, book.start)) {
        std::fprintf(stderr, "the fuzz book could not be made:\n%s\n", prompter.transcript().toUtf8().constData());
        return false;
    }
    const QString separator = QString(QChar(0x2534));
    const auto item = [&](const QString &parent, const QString &code, const QString &name, int attribute, int detail,
                          const QString &unit) {
        // A child's id is its parent's code, the U+2534 separator, then its own code: parent 02
        // and code 0201 give 02┴0201. A top-level item's id is its bare code.
        const QString id = parent.isEmpty() ? code : parent + separator + code;
        // Text values go through sqlText and numbers through QString::number. The seventh value is
        // 1 for a child and 0 for a top-level item.
        db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1405,a1406,a1418,a1423,a1424) values(")
                + sqlText(parent) + QLatin1Char(',') + sqlText(id) + QLatin1Char(',') + sqlText(code) + QLatin1Char(',')
                + sqlText(name) + QLatin1Char(',') + QString::number(attribute) + QLatin1Char(',') + sqlText(unit)
                + QLatin1Char(',') + QString::number(parent.isEmpty() ? 0 : 1) + QLatin1Char(',') + QString::number(detail)
                + QLatin1Char(')'));
    };
    item({}, QStringLiteral("02"), QStringLiteral("往来单位"), 2, 0, {});
    item(QStringLiteral("02"), QStringLiteral("0201"), QStringLiteral("客户甲"), 2, 1, {});
    item({}, QStringLiteral("03"), QStringLiteral("材料"), 3, 0, {});
    item(QStringLiteral("03"), QStringLiteral("0301"), QStringLiteral("钢材"), 3, 1, QStringLiteral("吨"));
    // Runs only after the items exist, pointing accounts 112202 and 1403 at item classes 02 and 03
    // through a1208.
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='112202'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));
    return true;
}

} // namespace fuzzing
