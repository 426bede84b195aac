#pragma once
// Loading stored vouchers into working tables shaped like vta04 (headers) and vta05 (entries), and
// the grid columns that show them. The voucher page and the read-only viewer "查看凭证" share both,
// so a voucher reads the same in either: the void mark as "√", amounts with thousands separators
// and two decimals, quantities and prices as plain numbers, zeros as empty cells.

#include "app/worktablemodel.h"

#include <QList>
#include <QString>

class Db;
class WorkTable;

// The list dbgrda04: 作废, 凭证编号, 日期, 制单, 审核, 主管, 附件数, 备注, 借方合计, 贷方合计.
QList<WorkColumn> voucherListColumns();
// The first entry grid dbgrda05a: 序号, 摘要, 科目编码及名称, 借方金额, 贷方金额, 结算方式, 票据号, 对应单位或个人.
QList<WorkColumn> voucherEntryColumnsA();
// The second entry grid dbgrda05b: 序号, 辅助项目1, 辅助项目2, 规格型号, 批号, 收入数量, 发出数量, 计量, 价格.
QList<WorkColumn> voucherEntryColumnsB();

// Replaces the rows of `headers` by the a04 rows the statement selects (a0401o = a0401, jfsum =
// a0409, dfsum = a0410) and moves back to the voucher that was current, else to the first row.
// Throws DbError before the table changes.
void loadVoucherHeaders(Db &db, WorkTable &headers, const QString &sql);
// Replaces the rows of `entries` by the a05 rows the statement selects, with the account's full
// name, the items' full names, units and models (规格型号) and the item classes the account asks
// for; moves back to the line number that was current. Throws DbError before the table changes.
void loadVoucherEntries(Db &db, WorkTable &entries, const QString &sql);
