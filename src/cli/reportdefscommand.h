#pragma once
// corvane-cli report: the report catalogue, the report list, and making, computing and archiving
// reports of a book.
//
//   report categories (book options) --user U --password P
//       One category a line, ordered by path identifier: the columns a0801 … a0808 tab-separated.
//   report add-category (book options) --user U --password P --code C --name N [--parent P]
//       Adds category C named N under the category whose code is P (a root category without
//       --parent), with the checks of "增加报表分类". Exit 0 only when added.
//   report list (book options) --user U --password P [--category C]
//       The report list as the definitions tab shows it for category C (and the categories below
//       it), or for every category: 序号, 报表编号, 报表名称, 编制单位, 开始日期, 截止日期, 货币,
//       标题行, 备注, 修改日期, tab-separated, one report a line.
//   report import (book options) --user U --password P --category C --number N --name NAME [--entity TEXT] FILE
//       A new report of category C from the tab-separated text of FILE (UTF-8, one line per row,
//       one cell per column), saved as "保存报表公式" saves it; the entity defaults to the book's
//       company name (a1102).
//   report compute (book options) --user U --password P --report NUMBER --from YYYY-MM-DD --to YYYY-MM-DD
//                  [--xlsx FILE] [--pdf FILE]
//       Computes the report numbered NUMBER for the period, as "计算报表数据" does, and prints the
//       stored values: the row number, then columns 1 … m (m the last column holding a value),
//       tab-separated, one row a line. --xlsx writes the workbook of "报表数据输出Excel", --pdf the
//       printout of "打印报表" (A4 landscape), both as the data tab shows the report.
//   report archive (book options) --user U --password P --report NUMBER
//       Copies the report's last computation into the archive, as "保存到存档报表" does.
//   report standard (book options) --user U --password P --set small-enterprise|enterprise
//       Adds the ready-made statements of the set, as "导入标准报表" does; prints the numbers of the
//       reports added, one a line. Refusals and the summary go to standard error.
//   report archived (book options) --user U --password P --month YYYY-MM [--category C]
//       The archived reports whose computation ended in the month (of category C and those below
//       it): number, name, end date, note, tab-separated, one report a line.
//
// Exit 1 when the book cannot be opened or the command refuses or fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

// True for the subcommands reportDefsCommand carries ("categories", "add-category", "list",
// "import", "compute", "archive", "standard", "archived").
bool isReportDefsSubcommand(const QString &action);
int reportDefsCommand(const CliArgs &args);
// The usage line shown by corvane-cli without a command.
QString reportDefsCommandUsage();
