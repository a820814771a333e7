#pragma once

// A layout that places its items in rows from left to right and wraps to a
// new row when the width runs out (e.g. the tool chips). Rows may be
// centred.
//
//     auto *chips = new FlowLayout(panel, /*horizontalSpacing*/ 8, /*verticalSpacing*/ 8);
//     chips->setCentred(true);
//     chips->addWidget(new Chip(tr("Select")));

#include <QLayout>
#include <QList>

class FlowLayout final : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void setCentred(bool centred);
    bool isCentred() const { return m_centred; }
    void setHorizontalSpacing(int spacing);
    void setVerticalSpacing(int spacing);
    int horizontalSpacing() const { return m_hSpacing; }
    int verticalSpacing() const { return m_vSpacing; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Lays the items out in `rect`; only measures when `apply` is false.
    // Returns the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_hSpacing;
    int m_vSpacing;
    bool m_centred = false;
};
