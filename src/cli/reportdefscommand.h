#pragma once
// corvane-cli report: the report catalogue and the report list of a book.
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
//
// Exit 1 when the book cannot be opened or the command refuses or fails, 2 for unusable arguments.

#include "cli/cliargs.h"

#include <QString>

// True for the subcommands reportDefsCommand carries ("categories", "add-category", "list").
bool isReportDefsSubcommand(const QString &action);
int reportDefsCommand(const CliArgs &args);
// The usage line shown by corvane-cli without a command.
QString reportDefsCommandUsage();
