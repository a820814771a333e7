#pragma once

// The controls panel of the floor editor, top to bottom: the two dimension
// fields with their note, the tool chips, the zone controls (only while a
// zone is being drawn), the placed items and zones with their remove
// buttons, and the preview notes. It shows what the model holds and reports
// the user's actions; the screen applies them and calls refresh().

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class DimensionField;
class FloorEditorModel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ToolChip;

class FloorEditorControls final : public QWidget
{
    Q_OBJECT

public:
    explicit FloorEditorControls(QWidget *parent = nullptr);

    DimensionField *widthField() const { return m_width; }
    DimensionField *lengthField() const { return m_length; }

    void refresh(const FloorEditorModel &model);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void widthEdited(const QString &text);
    void lengthEdited(const QString &text);
    void toolChosen(const QString &tool);
    void undoPointRequested();
    void cancelZoneRequested();
    void finishZoneRequested();
    void removeItemRequested(qsizetype index);
    void removeZoneRequested(qsizetype index);

private:
    struct Row
    {
        QString name;
        QString type;
        bool zone = false;
        bool operator==(const Row &other) const = default;
    };
    void rebuildRows(const QList<Row> &rows);
    QWidget *makeRow(const Row &row, qsizetype index);

    DimensionField *m_width = nullptr;
    DimensionField *m_length = nullptr;
    QList<ToolChip *> m_chips;
    QWidget *m_zoneBox = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_placedCaption = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<Row> m_rows;
};
