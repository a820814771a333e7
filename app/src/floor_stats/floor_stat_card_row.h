#pragma once

// The wrapping row of statistic cards on the site info screen, 12 apart in
// both directions. Cards are 200 wide when the row has at least 420, and
// otherwise half the row less 6, so two stand side by side on a narrow
// screen.

#include <QList>
#include <QWidget>

class FlowLayout;

class FloorStatCardRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int wideCardWidth = 200;
    static constexpr int wideRowWidth = 420;

    explicit FloorStatCardRow(QWidget *parent = nullptr);

    // The card width for the width available to the row (203.5 at 419).
    static qreal cardWidth(int available);

    // Takes the card; its width follows the row from now on.
    void addCard(QWidget *card);
    const QList<QWidget *> &cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitCards(int available);

    FlowLayout *m_layout = nullptr;
    QList<QWidget *> m_cards;
    int m_fittedFor = -1;
};
