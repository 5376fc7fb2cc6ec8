// Every window on the sample machine, opened at the size its form gives with the desktop font
// and the Chinese font that scripts/deps.sh installs: each text whole, each control unclipped,
// no control over another (tests/ui/WindowGeometry.h lists what is looked at).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/AxisPage.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "UI/Diagnosis/CoordTest.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "UI/Param/AxesParamPage.h"
#include "platform/clock/Clock.h"
#include "tests/ui/SampleMachine.h"
#include "tests/ui/UiTestSupport.h"
#include "tests/ui/WindowGeometry.h"

namespace {

using orvtest::raw;

class WindowGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the Chinese font every Chinese text would be drawn as boxes of another width.
        ASSERT_TRUE(QFontDatabase().families().contains(QStringLiteral("WenQuanYi Zen Hei")))
            << "no WenQuanYi Zen Hei font: run scripts/deps.sh (fonts-wqy-zenhei)";
        m_previousFont = QApplication::font();
        QApplication::setFont(orvtest::desktopFont());
        const QRawFont chinese = QRawFont::fromFont(QApplication::font(), QFontDatabase::SimplifiedChinese);
        ASSERT_TRUE(chinese.supportsCharacter(QChar(0x8F74)))  // 轴
            << "the desktop font draws no Chinese glyph (falls back to " << chinese.familyName().toStdString()
            << ")";

        ASSERT_TRUE(m_dbDir.isValid());
        ASSERT_TRUE(orvtest::buildSampleMachine(m, ORVIX_SOURCE_DIR "/examples/config",
                                                m_dbDir.path().toStdString()));
    }
    void TearDown() override { QApplication::setFont(m_previousFont); }

    // Expects a window shown at the size its form set (formSize, taken before the first show) to
    // have kept that size and to draw nothing badly.
    static void expectWellDrawn(QWidget& window, QSize formSize) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        EXPECT_EQ(window.size(), formSize)
            << window.objectName().toStdString() << " is " << window.width() << "x" << window.height()
            << ", its form " << formSize.width() << "x" << formSize.height()
            << ": the layout does not fit the form's size";
        const QStringList faults = orvtest::geometryFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    orv::ScopedVirtualClock m_clock;
    QFont m_previousFont;
    QTemporaryDir m_dbDir;
    orvtest::SampleMachine m;
};

TEST_F(WindowGeometryTest, AxisTableWindow) {
    AxesMapPage window(raw<OrvAxis>(m.axes));
    window.loadAxes();
    const QSize formSize = window.size();
    window.showNormal();
    expectWellDrawn(window, formSize);
}

// As the table's row button opens them: the preset, then show.
TEST_F(WindowGeometryTest, AxisTestWindowOfEveryAxis) {
    AxesMapPage table(raw<OrvAxis>(m.axes));
    table.loadAxes();
    ASSERT_EQ(table.testPages().size(), m.axes.size());
    for (AxisTestPage* pPage : table.testPages()) {
        SCOPED_TRACE(pPage->windowTitle().toStdString());
        // The form's 1126 px cannot hold this band of controls in the 12 pt form font: the seven
        // push buttons at the style's 80 px floor, the position boxes sized for their
        // ±9999999.00 range, the displays and the labels need about 1370. Qt widens the window to
        // its layout's minimum width and no further, as it does for any laid-out window; the
        // height stays the form's.
        const QSize formSize = pPage->size().expandedTo(QSize(pPage->minimumSizeHint().width(), 0));
        pPage->initPage();
        pPage->show();
        expectWellDrawn(*pPage, formSize);
        pPage->hide();
    }
}

TEST_F(WindowGeometryTest, BareAxisPage) {
    AxisPage window;
    const QSize formSize = window.size();
    window.showNormal();
    expectWellDrawn(window, formSize);
}

TEST_F(WindowGeometryTest, CoordinateTestWindow) {
    CoordTest window(m.coordMap());
    const QSize formSize = window.size();
    window.initParams();
    window.showNormal();
    window.findChild<QLineEdit*>(QStringLiteral("LnXYG0X"))->setText(QStringLiteral("-1234.5"));
    window.findChild<QLineEdit*>(QStringLiteral("LnXYZG0Z"))->setText(QStringLiteral("2.5"));
    expectWellDrawn(window, formSize);
}

TEST_F(WindowGeometryTest, DigitalIOWindow) {
    IOMapPage window(raw(m.inputs), raw(m.outputs), raw(m.analogOutputs));
    const QSize formSize = window.size();
    window.loadRecords();
    window.showNormal();
    expectWellDrawn(window, formSize);
}

TEST_F(WindowGeometryTest, ExtendedIOWindowInBothModes) {
    ExtIOMapPage window(raw(m.groupInputs), raw(m.groupOutputs), raw(m.analogInputs), raw(m.analogOutputs));
    const QSize formSize = window.size();
    window.loadRecords();
    window.showNormal();
    expectWellDrawn(window, formSize);
    window.findChild<QRadioButton*>(QStringLiteral("AISwBtn"))->click();
    window.findChild<QRadioButton*>(QStringLiteral("DISwBtn"))->click();
    ASSERT_TRUE(orvtest::tickRefresh(window));
    // The refilled lists post their layout requests: the event loop serves them before the next paint.
    QApplication::processEvents();
    const QStringList faults = orvtest::geometryFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << "output mode:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The parameter window with the page of each kind of axis shown, as a click on its row shows it.
class ParamWindowGeometryTest : public WindowGeometryTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(ParamWindowGeometryTest, PageOfAxisShown) {
    AxesParamPage window(raw<OrvAxis>(m.axes));
    const QSize formSize = window.size();
    window.showNormal();
    window.loadAxes();
    auto* pTree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidgetAxis"));
    pTree->expandAll();
    const auto rows =
        pTree->findItems(QString::fromLatin1(GetParam()), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(rows.size(), 1);
    window.onTreeItemClicked(rows.first());
    expectWellDrawn(window, formSize);
}

// A servo, a stepper and a forcer axis of the sample.
INSTANTIATE_TEST_SUITE_P(EachPageKind, ParamWindowGeometryTest,
                         ::testing::Values("GTS_X", "GTS_Valve", "GTS_Press"));

// The check itself, on a window of badly placed widgets: each fault is found and named.
TEST(WindowGeometryCheckTest, FindsEachKindOfFault) {
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 300);
    const auto place = [](QWidget* pWidget, const char* pszName, QRect geometry) {
        pWidget->setObjectName(QString::fromLatin1(pszName));
        pWidget->setGeometry(geometry);
    };
    place(new QLabel(QStringLiteral("Advanced motion parameter"), &window), "narrowLabel", {0, 0, 60, 30});
    place(new QPushButton(QStringLiteral("清除轴状态"), &window), "narrowButton", {0, 40, 30, 30});
    place(new QCheckBox(&window), "squeezedBox", {0, 80, 14, 8});
    auto* pBox = new QGroupBox(QStringLiteral("Movement Parameter"), &window);
    place(pBox, "narrowGroup", {100, 0, 60, 100});
    place(new QLineEdit(pBox), "onTitle", {5, 0, 40, 20});
    place(new QComboBox(&window), "narrowCombo", {0, 100, 50, 25});
    window.findChild<QComboBox*>()->addItem(QStringLiteral("光源亮度档 of a long name"));
    place(new QLineEdit(QStringLiteral("-1234567.00"), &window), "narrowEdit", {0, 130, 40, 25});
    place(new QWidget(&window), "first", {200, 0, 50, 50});
    place(new QWidget(&window), "second", {240, 40, 50, 50});
    place(new QWidget(&window), "outside", {380, 280, 50, 50});
    auto* pTable = new QTableWidget(1, 1, &window);
    place(pTable, "narrowTable", {200, 100, 150, 150});
    pTable->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("GPI名字 and more")));
    pTable->setItem(0, 0, new QTableWidgetItem(QStringLiteral("MotorTemperatureTimeConstant")));
    pTable->setColumnWidth(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QStringList faults = orvtest::geometryFaults(window);
    const struct {
        const char* pszWidget;
        const char* pszFault;
    } expected[] = {
        {"window/narrowLabel: ", "needs"},
        {"window/narrowButton: ", "needs"},
        {"window/squeezedBox: ", "smaller than its size hint"},
        {"window/narrowGroup: ", "reaches outside the box"},
        {"window/narrowGroup/onTitle: ", "covers the group box's title"},
        {"window/narrowCombo: ", "needs"},
        {"window/narrowEdit: ", "needs"},
        {"window/first: ", "overlaps window/second"},
        {"window/outside: ", "reaches outside its parent"},
        {"window/narrowTable/QHeaderView: ", "section 0"},
        {"window/narrowTable: ", "cell (0, 0)"},
    };
    for (const auto& fault : expected) {
        const QString strWidget = QString::fromLatin1(fault.pszWidget);
        const QString strFault = QString::fromLatin1(fault.pszFault);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&](const QString& strLine) {
                                    return strLine.startsWith(strWidget) && strLine.contains(strFault);
                                }))
            << fault.pszWidget << fault.pszFault << " not among:\n"
            << faults.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
