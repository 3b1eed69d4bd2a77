#pragma once

#include <QString>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class QPainter;
class QRectF;
class QWidget;
class TfrmBaseTab;

// The module frames the main window can open, by toolbar key: the OrderIndex of
// the module's top-level category row, which is also the number of the main
// window's page that shows the frame, counted from 1 ("1" to "7"). The program
// registers its modules; the main window creates a module's frame from here the
// first time its key is chosen and knows nothing else of the module.
class ModuleRegistry final
{
public:
    // Creates a frame on the page that will show it.
    using Factory = std::function<TfrmBaseTab *(QWidget *page)>;
    // Whether the frame reports errors in its questions (the toolbar's key "8").
    enum Feedback { NoFeedback, ReportsErrors };

    void add(const QString &key, Factory factory, Feedback feedback = NoFeedback);

    template <typename Frame>
    void add(const QString &key, Feedback feedback = NoFeedback)
    {
        static_assert(std::is_base_of_v<TfrmBaseTab, Frame>, "a module frame specialises TfrmBaseTab");
        add(key, [](QWidget *page) -> TfrmBaseTab * { return new Frame(page); }, feedback);
    }

    bool contains(const QString &key) const { return find(key) != nullptr; }
    // A new frame of the key's module on the page; none for a key not registered.
    TfrmBaseTab *create(const QString &key, QWidget *page) const;
    bool reportsErrors(const QString &key) const;

    // The program's own toolbar entries (not from the bank): shown after every
    // entry of the bank's categories, in the order added, each with a page whose
    // widget is made the first time the entry is chosen.
    using ToolFactory = std::function<QWidget *(QWidget *page)>;
    // Draws the entry's picture into the box with the painter's pen, which holds
    // the colour of the caption beside it.
    using ToolPicture = std::function<void(QPainter &painter, const QRectF &box)>;
    // Prepares, unseen on the entry's page, what the entry's first opening would
    // otherwise make after the click; called once while the program is idle after
    // its first page is painted, unless the entry was opened before.
    using ToolPreparation = std::function<void(QWidget *page)>;
    struct Tool
    {
        QString objectName; // of the toolbar button
        QString caption;
        ToolFactory factory;
        ToolPicture picture; // none: the caption alone
        ToolPreparation prepare; // none: nothing is prepared
    };
    void addTool(const QString &objectName, const QString &caption, ToolFactory factory, ToolPicture picture = {},
                 ToolPreparation prepare = {});
    const std::vector<Tool> &tools() const { return m_tools; }

    // A module that asks to be opened at the start, after the first module,
    // when `wanted` says so (the exam module while an attempt is left open).
    void openAtStartWhen(const QString &key, std::function<bool()> wanted) { m_openAtStart.push_back({key, std::move(wanted)}); }
    // The key of the first module that wants to be opened at the start; empty when none.
    QString moduleWantedAtStart() const
    {
        for (const auto &[key, wanted] : m_openAtStart)
            if (contains(key) && wanted && wanted())
                return key;
        return {};
    }

private:
    struct Entry
    {
        QString key;
        Factory factory;
        Feedback feedback;
    };
    const Entry *find(const QString &key) const;

    std::vector<Entry> m_entries;
    std::vector<Tool> m_tools;

    std::vector<std::pair<QString, std::function<bool()>>> m_openAtStart;
};
