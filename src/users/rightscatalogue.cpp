/*
 * Builds the rights catalogue once from a fixed table of identifier, caption and command, and
 * derives each node's level and parent from the length of its identifier. rightscatalogue() hands
 * out the same static list on every call, in table order, so a parent always comes before its
 * children. rightsMainWindowCommands() reduces that list to distinct command names that pass
 * RightNode::isMainWindowCommand.
 */
#include "users/rightscatalogue.h"

#include <QStringList>

namespace {

// One table row as UTF-16 literals; an empty command marks a group node.
struct Entry {
    const char16_t *id;
    const char16_t *caption;
    // A dotted command such as frmcatanew.addroot belongs to a sub-window: the text before the dot
    // is the window and the text after it is the command.
    const char16_t *command;
};

// Identifier, caption, command. Parent and level follow from the identifier: the top node is "1",
// level 1 appends "0" and one digit, every deeper level two digits.
constexpr Entry kCatalogue[] = {
    {u"1", u"权限表", u""},
    {u"101", u"主菜单", u""},
    {u"10101", u"登录", u""},
    {u"1010101", u"登录账簿", u"login"},
    {u"1010102", u"修改登录口令", u"modselfpw"},
    {u"1010103", u"退出当前账簿", u"logout"},
    {u"10102", u"系统", u""},
    {u"1010201", u"新建账簿", u"newbk"},
    {u"1010202", u"备份账簿", u"backbk"},
    {u"1010203", u"恢复账簿", u"restorebk"},
    {u"1010204", u"公司信息", u"cominfo"},
    {u"1010205", u"导入旧版账簿", u"inputoldbk"},
    {u"1010206", u"导入用友U8账簿", u"inputU8"},
    {u"10103", u"用户", u""},
    {u"1010301", u"用户管理", u"user"},
    {u"10104", u"科目", u""},
    {u"1010401", u"会计科目", u"cata"},
    {u"101040101", u"增加根科目", u"frmcatanew.addroot"},
    {u"101040102", u"增加分类科目", u"frmcatanew.addcata"},
    {u"101040103", u"增加明细科目", u"frmcatanew.addmxcata"},
    {u"101040104", u"修改科目", u"frmcatanew.modcata"},
    {u"101040105", u"删除科目", u"frmcatanew.delcata"},
    {u"101040106", u"保存科目", u"frmcatanew.savecata"},
    {u"101040107", u"科目筛选", u"frmcatanew.catafilter"},
    {u"101040108", u"输出到EXCEL", u"frmcatanew.toexcel"},
    {u"101040109", u"导入会计科目", u"frmcatanew.inputcata"},
    {u"101040110", u"导入事业单位科目", u"frmcatanew.inputsycata"},
    {u"101040111", u"从EXCEL粘贴科目", u"frmcatanew.pastecata"},
    {u"101040112", u"刷新科目", u"frmcatanew.refeshcata"},
    {u"101040113", u"选定并选择", u"frmcatanew.okcata"},
    {u"101040114", u"放弃并退出", u"frmcatanew.catacecal"},
    {u"1010402", u"辅助项目", u"item"},
    {u"101040201", u"增加根分类", u"frmitemnew.addroot"},
    {u"101040202", u"增加分类", u"frmitemnew.addcata"},
    {u"101040203", u"增加明细项目", u"frmitemnew.additem"},
    {u"101040204", u"修改项目", u"frmitemnew.moditem"},
    {u"101040205", u"删除项目", u"frmitemnew.delitem"},
    {u"101040206", u"保存项目", u"frmitemnew.itemsave"},
    {u"101040207", u"筛选项目", u"frmitemnew.itemfilter"},
    {u"101040208", u"导入现金流量项目", u"frmitemnew.inputcash"},
    {u"101040209", u"输出到EXCEL", u"frmitemnew.toexcel"},
    {u"101040210", u"从EXCEL粘贴项目", u"frmitemnew.pasteitem"},
    {u"101040211", u"刷新项目", u"frmitemnew.refreshitem"},
    {u"101040212", u"选定并选择", u"frmitemnew.ok"},
    {u"101040213", u"放弃并退出", u"frmitemnew.cacel"},
    {u"10105", u"账簿", u""},
    {u"1010501", u"初始化余额", u"bal"},
    {u"1010502", u"结账", u"closebk"},
    {u"1010503", u"反结账", u"unclosebk"},
    {u"102", u"记账凭证", u""},
    {u"10201", u"增加凭证", u"addvouch"},
    {u"10202", u"修改凭证", u"modvouch"},
    {u"10203", u"增加分录", u"addrow"},
    {u"10204", u"删除分录", u"delrow"},
    {u"10205", u"取消分录删除", u"undelrow"},
    {u"10206", u"保存凭证", u"savev"},
    {u"10207", u"自动结转凭证", u"autv"},
    {u"10208", u"凭证摘要", u"vouchnote"},
    {u"10209", u"凭证作废", u"delv"},
    {u"10210", u"凭证起用", u"undelv"},
    {u"10211", u"凭证整理", u"clearv"},
    {u"10212", u"凭证shai", u"filtervouch"},
    {u"10213", u"凭证审核", u"checkv"},
    {u"10214", u"凭证批量审核", u"checkvouchall"},
    {u"10215", u"主管批量审批", u"checkvallzg"},
    {u"10216", u"取消审核", u"uncheckv"},
    {u"10217", u"批量取消审核", u"uncheckvouchall"},
    {u"10218", u"批量取消审批", u"uncheckvallzg"},
    {u"10219", u"凭证打印", u"prtvouch"},
    {u"10220", u"打印凭证封面及汇总表", u"prtvouchlist"},
    {u"10221", u"查看账簿", u"lookvouchbk"},
    {u"10222", u"刷新凭证", u"refreshvouch"},
    {u"10223", u"导入常用结转模板", u"autvstandard"},
    {u"103", u"会计账簿", u""},
    {u"10301", u"科目账", u""},
    {u"1030101", u"查找科目", u"bkfindcata"},
    {u"1030102", u"科目筛选", u"bkcatafilter"},
    {u"1030103", u"刷新科目", u"bkrecatatree"},
    {u"1030104", u"查看账簿", u"lookbk"},
    {u"1030105", u"下级科目多栏账", u"dlbook"},
    {u"1030106", u"下级明细科目多栏账", u"dlmxbook"},
    {u"1030107", u"序时账", u"btxsbook"},
    {u"1030108", u"银行日记账", u"bankxsbook"},
    {u"1030109", u"现金日记账", u"cashxsbook"},
    {u"1030110", u"会计总账", u"zzbook"},
    // Shares its identifier with the node above: granting one grants both.
    {u"1030110", u"科目辅助账", u"cataitembook"},
    {u"1030111", u"查看凭证", u"lookvouch"},
    {u"1030112", u"导出到EXCEL", u"bktoexcel"},
    {u"1030113", u"打印账簿", u"bkprint"},
    {u"1030114", u"保存账簿列宽", u"savebkwidth"},
    {u"10302", u"辅助账", u""},
    {u"1030201", u"查找项目", u"bkfinditem"},
    {u"1030202", u"项目筛选", u"bkitemfilter"},
    {u"1030203", u"刷新项目", u"bkreitemtree"},
    {u"1030204", u"辅助明细账", u"lookitembk"},
    {u"1030205", u"辅助科目账", u"itemcatabk"},
    {u"1030206", u"辅助科目多栏账", u"itemcatadlbk"},
    {u"1030207", u"查看凭证", u"lookvouch"},
    {u"1030208", u"输出到EXCEL", u"itembktoexcel"},
    {u"1030209", u"打印账簿", u"itembkprt"},
    {u"1030210", u"保存账簿列宽", u"savebkwidth"},
    {u"104", u"会计报表", u""},
    {u"10401", u"增加报表分类", u"addrepcata"},
    {u"10402", u"删除报表分类", u"delrepcata"},
    {u"10403", u"修改报表分类", u"modrepcata"},
    {u"10404", u"刷新报表分类", u"refreshrepcata"},
    {u"10405", u"报表公式", u""},
    {u"1040501", u"增加报表", u"addrep"},
    {u"1040502", u"从EXCEL粘贴表报", u"exltorep"},
    {u"1040503", u"删除报表", u"delrep"},
    {u"1040504", u"修改报表", u"modrep"},
    {u"1040505", u"增加报表行", u"addreprow"},
    {u"1040506", u"删除报表行", u"delreprow"},
    {u"1040507", u"增加报表列", u"addrepcol"},
    {u"1040508", u"删除报表列", u"delrepcol"},
    {u"1040509", u"编辑报表公式", u"addrepfunction"},
    {u"1040510", u"保存报表公式", u"saverep"},
    {u"1040511", u"计算报表数据", u"repdata"},
    {u"1040512", u"报表公式导出到EXCEL", u"reptoexl"},
    {u"1040513", u"刷新报表公式", u"refreshrep01"},
    {u"1040514", u"导入标准报表", u"importstdrep"},
    {u"10406", u"报表数据", u""},
    {u"1040601", u"居中对齐", u"centerjustify"},
    {u"1040602", u"左对齐", u"leftrjustify"},
    {u"1040603", u"右对齐", u"rightrjustify"},
    {u"1040604", u"百分号", u"percent"},
    {u"1040605", u"千分号", u"permil"},
    {u"1040606", u"保存格式及宽度", u"savestyle"},
    {u"1040607", u"报表数据输出Excel", u"reptoexcel"},
    {u"1040608", u"打印报表", u"repprt"},
    {u"1040609", u"保存到存档报表", u"savereplist"},
    {u"1040610", u"刷新报表数据", u"repdatarefresh"},
    {u"10407", u"存档报表", u""},
    {u"1040701", u"编辑备注", u"oldrepeditnote"},
    {u"1040702", u"删除报表", u"olddelreport"},
    {u"1040703", u"报表导出到EXCEL", u"oldreptoexcel"},
    {u"1040704", u"打印报表", u"oldrepprt"},
    {u"1040705", u"刷新报表", u"oldreprefresh"},
    {u"105", u"统计分析", u""},
    {u"10501", u"科目统计", u"catastat"},
    {u"10502", u"辅助项目统计", u"itemstat"},
    {u"10503", u"明细科目项目统计", u"cataitemstat"},
    {u"10504", u"账龄分析", u"bookage"},
    {u"10505", u"导出到EXCEL", u"stattoexcel"},
    {u"10506", u"打印统计表", u"statprt"},
    {u"10507", u"保存统计表宽", u"savestatwidth"},
};

QList<RightNode> makeCatalogue()
{
    QList<RightNode> nodes;
    // std::size gives the entry count, so the list is allocated once.
    nodes.reserve(std::size(kCatalogue));
    // Table order is kept: each group precedes its children, and the two rows sharing 1030110 stay
    // as two nodes with the same parent.
    for (const Entry &entry : kCatalogue) {
        RightNode node;
        // fromUtf16 reads the literal up to its terminating null into an owned QString.
        node.id = QString::fromUtf16(entry.id);
        node.caption = QString::fromUtf16(entry.caption);
        node.command = QString::fromUtf16(entry.command);
        // Length in UTF-16 units equals the digit count, since every identifier in the table is
        // ASCII digits.
        const qsizetype length = node.id.size();
        // Level from length: 1 gives 0, 101 gives 1, 10101 gives 2, 1010101 gives 3 and 101040101
        // gives 4, since each level after the first adds two digits.
        node.level = int((length - 1) / 2);
        // The parent drops the last two digits: 101040101 has parent 1010401, 10201 has 102, and
        // 101 keeps its first digit, 1. The single-digit top node has no parent.
        node.parent = length == 1 ? QString() : length == 3 ? node.id.left(1) : node.id.left(length - 2);
        nodes.append(node);
    }
    return nodes;
}

} // namespace

// Returns a reference to one shared list, so callers iterate it without copying.
const QList<RightNode> &rightscatalogue()
{
    // A function-local static: it is built on the first call, its initialisation is thread-safe by
    // the language, and the reference stays valid for the rest of the program.
    static const QList<RightNode> catalogue = makeCatalogue();
    return catalogue;
}

QStringList rightsMainWindowCommands()
{
    QStringList commands;
    for (const RightNode &node : rightscatalogue()) {
        // Several nodes name one command, such as lookvouch under 1030111 and 1030207, or
        // savebkwidth under 1030114 and 1030210. The contains check lists each name once, at its
        // first position.
        if (node.isMainWindowCommand() && !commands.contains(node.command))
            commands.append(node.command);
    }
    // Returned as a QStringList so disrightlist can hand it to CommandRegistry::setEnabled in one
    // call.
    return commands;
}
