/*
 * Fills the shell test bank through program.exec, inserting parameter, category and word rows,
 * then builds a picture set with only two of its pictures. Categories form a tree through pid:
 * rows with pid 0 are the toolbar keys, their children are side-bar groups, and the groups'
 * children are items.
 */
#pragma once

#include "GuiTestSupport.h"

// The bank the shell tests run on: a toolbar of nine keys with picture, missing
// and partial picture sets; study-plan groups text / picture / picture with items
// only in the first (the others fill when opened); chapter-practice groups that
// start with a picture group; a few words for the lookup.
inline void fillShellBank(GuiTest::TestProgram &program)
{
    // Each row lists, in order, id, ParamKey, ParamDesc and ParamValue, matching the insert below.
    const QVariantList params[] = {
        {1, 5, QStringLiteral("测试标题"), QStringLiteral("ITEM-01")},
        {2, 12, QString(), QStringLiteral("images/LeftMenu/Item_")},
        {3, 14, QString(), QStringLiteral("http://127.0.0.1:9/MedicalSrv.asmx?WSDL")},
        {4, 15, QString(), QStringLiteral("http://127.0.0.1:9/MedicalSrv.asmx")},
        {5, 16, QString(), QStringLiteral("MedicalSrv")},
        {6, 17, QString(), QStringLiteral("MedicalSrvSoap")},
    };
    // Values are bound positionally to the placeholders, so each list must keep the column order
    // of its insert.
    for (const QVariantList &p : params)
        program.exec(QStringLiteral("insert into ParamConfig (id, ParamKey, ParamDesc, ParamValue) values (?,?,?,?)"), p);

    // Each row lists CategoryID, pid, OrderIndex, DisplayText and Remark. Remark is the picture
    // prefix, and an empty one means a text caption. Key 2 points at the partial set made at the
    // end, and key 4 has no groups at all.
    const QVariantList categories[] = {
        {1, 0, QStringLiteral("1"), QStringLiteral("学习计划"), QStringLiteral("images/MainMenu/Menu01_")},
        {2, 0, QStringLiteral("2"), QStringLiteral("课程讲解"), QStringLiteral("images/Partial/P_")},
        {3, 0, QStringLiteral("3"), QStringLiteral("章节练习"), QStringLiteral("images/MainMenu/Menu03_")},
        {4, 0, QStringLiteral("4"), QStringLiteral("模拟考试"), QString()},
        {5, 0, QStringLiteral("5"), QStringLiteral("词汇练习"), QStringLiteral("images/MainMenu/Menu05_")},
        {6, 0, QStringLiteral("6"), QStringLiteral("考试指南"), QString()},
        {7, 0, QStringLiteral("7"), QStringLiteral("联系我们"), QString()},
        {8, 0, QStringLiteral("8"), QStringLiteral("问题反馈"), QStringLiteral("images/MainMenu/Menu08_")},
        {9, 0, QStringLiteral("9"), QStringLiteral("在线升级"), QString()},
        // Study plan: text group, picture group, picture group.
        {11, 1, QStringLiteral("1"), QStringLiteral("基础阶段"), QString()},
        {12, 1, QStringLiteral("2"), QStringLiteral("强化阶段"), QStringLiteral("images/LeftMenu/Group11_")},
        {13, 1, QStringLiteral("3"), QStringLiteral("冲刺阶段"), QStringLiteral("images/LeftMenu/Group21_")},
        {111, 11, QStringLiteral("1"), QStringLiteral("第一周"), QString()},
        {112, 11, QStringLiteral("2"), QStringLiteral("第二周"), QString()},
        {121, 12, QStringLiteral("1"), QStringLiteral("第三周"), QString()},
        {131, 13, QStringLiteral("1"), QStringLiteral("第四周"), QString()},
        // Chapter practice: picture, picture, and the review group.
        {31, 3, QStringLiteral("1"), QStringLiteral("基础医学"), QStringLiteral("images/LeftMenu/Group31_")},
        {32, 3, QStringLiteral("2"), QStringLiteral("临床医学"), QStringLiteral("images/LeftMenu/Group22_")},
        {33, 3, QStringLiteral("3"), QStringLiteral("答错复习"), QString()},
        {311, 31, QStringLiteral("1"), QStringLiteral("解剖学"), QString()},
        {321, 32, QStringLiteral("1"), QStringLiteral("内科学"), QString()},
    };
    // The study-plan items 121 and 131 are stored here even though the side bar only loads them
    // when their groups are opened.
    for (const QVariantList &c : categories)
        program.exec(QStringLiteral("insert into CategoryInfo (CategoryID, pid, OrderIndex, DisplayText, Remark) values (?,?,?,?,?)"), c);

    // Each row lists WordID, Word, Explain, Similar, ExampleEn, ExampleCn and categoryid. Word 3
    // repeats "heart" with a different explanation, so lookups can check which row is shown, and
    // word 2 keeps an apostrophe in the stored word.
    const QVariantList words[] = {
        {1, QStringLiteral("heart"), QStringLiteral("心脏"), QStringLiteral("cardiac"), QStringLiteral("The heart pumps blood."),
         QStringLiteral("心脏泵血。"), 51},
        {2, QStringLiteral("Alzheimer's disease"), QStringLiteral("阿尔茨海默病"), QStringLiteral("dementia"),
         QStringLiteral("Alzheimer's disease affects memory."), QStringLiteral("阿尔茨海默病影响记忆。"), 51},
        {3, QStringLiteral("heart"), QStringLiteral("（重复的词条）"), QString(), QString(), QString(), 51},
    };
    for (const QVariantList &w : words)
        program.exec(QStringLiteral("insert into Words (WordID, Word, Explain, Similar, ExampleEn, ExampleCn, categoryid) values (?,?,?,?,?,?,?)"), w);

    // A picture set that lacks its third picture.
    QDir().mkpath(program.path(QStringLiteral("images/Partial")));
    // Copies pictures 1 and 2 of the Menu01_ set as P_1 and P_2, leaving category 2's prefix
    // without a third picture.
    for (const char *n : {"1", "2"})
        QFile::copy(program.path(QStringLiteral("images/MainMenu/Menu01_%1.bmp").arg(QLatin1String(n))),
                    program.path(QStringLiteral("images/Partial/P_%1.bmp").arg(QLatin1String(n))));
}
