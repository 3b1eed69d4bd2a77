#pragma once

#include "core/SQLiteDatabase.h"

#include <QFile>
#include <QList>
#include <QString>

// Small encrypted question banks for the start-up and reader tests.
namespace BankFixture {

// A key of the right form that does not open banks made with TestSupport::Key.
inline const QByteArray OtherKey = QByteArrayLiteral("Other-Key-0123456789a");

inline const QList<int> AllKeys{5, 12, 14, 15, 16, 17, 18};

// A bank whose parameters all carry the tag, so that a test can tell banks apart:
// AppTitle "Title <tag>", ItemType "Item-<tag>", UpgradeURL "http://127.0.0.1/<tag>.db", ...
inline void makeBank(const QString &file, const QByteArray &key, const QString &tag,
                     const QList<int> &keys = AllKeys)
{
    TSQLiteDatabase db(file, key);
    db.execSQL(QStringLiteral("create table paramconfig (id INTEGER PRIMARY KEY, ParamKey INTEGER, "
                              "ParamDesc TEXT, ParamValue TEXT)"));
    auto row = [&](int paramKey, const QString &desc, const QString &value) {
        if (keys.contains(paramKey))
            db.execSQL(QStringLiteral("insert into paramconfig (ParamKey, ParamDesc, ParamValue) values (?, ?, ?)"),
                       {paramKey, desc, value});
    };
    row(5, QStringLiteral("Title ") + tag, QStringLiteral("Item-") + tag);
    row(12, QStringLiteral("item pictures"), QStringLiteral("images/Item/") + tag);
    row(14, QStringLiteral("wsdl"), QStringLiteral("http://127.0.0.1/") + tag + QStringLiteral("?wsdl"));
    row(15, QStringLiteral("url"), QStringLiteral("http://127.0.0.1/") + tag);
    row(16, QStringLiteral("service"), QStringLiteral("Svc-") + tag);
    row(17, QStringLiteral("port"), QStringLiteral("Port-") + tag);
    row(18, QStringLiteral("upgrade"), QStringLiteral("http://127.0.0.1/") + tag + QStringLiteral(".db"));
}

// An encrypted file that opens with the key but holds no paramconfig table.
inline void makeNotABank(const QString &file, const QByteArray &key)
{
    TSQLiteDatabase db(file, key);
    db.execSQL(QStringLiteral("create table notes (id INTEGER PRIMARY KEY, body TEXT)"));
}

// The upgrade state file as the download window leaves it.
inline void writeUserInfo(const QString &file, const QString &state)
{
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("[Info]\r\nNeedUpdate=" + state.toLatin1() + "\r\n");
}

} // namespace BankFixture
