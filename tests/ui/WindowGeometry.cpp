#include "tests/ui/WindowGeometry.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvtest {

namespace {

class Faults {
public:
    explicit Faults(const QWidget& window) : m_window(window) {}

    void add(const QWidget* pWidget, const QString& strWhat) {
        m_lines << nameOf(pWidget) + QStringLiteral(": ") + strWhat;
    }
    // A text that needs more room than it has, in one of the two directions.
    void checkFit(const QWidget* pWidget, const QString& strWhat, QString strText, QSize need, QSize room) {
        strText.replace(QChar::LineSeparator, QLatin1Char('\n'))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        if (need.width() > room.width()) {
            add(pWidget, QStringLiteral("%1 \"%2\" needs %3 px wide, has %4")
                             .arg(strWhat, strText)
                             .arg(need.width())
                             .arg(room.width()));
        }
        if (need.height() > room.height()) {
            add(pWidget, QStringLiteral("%1 \"%2\" needs %3 px high, has %4")
                             .arg(strWhat, strText)
                             .arg(need.height())
                             .arg(room.height()));
        }
    }
    QStringList lines() const { return m_lines; }

    // The chain of object names from the window down; a widget without one by its class.
    QString nameOf(const QWidget* pWidget) const {
        QStringList parts;
        for (const QWidget* p = pWidget; p != nullptr; p = p->parentWidget()) {
            parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                    : p->objectName());
            if (p == &m_window) break;
        }
        return parts.join(QLatin1Char('/'));
    }

private:
    const QWidget& m_window;
    QStringList m_lines;
};

QString quote(const QRect& rect) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The text of a cell as its delegate draws it, and the room its lines take: the item view style
// lays out every line, the empty one after a closing line feed too, and cuts the text short to
// one elided line when they are taller than the cell.
QString cellText(const QAbstractItemView& view, const QModelIndex& index) {
    const QVariant value = index.data(Qt::DisplayRole);
    if (const auto* pDelegate = qobject_cast<const QStyledItemDelegate*>(view.itemDelegate(index))) {
        return pDelegate->displayText(value, view.locale());
    }
    return value.toString();
}

QSize cellTextSize(const QFont& font, const QString& strText) {
    // Laid out line by line as the style does, but on lines too long to wrap.
    constexpr qreal kUnbounded = 1e6;
    QTextLayout layout(strText, font);
    layout.beginLayout();
    qreal dHeight = 0.0;
    qreal dWidth = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kUnbounded);
        line.setPosition(QPointF(0.0, dHeight));
        dHeight += line.height();
        dWidth = std::max(dWidth, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSize(static_cast<int>(std::ceil(dWidth)), static_cast<int>(std::ceil(dHeight)));
}

void checkLabel(const QLabel& label, Faults& faults) {
    const QString strText = label.text();
    if (strText.isEmpty() || label.wordWrap()) return;  // a wrapping label breaks its lines to fit
    if (label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(strText))) {
        faults.add(&label, QStringLiteral("rich text, which this check does not measure"));
        return;
    }
    // The text's room as QLabel paints it: the contents, less the margin and the indent.
    const int nMargin = label.margin();
    QRect room = label.contentsRect().adjusted(nMargin, nMargin, -nMargin, -nMargin);
    int nIndent = label.indent();
    if (nIndent < 0 && label.frameWidth() > 0)
        nIndent = label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - nMargin;
    if (nIndent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
        if (align & Qt::AlignLeft) room.setLeft(room.left() + nIndent);
        if (align & Qt::AlignRight) room.setRight(room.right() - nIndent);
        if (align & Qt::AlignTop) room.setTop(room.top() + nIndent);
        if (align & Qt::AlignBottom) room.setBottom(room.bottom() - nIndent);
    }
    faults.checkFit(&label, QStringLiteral("text"), strText, label.fontMetrics().size(0, strText),
                    room.size());
}

void checkPushButton(const QPushButton& button, Faults& faults) {
    if (button.text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(&button);
    opt.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    if (button.autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
    if (button.menu() != nullptr) opt.features |= QStyleOptionButton::HasMenu;
    opt.text = button.text();
    opt.icon = button.icon();
    opt.iconSize = button.iconSize();
    // The label is drawn inside the bevel; the style's button margin keeps it off the frame, as
    // the button's own size hint does.
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &button);
    const int nButtonMargin = button.style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, &button);
    QSize room(contents.width() - nButtonMargin, contents.height() - nButtonMargin);
    if (!opt.icon.isNull())
        room.rwidth() -= opt.iconSize.width() + 4;  // the icon and its gap, as the style lays them
    faults.checkFit(&button, QStringLiteral("text"), opt.text,
                    button.fontMetrics().size(Qt::TextShowMnemonic, opt.text), room);
}

void checkToolButton(const QToolButton& button, Faults& faults) {
    if (button.text().isEmpty() || button.toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    // The style draws the label inside the button's frame.
    const int nFrame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    QSize room = button.rect().adjusted(nFrame, nFrame, -nFrame, -nFrame).size();
    if (button.toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        room.rwidth() -= button.iconSize().width() + 4;
    if (button.toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        room.rheight() -= button.iconSize().height() + 3;
    faults.checkFit(&button, QStringLiteral("text"), button.text(),
                    button.fontMetrics().size(Qt::TextShowMnemonic, button.text()), room);
}

// A check box or radio button: the indicator needs its size hint, the text the style's label rect.
void checkIndicatorButton(const QAbstractButton& button, QStyle::SubElement eContents, Faults& faults) {
    const QSize hint = button.sizeHint();
    if (button.width() < hint.width() || button.height() < hint.height()) {
        faults.add(&button, QStringLiteral("%1x%2, smaller than its size hint %3x%4")
                                .arg(button.width())
                                .arg(button.height())
                                .arg(hint.width())
                                .arg(hint.height()));
    }
    if (button.text().isEmpty()) return;
    QStyleOptionButton opt;
    opt.initFrom(&button);
    opt.text = button.text();
    opt.icon = button.icon();
    opt.iconSize = button.iconSize();
    QSize room = button.style()->subElementRect(eContents, &opt, &button).size();
    if (!opt.icon.isNull()) room.rwidth() -= opt.iconSize.width() + 4;
    faults.checkFit(&button, QStringLiteral("text"), opt.text,
                    button.fontMetrics().size(Qt::TextShowMnemonic, opt.text), room);
}

QStyleOptionGroupBox groupBoxOption(const QGroupBox& box) {
    // As QGroupBox fills it for painting.
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = box.title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Qt::Alignment(box.alignment());
    opt.subControls = QStyle::SC_GroupBoxFrame;
    if (box.isFlat()) opt.features |= QStyleOptionFrame::Flat;
    if (box.isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (!opt.text.isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
    return opt;
}

// A child drawn in its parent: visible, not a window of its own, and of some size (Qt keeps
// widgets of no area, such as the corner button of a table without headers, that draw nothing).
bool isDrawn(const QWidget* pWidget) {
    return pWidget->isVisible() && !pWidget->isWindow() && !pWidget->geometry().isEmpty();
}

// The title whole within the box, and every child inside the frame line and clear of the title.
void checkGroupBox(const QGroupBox& box, Faults& faults) {
    const QStyleOptionGroupBox opt = groupBoxOption(box);
    QStyle* pStyle = box.style();
    QRect title;
    if (!opt.text.isEmpty()) {
        title = pStyle->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
        if (!box.rect().contains(title)) {
            faults.add(&box, QStringLiteral("title \"%1\" at %2 reaches outside the box %3")
                                 .arg(opt.text, quote(title), quote(box.rect())));
        }
        const int nNeed = box.fontMetrics().size(Qt::TextShowMnemonic, opt.text).width();
        if (nNeed > title.width()) {
            faults.add(&box, QStringLiteral("title \"%1\" needs %2 px wide, has %3")
                                 .arg(opt.text)
                                 .arg(nNeed)
                                 .arg(title.width()));
        }
    }
    // The part of the box the style leaves for its children (the one a layout fills): clear of
    // the title and inside the frame line.
    const QRect contents =
        pStyle->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, &box);
    for (const QWidget* pChild : box.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!isDrawn(pChild)) continue;
        if (title.isValid() && pChild->geometry().intersects(title)) {
            faults.add(pChild, QStringLiteral("at %1 covers the group box's title \"%2\" at %3")
                                   .arg(quote(pChild->geometry()), opt.text, quote(title)));
        } else if (!contents.contains(pChild->geometry())) {
            faults.add(pChild, QStringLiteral("at %1 covers the frame line of the group box (contents %2)")
                                   .arg(quote(pChild->geometry()), quote(contents)));
        }
    }
}

void checkHeader(const QHeaderView& header, Faults& faults) {
    const QAbstractItemModel* pModel = header.model();
    if (pModel == nullptr) return;
    for (int i = 0; i < header.count(); ++i) {
        if (header.isSectionHidden(i) || header.sectionSize(i) <= 0) continue;
        const QString strText = pModel->headerData(i, header.orientation(), Qt::DisplayRole).toString();
        if (strText.isEmpty()) continue;
        QStyleOptionHeader opt;
        opt.initFrom(&header);
        const QVariant font = pModel->headerData(i, header.orientation(), Qt::FontRole);
        if (font.canConvert<QFont>()) opt.fontMetrics = QFontMetrics(qvariant_cast<QFont>(font));
        opt.section = i;
        opt.orientation = header.orientation();
        opt.text = strText;
        opt.rect = header.orientation() == Qt::Horizontal
                       ? QRect(0, 0, header.sectionSize(i), header.height())
                       : QRect(0, 0, header.width(), header.sectionSize(i));
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == i) {
            opt.sortIndicator = header.sortIndicatorOrder() == Qt::AscendingOrder
                                    ? QStyleOptionHeader::SortDown
                                    : QStyleOptionHeader::SortUp;
        }
        // QHeaderView elides the text to this rect.
        const QRect room = header.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &header);
        faults.checkFit(&header, QStringLiteral("section %1").arg(i), strText,
                        opt.fontMetrics.size(Qt::TextShowMnemonic, strText), room.size());
    }
}

// The room of a cell's text as the item view style draws it: the cell less the focus-frame margin
// and one pixel on each side.
QSize cellTextRoom(const QAbstractItemView& view, QRect cell) {
    const int nMargin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return cell.adjusted(nMargin, 0, -nMargin, 0).size();
}

QFont cellFont(const QAbstractItemView& view, const QModelIndex& index) {
    const QVariant font = index.data(Qt::FontRole);
    return font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : view.font();
}

// Every text cell of the table, whether scrolled into view or not: a cell widget (checked as a
// widget of its own) covers the text of its cell.
void checkTableCells(const QTableView& table, Faults& faults) {
    const QAbstractItemModel* pModel = table.model();
    if (pModel == nullptr) return;
    for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
        if (table.isRowHidden(nRow)) continue;
        for (int nCol = 0; nCol < pModel->columnCount(); ++nCol) {
            if (table.isColumnHidden(nCol)) continue;
            const QModelIndex index = pModel->index(nRow, nCol);
            const QString strText = cellText(table, index);
            if (strText.isEmpty() || table.indexWidget(index) != nullptr) continue;
            faults.checkFit(&table, QStringLiteral("cell (%1, %2)").arg(nRow).arg(nCol), strText,
                            cellTextSize(cellFont(table, index), strText),
                            cellTextRoom(table, table.visualRect(index)));
        }
    }
}

// Every item of the tree that is expanded into view (scrolled there or not).
void checkTreeItems(const QTreeView& tree, Faults& faults) {
    const QAbstractItemModel* pModel = tree.model();
    if (pModel == nullptr) return;
    std::vector<QModelIndex> parents{tree.rootIndex()};
    while (!parents.empty()) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int nRow = 0; nRow < pModel->rowCount(parent); ++nRow) {
            if (tree.isRowHidden(nRow, parent)) continue;
            for (int nCol = 0; nCol < pModel->columnCount(parent); ++nCol) {
                const QModelIndex index = pModel->index(nRow, nCol, parent);
                const QString strText = cellText(tree, index);
                if (strText.isEmpty() || tree.isColumnHidden(nCol)) continue;
                faults.checkFit(&tree, QStringLiteral("item"), strText,
                                cellTextSize(cellFont(tree, index), strText),
                                cellTextRoom(tree, tree.visualRect(index)));
            }
            const QModelIndex first = pModel->index(nRow, 0, parent);
            if (tree.isExpanded(first)) parents.push_back(first);
        }
    }
}

// Every item of the list, since the operator can pick any: the edit field shows it.
void checkComboBox(const QComboBox& combo, Faults& faults) {
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.editable = combo.isEditable();
    opt.frame = combo.hasFrame();
    opt.iconSize = combo.iconSize();
    opt.subControls = QStyle::SC_All;
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo);
    for (int i = 0; i < combo.count(); ++i) {
        const QString strText = combo.itemText(i);
        if (strText.isEmpty()) continue;
        // The style draws the label a pixel in from each side of the field, after the icon.
        QSize room = field.adjusted(1, 0, -1, 0).size();
        if (!combo.itemIcon(i).isNull()) room.rwidth() -= opt.iconSize.width() + 4;
        faults.checkFit(&combo, QStringLiteral("item"), strText, combo.fontMetrics().size(0, strText), room);
    }
}

void checkLineEdit(const QLineEdit& edit, Faults& faults) {
    const QString strText = edit.displayText();
    if (strText.isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    opt.midLineWidth = 0;
    const QMargins margins = edit.textMargins();
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &edit);
    // QLineEdit keeps two pixels clear on each side, and scrolls the text once the text and its
    // cursor no longer fit.
    constexpr int kHorizontalMargin = 2;
    const QSize room(contents.width() - margins.left() - margins.right() - 2 * kHorizontalMargin,
                     contents.height() - margins.top() - margins.bottom());
    const QSize need(edit.fontMetrics().horizontalAdvance(strText) + 2, edit.fontMetrics().height());
    faults.checkFit(&edit, QStringLiteral("text"), strText, need, room);
}

// A widget stands inside its parent. Not for the children of a scroll area's viewport: the
// viewport shows a part of what it holds (the content widget of a QScrollArea, the cell widgets
// of a table), and the rest lies outside it by design until it is scrolled into view.
void checkInsideParent(const QWidget& widget, Faults& faults) {
    const QWidget* pParent = widget.parentWidget();
    if (pParent == nullptr || !isDrawn(&widget)) return;
    if (const auto* pArea = qobject_cast<const QAbstractScrollArea*>(pParent->parentWidget())) {
        if (pArea->viewport() == pParent) return;
    }
    if (!pParent->rect().contains(widget.geometry())) {
        faults.add(&widget, QStringLiteral("at %1 reaches outside its parent %2")
                                .arg(quote(widget.geometry()), quote(pParent->rect())));
    }
}

// No two visible children of one widget overlap. Widgets that a layout stacks on purpose (the
// pages of a QStackedWidget) are hidden but for the current one, so the visibility test leaves
// them out; top-level children (test windows, popups) are windows of their own.
void checkSiblings(const QWidget& parent, Faults& faults) {
    std::vector<const QWidget*> children;
    for (const QWidget* pChild : parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (isDrawn(pChild)) children.push_back(pChild);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t j = i + 1; j < children.size(); ++j) {
            const QRect overlap = children[i]->geometry().intersected(children[j]->geometry());
            if (overlap.isEmpty()) continue;
            faults.add(children[i], QStringLiteral("at %1 overlaps %2 at %3")
                                        .arg(quote(children[i]->geometry()), faults.nameOf(children[j]),
                                             quote(children[j]->geometry())));
        }
    }
}

}  // namespace

QFont desktopFont() {
    return QFont(QStringLiteral("Sans Serif"), 9);
}

QStringList geometryFaults(const QWidget& window) {
    Faults faults(window);
    std::vector<const QWidget*> widgets{&window};
    for (const QWidget* pWidget : window.findChildren<QWidget*>()) {
        // Only what the window shows: hidden widgets and the windows it owns are not drawn in it.
        if (pWidget->isVisible() && pWidget->window() == &window) widgets.push_back(pWidget);
    }
    for (const QWidget* pWidget : widgets) {
        if (pWidget != &window) checkInsideParent(*pWidget, faults);
        checkSiblings(*pWidget, faults);
        if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) checkLabel(*pLabel, faults);
        if (const auto* pButton = qobject_cast<const QPushButton*>(pWidget))
            checkPushButton(*pButton, faults);
        if (const auto* pButton = qobject_cast<const QToolButton*>(pWidget))
            checkToolButton(*pButton, faults);
        if (const auto* pBox = qobject_cast<const QCheckBox*>(pWidget)) {
            checkIndicatorButton(*pBox, QStyle::SE_CheckBoxContents, faults);
        }
        if (const auto* pRadio = qobject_cast<const QRadioButton*>(pWidget)) {
            checkIndicatorButton(*pRadio, QStyle::SE_RadioButtonContents, faults);
        }
        if (const auto* pBox = qobject_cast<const QGroupBox*>(pWidget)) checkGroupBox(*pBox, faults);
        if (const auto* pHeader = qobject_cast<const QHeaderView*>(pWidget)) checkHeader(*pHeader, faults);
        if (const auto* pTable = qobject_cast<const QTableView*>(pWidget)) checkTableCells(*pTable, faults);
        if (const auto* pTree = qobject_cast<const QTreeView*>(pWidget)) checkTreeItems(*pTree, faults);
        if (const auto* pCombo = qobject_cast<const QComboBox*>(pWidget)) checkComboBox(*pCombo, faults);
        if (const auto* pEdit = qobject_cast<const QLineEdit*>(pWidget)) checkLineEdit(*pEdit, faults);
    }
    return faults.lines();
}

}  // namespace orvtest
