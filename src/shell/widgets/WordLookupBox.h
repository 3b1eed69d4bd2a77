#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The word lookup at the foot of the side bar: an edit box that holds the hint
// "请输入单词" until it is used, and a button that looks the typed word up in the
// vocabulary. The entry found (or the note that there is none) is handed out as
// HTML through entryReady; the frame shows it in the message window.
class WordLookupBox final : public QWidget
{
    Q_OBJECT

public:
    static const QString Placeholder;

    explicit WordLookupBox(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *button() const { return m_button; }

    // A click into the box: the hint goes, the text is selected.
    void clickEdit();
    // A key pressed in the box: Enter with a word looks it up, exactly as a click on
    // the button does. True when the key was taken.
    bool keyDown(int key);
    // Looks the box's word up and emits entryReady with the text to show.
    void lookUp();

    // The HTML the lookup shows for a typed word: its entry, or "未找到你要检索的单词".
    static QString EntryFor(const QString &typed);

signals:
    // Connected directly, so that lookUp returns once the entry has been shown.
    void entryReady(const QString &html);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
};
