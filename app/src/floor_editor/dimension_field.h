#pragma once

// A dimension field of the floor editor: its label above, a one-line field
// with the unit "m" at its end. Any text is accepted; it is checked only
// when the plan is saved. The line edit carries the identifier and the
// accessibility label ("dimension-width", "Width in metres").

#include <QWidget>

class QLabel;
class QLineEdit;

class DimensionField final : public QWidget
{
    Q_OBJECT

public:
    // `label` as shown ("Width"); the identifier is made from it.
    explicit DimensionField(const QString &label, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    // Sets the text without reporting it as typed.
    void setText(const QString &text);

signals:
    void edited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeSuffix();

    QLineEdit *m_edit = nullptr;
    QLabel *m_suffix = nullptr;
};
