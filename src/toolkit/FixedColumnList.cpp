/*
 * Supplies a list of preformatted text lines in fixed character columns, and a row of heading
 * labels placed over those columns. Each line keeps its text, plus an optional value under
 * Qt::UserRole that the accessors read back by index, giving empty or invalid results outside the
 * list. The headings take their pixel positions from the list font's character width and follow
 * the list's horizontal scroll bar.
 */
#include "toolkit/FixedColumnList.h"

#include "toolkit/ButtonArray.h"
#include "toolkit/NamedLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>

namespace kalmora {

QFont FixedColumnFont(const QFont& base)
{
    QFont font = base;
    // The families are tried in order; the TypeWriter hint steers the fallback to a fixed-pitch
    // font when none of them is installed.
    font.setFamilies({"Courier New", "Liberation Mono", "Cousine"});
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    // Without kerning every character advances by the same width, so column N starts at N times
    // one character's width.
    font.setKerning(false);
    return font;
}

FixedColumnList::FixedColumnList(const QString& name, QWidget* parent) : QListWidget(parent)
{
    setObjectName(name);
    setFont(FixedColumnFont(font()));
    // All lines share one font and one height, so the view may take every item's size from the
    // first.
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void FixedColumnList::AddLine(std::string_view line, const QVariant& value)
{
    auto* entry = new QListWidgetItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    entry->setData(Qt::UserRole, value);
    addItem(entry);
}

QVariant FixedColumnList::Value(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(Qt::UserRole) : QVariant();
}

std::string FixedColumnList::Line(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toStdString() : std::string();
}

bool FixedColumnList::IsLineSelected(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry != nullptr && entry->isSelected();
}

void FixedColumnList::SetLineSelected(int index, bool selected)
{
    if (QListWidgetItem* entry = item(index)) entry->setSelected(selected);
}

std::vector<int> FixedColumnList::SelectedLines() const
{
    std::vector<int> lines;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) lines.push_back(i);
    }
    return lines;
}

int FixedColumnList::WidthForCharacters(int characters) const
{
    const QFontMetrics metrics(font());
    // Both frame sides and the vertical scroll bar's width are added, so the characters stay
    // visible once the scroll bar appears.
    return metrics.horizontalAdvance(QString(characters, QChar('X'))) + 2 * frameWidth() +
           verticalScrollBar()->sizeHint().width() + 8;
}

QWidget* CreateColumnHeadings(FixedColumnList& list, std::span<const ColumnHeading> headings)
{
    auto* row = new QWidget;
    row->setObjectName("fra_headings");
    std::vector<QLabel*> labels;
    for (std::size_t index = 0; index < headings.size(); ++index) {
        auto* label = NamedLabel(ArrayElementName("Label1", static_cast<int>(index)), headings[index].Text);
        label->setParent(row);
        label->adjustSize();
        labels.push_back(label);
    }
    // Needs at least one heading, since front() is read without a check.
    labels.front()->setBuddy(&list);
    row->setFixedHeight(labels.front()->height());

    const std::vector<ColumnHeading> columns(headings.begin(), headings.end());
    // The headings are copied because the lambda lives on as a connected slot after the span it
    // was given is gone.
    const auto place = [&list, labels, columns](int scrolled) {
        const int character = QFontMetrics(list.font()).horizontalAdvance('X');
        // The origin is where the first character of a line is drawn inside the list; with 8-pixel
        // characters, a centred 24-pixel heading over columns 10 to 14 lands at origin + 80 + (40
        // - 24) / 2 = origin + 88.
        const int origin =
            list.frameWidth() + list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        for (std::size_t index = 0; index < labels.size(); ++index) {
            const ColumnHeading& heading = columns[index];
            int x = origin + heading.First * character;
            if (heading.Centred) x += ((heading.Last - heading.First + 1) * character - labels[index]->width()) / 2;
            // The scroll value is subtracted so that the headings shift left together with the
            // lines.
            labels[index]->move(x - scrolled, 0);
        }
    };
    place(0);
    // The row is the connection's context, so the slot goes away when the heading row is
    // destroyed.
    QObject::connect(list.horizontalScrollBar(), &QScrollBar::valueChanged, row, place);
    return row;
}

}  // namespace kalmora
