// The form of the axis test window: widgets, places, texts, ranges and looks.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

// Compares the axis test window, as its constructor leaves it, with tables of expected layout,
// texts, ranges and styles. Widgets are looked up by object name, so renaming one in the form
// breaks the lookup here even if the window looks the same. The fixture tests read the ready-made
// page through find(), and none of them operates a control. The last test builds its own axis and
// window, because its translator must be installed before the window's texts are set.
const QString kLcdStyle = QStringLiteral("background-color: rgb(0, 0, 127);\ncolor: rgb(255, 255, 255);");
const QString kGray = QStringLiteral("background-color: rgb(165, 165, 165);");

// Compares the font as requested, not the one the system draws with, so it also passes where the
// family is not installed. A size set in pixels gives a point size of -1 and fails. The widget
// must not be null.
bool isHeiti12(const QWidget* pWidget) {
    return pWidget->font().family() == QStringLiteral("黑体") && pWidget->font().pointSize() == 12;
}

// Looks at the size policy, not at a width in pixels. The vertical policy must be Preferred as
// well, which the name does not say.
bool isFixedWidth(const QWidget* pWidget) {
    return pWidget->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed &&
           pWidget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
}

using AxisTestPageFormTest = AxisTestPageTest;

TEST_F(AxisTestPageFormTest, WindowAndGroupCarryTheAxisName) {
    EXPECT_EQ(page->size(), QSize(1126, 143));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("AxisTestPage"));
    auto* pGroup = find<QGroupBox>("groupBoxAxis");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->title(), QStringLiteral("X轴"));  // the form's "轴名字" replaced, from UTF-8
    EXPECT_TRUE(isHeiti12(pGroup));
    // The group box must sit directly on the window, with no container in between.
    EXPECT_EQ(pGroup->parentWidget(), page.get());
}

// Every widget of the grid in its cell, with its class; the two button rows in their order.
TEST_F(AxisTestPageFormTest, GridPlacesEveryWidget) {
    auto* pGrid = find<QGridLayout>("gridLayout");
    ASSERT_NE(pGrid, nullptr);
    // A grid's spacing() gives -1 when its horizontal and vertical spacing differ, so 6 here
    // confirms both.
    EXPECT_EQ(pGrid->spacing(), 6);
    EXPECT_EQ(pGrid->contentsMargins(), QMargins(11, 11, 11, 11));
    struct Cell {
        int nRow, nCol;
        const char* pszName;
        const char* pszClass;
    };
    // These fifteen entries and the empty cell (1, 1) make up the whole 2 by 8 grid. In column 7
    // the entry is a nested layout instead of a widget.
    const Cell cells[] = {
        {0, 0, "lcdNumber", "QLCDNumber"},
        {0, 1, "label", "QLabel"},
        {0, 2, "doubleSpinBoxVel", "QDoubleSpinBox"},
        {0, 3, "labelVelUnit", "QLabel"},
        {0, 4, "torqueLCD", "QLCDNumber"},
        {0, 5, "toolButtonMoveN", "QToolButton"},
        {0, 6, "toolButtonMoveP", "QToolButton"},
        {0, 7, "horizontalLayout_2", "QHBoxLayout"},
        {1, 0, "comboBoxMoveType", "QComboBox"},
        {1, 2, "RelMoveDis", "QDoubleSpinBox"},
        {1, 3, "label_2", "QLabel"},
        {1, 4, "label_3", "QLabel"},
        {1, 5, "doubleSpinBoxPos1", "QDoubleSpinBox"},
        {1, 6, "doubleSpinBoxPos2", "QDoubleSpinBox"},
        {1, 7, "horizontalLayout_3", "QHBoxLayout"},
    };
    EXPECT_EQ(pGrid->rowCount(), 2);
    EXPECT_EQ(pGrid->columnCount(), 8);
    // itemAtPosition() also returns an item that spans into a cell, so null here shows that
    // comboBoxMoveType does not reach into column 1 either.
    EXPECT_EQ(pGrid->itemAtPosition(1, 1), nullptr);
    for (const Cell& cell : cells) {
        QLayoutItem* pItem = pGrid->itemAtPosition(cell.nRow, cell.nCol);
        ASSERT_NE(pItem, nullptr) << cell.pszName;
        // A grid item holds either a widget or a nested layout. The cast gives both branches the
        // common type QObject, without which the expression would not compile. A spacer has
        // neither and is caught by the next assertion.
        QObject* pObject = pItem->widget() ? static_cast<QObject*>(pItem->widget()) : pItem->layout();
        ASSERT_NE(pObject, nullptr) << cell.pszName;
        EXPECT_EQ(pObject->objectName(), QLatin1String(cell.pszName));
        // The class name must match exactly: a subclass with its own meta-object would fail here.
        EXPECT_STREQ(pObject->metaObject()->className(), cell.pszClass);
    }

    // Lists the names in layout order. Each item must hold a widget, since widget() is null for a
    // spacer or a nested layout.
    auto namesIn = [](QLayout* pLayout) {
        QStringList names;
        for (int i = 0; i < pLayout->count(); ++i) names << pLayout->itemAt(i)->widget()->objectName();
        return names;
    };
    auto* pButtons = find<QHBoxLayout>("horizontalLayout_2");
    auto* pLamps = find<QHBoxLayout>("horizontalLayout_3");
    ASSERT_TRUE(pButtons && pLamps);
    EXPECT_EQ(pButtons->spacing(), 1);
    EXPECT_EQ(pLamps->spacing(), 1);
    // The whole list is compared, so an added, missing or moved button fails as well as a renamed
    // one.
    EXPECT_EQ(namesIn(pButtons),
              QStringList({"pushButtonSvrOn", "pushButtonRelMove", "pushButtonBackForth", "pushButtonHome",
                           "pushButtonClrErr", "pushButtonDisable", "pushButtonStop"}));
    EXPECT_EQ(namesIn(pLamps), QStringList({"labelOrg", "labelLimitN", "labelLimitP", "labelHome",
                                            "labelSvrOn", "labelSvrErr"}));
}

TEST_F(AxisTestPageFormTest, TextsOfButtonsAndLabels) {
    const std::pair<const char*, const char*> texts[] = {
        {"label", "Vel"},
        {"labelVelUnit", "[um/s]"},
        {"toolButtonMoveN", "负"},
        {"toolButtonMoveP", "正"},
        {"pushButtonSvrOn", "使能"},
        {"pushButtonRelMove", "RelMove"},
        {"pushButtonBackForth", "往复运动"},
        {"pushButtonHome", "回零"},
        {"pushButtonClrErr", "清除轴状态"},
        {"pushButtonDisable", "去使能"},
        {"pushButtonStop", "停止"},
        {"label_2", "相对运动距离"},
        {"label_3", "力矩显示"},
        {"labelOrg", "Org"},
        {"labelLimitN", "Lm-"},
        {"labelLimitP", "Lm+"},
        {"labelHome", "Hm"},
        {"labelSvrOn", "SvOn"},
        {"labelSvrErr", "SvEr"},
    };
    for (const auto& [pszName, pszText] : texts) {
        QWidget* pWidget = find<QWidget>(pszName);
        ASSERT_NE(pWidget, nullptr);
        // The text is read as a property because QWidget has no text() of its own; this way one
        // line serves labels, tool buttons and push buttons. A widget without that property would
        // yield an empty string, which matches none of the expected texts.
        EXPECT_EQ(pWidget->property("text").toString(), QString::fromUtf8(pszText)) << pszName;
    }
    EXPECT_EQ(find<QToolButton>("toolButtonMoveN")->toolTip(), QStringLiteral("负方向运动"));
    EXPECT_EQ(find<QToolButton>("toolButtonMoveP")->toolTip(), QStringLiteral("正方向运动"));
    auto* pCombo = find<QComboBox>("comboBoxMoveType");
    QStringList items;
    for (int i = 0; i < pCombo->count(); ++i) items << pCombo->itemText(i);
    EXPECT_EQ(items, QStringList({"JOG", "10", "1", "0.1", "0.01", "0.001"}));
    EXPECT_EQ(pCombo->maxVisibleItems(), 10);
    EXPECT_EQ(pCombo->iconSize(), QSize(30, 30));
    EXPECT_TRUE(pCombo->hasFrame());
    EXPECT_TRUE(isHeiti12(pCombo));
}

// The form's ranges are replaced by the constructor's for the two boxes without step buttons.
TEST_F(AxisTestPageFormTest, SpinBoxRangesDecimalsAndValues) {
    struct Box {
        const char* pszName;
        double dMin, dMax, dValue;
        int nDecimals;
        bool bButtons;
    };
    const Box boxes[] = {
        {"doubleSpinBoxVel", 0.0, 999999.0, 1.0, 1, false},
        {"RelMoveDis", -999999.0, 999999.0, 1.0, 1, false},
        {"doubleSpinBoxPos1", -9999999.0, 9999999.0, 0.0, 2, true},
        {"doubleSpinBoxPos2", -9999999.0, 9999999.0, 0.0, 2, true},
    };
    for (const Box& box : boxes) {
        auto* pBox = find<QDoubleSpinBox>(box.pszName);
        ASSERT_NE(pBox, nullptr);
        // Exact comparison of doubles works here because the limits and values are whole numbers,
        // which rounding to one or two decimals leaves unchanged.
        EXPECT_EQ(pBox->minimum(), box.dMin) << box.pszName;
        EXPECT_EQ(pBox->maximum(), box.dMax) << box.pszName;
        EXPECT_EQ(pBox->value(), box.dValue) << box.pszName;
        EXPECT_EQ(pBox->decimals(), box.nDecimals) << box.pszName;
        EXPECT_EQ(pBox->buttonSymbols() != QAbstractSpinBox::NoButtons, box.bButtons) << box.pszName;
    }
    EXPECT_TRUE(isHeiti12(find<QDoubleSpinBox>("doubleSpinBoxVel")));
    EXPECT_TRUE(isFixedWidth(find<QDoubleSpinBox>("doubleSpinBoxVel")));
    EXPECT_TRUE(isFixedWidth(find<QDoubleSpinBox>("RelMoveDis")));
}

TEST_F(AxisTestPageFormTest, DisplaysLampsAndJogButtonsLook) {
    for (const char* pszName : {"lcdNumber", "torqueLCD"}) {
        auto* pLcd = find<QLCDNumber>(pszName);
        ASSERT_NE(pLcd, nullptr);
        EXPECT_EQ(pLcd->digitCount(), 8) << pszName;
        // Style sheets are compared as plain text, so even the line break inside kLcdStyle counts.
        EXPECT_EQ(pLcd->styleSheet(), kLcdStyle) << pszName;
        EXPECT_TRUE(isFixedWidth(pLcd)) << pszName;
    }
    auto* pLcd = find<QLCDNumber>("lcdNumber");
    EXPECT_EQ(pLcd->segmentStyle(), QLCDNumber::Filled);
    // With the small point off, the decimal point takes a digit place of its own: "-1234.56" fills
    // all 8 places.
    EXPECT_FALSE(pLcd->smallDecimalPoint());
    EXPECT_EQ(pLcd->value(), 0.0);
    EXPECT_TRUE(isHeiti12(pLcd));
    EXPECT_TRUE(isFixedWidth(find<QLabel>("label")));
    // AlignTrailing has the same value as AlignRight, so this amounts to right-aligned and
    // vertically centred.
    EXPECT_EQ(find<QLabel>("label")->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    EXPECT_TRUE(isFixedWidth(find<QLabel>("labelVelUnit")));
    EXPECT_EQ(find<QLabel>("label_3")->alignment(), Qt::AlignCenter);

    for (const char* pszName :
         {"labelOrg", "labelLimitN", "labelLimitP", "labelHome", "labelSvrOn", "labelSvrErr"}) {
        auto* pLamp = find<QLabel>(pszName);
        ASSERT_NE(pLamp, nullptr);
        // Gray is the look before a status refresh lights a lamp. After initPage() the tests on
        // the GTS axis find green and red here.
        EXPECT_EQ(pLamp->styleSheet(), kGray) << pszName;
        EXPECT_TRUE(isHeiti12(pLamp)) << pszName;
        EXPECT_EQ(pLamp->frameShape(), QFrame::WinPanel) << pszName;
        EXPECT_EQ(pLamp->frameShadow(), QFrame::Sunken) << pszName;
        EXPECT_EQ(pLamp->alignment(), Qt::AlignCenter) << pszName;
        EXPECT_EQ(pLamp->margin(), 2) << pszName;
    }

    auto* pMoveN = find<QToolButton>("toolButtonMoveN");
    auto* pMoveP = find<QToolButton>("toolButtonMoveP");
    for (QToolButton* pButton : {pMoveN, pMoveP}) {
        EXPECT_FALSE(pButton->icon().isNull()) << "the arrow icons come from the library's resources";
        EXPECT_EQ(pButton->iconSize(), QSize(30, 20));
        // The style shows the text alone, so the icon checked above is loaded but not drawn.
        EXPECT_EQ(pButton->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_EQ(pButton->arrowType(), Qt::NoArrow);
        EXPECT_FALSE(pButton->autoRaise());
    }
    // The two jog buttons are expected in different fonts, which is why this check stands outside
    // the loop.
    EXPECT_EQ(pMoveN->font().family(), QStringLiteral("AcadEref"));
    EXPECT_TRUE(isHeiti12(pMoveP));
    EXPECT_EQ(find<QPushButton>("pushButtonHome")->minimumWidth(), 88);
    // Minimum lets a button grow but not shrink below its size hint, which leaves room for its
    // text.
    EXPECT_EQ(find<QPushButton>("pushButtonRelMove")->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    EXPECT_EQ(find<QPushButton>("pushButtonBackForth")->sizePolicy().horizontalPolicy(),
              QSizePolicy::Minimum);
}

// A translator that marks every text it is asked for under the form's context.
class MarkingTranslator : public QTranslator {
public:
    // No translation file is loaded, so the base class would report this translator as empty
    // although translate() has answers.
    bool isEmpty() const override { return false; }
    // Under the form's context "停止" becomes "T:停止". For another context the null string means "no
    // translation", so Qt falls back to a further translator or the source text.
    QString translate(const char* pszContext, const char* pszSource, const char*, int) const override {
        if (qstrcmp(pszContext, "AxisTestPageClass") != 0) return QString();
        return QStringLiteral("T:") + QString::fromUtf8(pszSource);
    }
};

TEST(AxisTestPageTranslationTest, FormTextsGoThroughTheFormsContext) {
    orv::ScopedVirtualClock clock;
    // The axis gets the record's address, so the record is declared first and outlives it.
    ServoAxisData record = MakeUiServoRecord();
    orv::fake::FakeAxis axis;
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    MarkingTranslator translator;
    // This must come before the window is built: the checks below read the texts its constructor
    // has set, and no later language change is relied on.
    QCoreApplication::installTranslator(&translator);
    {
        // The inner block destroys the window while its axis still exists and before the
        // translator is removed.
        AxisTestPage page(&axis);
        // A button text, a tool tip and a combo box item stand for three ways a text is set. A
        // missing "T:" would mean that the text bypassed translation or was looked up under
        // another context.
        EXPECT_EQ(page.findChild<QPushButton*>("pushButtonStop")->text(), QStringLiteral("T:停止"));
        EXPECT_EQ(page.findChild<QToolButton*>("toolButtonMoveN")->toolTip(), QStringLiteral("T:负方向运动"));
        EXPECT_EQ(page.findChild<QComboBox*>("comboBoxMoveType")->itemText(0), QStringLiteral("T:JOG"));
    }
    // The translator is installed for the whole application. Left in place, it would mark the
    // texts of windows built by later tests, which expect them plain.
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace uitest
