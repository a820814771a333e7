#pragma once

// A labelled text field with an optional length limit and counter.
//
//     auto *name = new LimitedTextField(tr("Name"), 60, this);
//     name->lineEdit()->setObjectName("item-name");   // identifiers go on the line edit
//     name->setText(kind);
//     name->setHelperText(tr("Shown on the plan"));
//     name->setErrorText(tr("Enter a name."));         // empty text hides it
//
//     auto *password = new LimitedTextField(tr("Password"));
//     password->setObscured(true);                     // shown as "•"
//
// Layout, top to bottom: the label, the field, then one line holding the
// error (or else the helper text) at the start and the counter "n/max" at
// the end (only with a limit).
//
// Length is counted in characters as the user sees them (grapheme
// clusters): an emoji, a flag or a letter with a combining accent counts
// 1, and is never cut in half. When typing would pass the limit the edit is
// refused; a longer paste or setText() keeps the first `maxLength`
// characters. Texts are plain.

#include <QWidget>

class QLabel;
class QLineEdit;

class LimitedTextField final : public QWidget
{
    Q_OBJECT

public:
    // maxLength 0: no limit and no counter.
    explicit LimitedTextField(const QString &label, int maxLength = 0, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    QLineEdit *lineEdit() const { return m_edit; }

    void setLabel(const QString &label);
    void setHelperText(const QString &text);
    void setErrorText(const QString &text);
    QString errorText() const;
    void setObscured(bool obscured);
    void setPlaceholderText(const QString &text);

    int maxLength() const { return m_maxLength; }
    int length() const; // characters as the user sees them
    QString counterText() const;

    // Characters as the user sees them, and the first `max` of them.
    static int visibleLength(const QString &text);
    static QString leftVisible(const QString &text, int max);

signals:
    void textChanged(const QString &text);

private:
    void onEdited(const QString &text);
    void updateFoot();

    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_helper = nullptr;
    QLabel *m_counter = nullptr;
    QString m_helperText;
    QString m_errorText;
    QString m_accepted; // last text within the limit
    int m_maxLength = 0;
};
