#pragma once

#include "core/Prompter.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Records every message box and answers questions from a queue (No when empty).
class RecordingPrompter final : public Prompter
{
public:
    RecordingPrompter();
    ~RecordingPrompter() override;

    void message(const QString &caption, const QString &text) override;
    bool question(const QString &caption, const QString &text) override;

    QList<QPair<QString, QString>> messages; // caption, text
    QStringList questions;
    QList<bool> answers;

    QStringList texts() const;

private:
    Prompter *m_previous;
};

namespace TestSupport {

// A key of the right form that is not the demo key.
inline const QByteArray Key = QByteArrayLiteral("Test-Key-0123456789ab");

// A fresh program folder in a temporary directory, with Data/, log/ and a
// vellum.ini holding the given key; it becomes the program folder of the process.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QByteArray &key = Key);
    QString path(const QString &relative = QString()) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Copies the built demo program folder (bank, pages, pictures) into the folder,
// rewriting vellum.ini with the demo key.
bool copyDemoProgram(const ProgramFolder &folder);

// Copies every file under `from` into `to`, keeping the folders (replacing files).
bool copyTree(const QString &from, const QString &to);

// Source and built program folders of this build.
QString sourceDir();
QString builtProgramDir();

// Reads a whole text file as UTF-8.
QString readText(const QString &path);

} // namespace TestSupport
