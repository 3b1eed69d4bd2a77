/*
 * Keeps module factories in a vector searched by exact key text through find, which create and
 * reportsErrors share, and the program's own toolbar entries in the order added.
 */
#include "shell/ModuleRegistry.h"

void ModuleRegistry::add(const QString &key, Factory factory, Feedback feedback)
{
    // Keys are compared as exact texts; a key registered again takes the new frame.
    for (Entry &entry : m_entries) {
        if (entry.key == key) {
            // Replaced in place, so the entry keeps its first position and each key has one entry.
            entry = Entry{key, std::move(factory), feedback};
            return;
        }
    }
    m_entries.push_back(Entry{key, std::move(factory), feedback});
}

TfrmBaseTab *ModuleRegistry::create(const QString &key, QWidget *page) const
{
    const Entry *entry = find(key);
    // An unregistered key calls no factory.
    return entry ? entry->factory(page) : nullptr;
}

bool ModuleRegistry::reportsErrors(const QString &key) const
{
    const Entry *entry = find(key);
    return entry && entry->feedback == ReportsErrors;
}

const ModuleRegistry::Entry *ModuleRegistry::find(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

void ModuleRegistry::addTool(const QString &objectName, const QString &caption, ToolFactory factory, ToolPicture picture,
                             ToolPreparation prepare)
{
    // There is no check for a repeated objectName: each call adds another entry.
    m_tools.push_back(Tool{objectName, caption, std::move(factory), std::move(picture), std::move(prepare)});
}
