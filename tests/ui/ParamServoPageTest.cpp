// The servo parameter page: its table, the identity edits (typed into its editor too), the save
// into the axis database, and the address rule on a servo-on GTS axis.

#include <QFont>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>

#include "DB/CAxisConfigurationDB.h"
#include "UI/Param/ServoAxisParamPage.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/ui/ParamFixture.h"

namespace paramtest {
namespace {

const QString kInvalid = QStringLiteral("Invalid Parameter Value");
const QString kSaveFailed = QStringLiteral("Fail to Save the Axis Parameters");

class ParamServoPageTest : public ParamWindowTest {
protected:
    // Opens the window on servo X and returns its table.
    QTableWidget* openX() {
        openWindow();
        return showAxis(QStringLiteral("X轴"));
    }
    void edit(QTableWidget* pTable, int nRow, const QString& strText) {
        pTable->item(nRow, 1)->setText(strText);
    }
    void save() {
        auto* pButton = shownPages().first()->findChild<QPushButton*>(QStringLiteral("pushButtonSave"));
        ASSERT_NE(pButton, nullptr);
        QTest::mouseClick(pButton, Qt::LeftButton);
    }
    // The stored servo row with that key, as "Name|CardIndex|Kp" ("" when there is none).
    std::string storedRow(int nId, int nHeadType) const {
        return stored("SELECT Name || '|' || CardIndex || '|' || Kp FROM ServoAxes WHERE ID = " +
                      std::to_string(nId) + " AND HeadType = " + std::to_string(nHeadType));
    }
    std::string servoRowCount() const { return stored("SELECT COUNT(*) FROM ServoAxes"); }
    // Opens the editor of a value cell as a user does: a click on the cell, then F2.
    static QLineEdit* openEditor(QTableWidget* pTable, int nRow) {
        QTableWidgetItem* pItem = pTable->item(nRow, 1);
        pTable->scrollToItem(pItem);
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pTable->visualItemRect(pItem).center());
        QTest::keyClick(pTable, Qt::Key_F2);
        return qobject_cast<QLineEdit*>(pTable->indexWidget(pTable->model()->index(nRow, 1)));
    }
};

TEST_F(ParamServoPageTest, TableShowsTheLabelsAndTheRecordValues) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->rowCount(), 111);
    ASSERT_EQ(pTable->columnCount(), 2);
    EXPECT_EQ(pTable->horizontalHeaderItem(0)->text(), QStringLiteral("名字"));
    EXPECT_EQ(pTable->horizontalHeaderItem(1)->text(), QStringLiteral("值"));
    EXPECT_EQ(pTable->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
    for (int nRow = 0; nRow < 111; ++nRow) {
        ASSERT_NE(pTable->verticalHeaderItem(nRow), nullptr) << nRow;
        EXPECT_TRUE(pTable->verticalHeaderItem(nRow)->text().isEmpty()) << nRow;
    }

    // Labels: the first and last of each group, the group rows bold, the two ending in a line feed.
    const struct {
        int nRow;
        const char* pszLabel;
        bool bBold;
    } labels[] = {
        {0, "Name", false},
        {4, "AxisIndexInCard", false},
        {5, "Advanced motion parameter", true},
        {16, "  OutputLimit", false},
        {17, "Encoder Para", true},
        {21, "Temperatur Monitor", true},
        {25, "DriveCard", true},
        {27, "  DriveCardStatusBitMask\n", false},
        {28, "Feed ForWard", true},
        {35, "Positioner", true},
        {41, "Advanced Para", true},
        {47, "Home", true},
        {64, "  InitialPosition", false},
        {65, "Genera Param", true},
        {70, "  SafetyModeSpeedFactor", false},
        {77, "Servo Config", true},
        {81, "  ka", false},
        {90, "  DynamicFrictionCoefficient\n", false},
        {94, "  kii", false},
        {110, "  OutputLimitGain", false},
    };
    for (const auto& label : labels) {
        EXPECT_EQ(cell(pTable, label.nRow, 0), QString::fromUtf8(label.pszLabel)) << label.nRow;
        EXPECT_EQ(pTable->item(label.nRow, 0)->font().bold(), label.bBold) << label.nRow;
    }

    // Every value the page shows; all other value cells are empty.
    const std::map<int, QString> values = {
        {0, QStringLiteral("X轴")},
        {1, "1"},
        {2, "0"},
        {3, "0"},
        {4, "1"},
        {6, "11"},
        {7, "12"},
        {8, "13"},
        {9, "14"},
        {10, "15"},
        {11, "16"},
        {12, "17"},
        {13, "18"},
        {42, "1000.5"},
        {46, "19"},
        {48, "0.25"},
        {49, "20"},
        {50, "21"},
        {51, "22"},
        {52, "23"},
        {53, "24"},
        {54, "26"},
        {55, "-1"},
        {56, "28"},
        {57, "30.5"},
        {58, "31.5"},
        {59, "32.5"},
        {60, "33.5"},
        {63, "34.5"},
        {64, "35.5"},
        {66, "-1e-05"},
        {67, "1.23457e+06"},
        {68, "38.5"},
        {69, "39.5"},
        {71, "29"},
        {72, "41.5"},
        {73, "42.5"},
        {74, "43.5"},
        {78, "45.5"},
        {79, "46.5"},
        {80, "30"},
        {81, "47.5"},
        {82, "48.5"},
        {83, "49.5"},
        {84, "50.5"},
        {85, "51.5"},
        {86, "52.5"},
        {87, "53.5"},
        {88, "54.5"},
        {92, "55.5"},
        {93, "56.5"},
        {94, "57.5"},
        {95, "31"},
        {106, "58.5"},
        {107, "59.5"},
        {108, "60.5"},
        {109, "61.5"},
        {110, "62.5"},
    };
    ASSERT_EQ(values.size(), 58u);
    for (int nRow = 0; nRow < 111; ++nRow) {
        const auto it = values.find(nRow);
        EXPECT_EQ(cell(pTable, nRow, 1), it == values.end() ? QString() : it->second) << nRow;
    }
}

// Only the identity values can be edited: an edit anywhere else would never reach the record.
TEST_F(ParamServoPageTest, OnlyIdentityValuesAreEditable) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    for (int nRow = 0; nRow < 111; ++nRow) {
        for (int nCol = 0; nCol < 2; ++nCol) {
            const QTableWidgetItem* pItem = pTable->item(nRow, nCol);
            ASSERT_NE(pItem, nullptr) << nRow << "," << nCol;
            const bool bEditable = (pItem->flags() & Qt::ItemIsEditable) != 0;
            EXPECT_EQ(bEditable, nCol == 1 && nRow < 5) << nRow << "," << nCol;
        }
    }
}

TEST_F(ParamServoPageTest, IdentityEditsReachTheRecordAtOnce) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    ServoAxisData& x = servos[X];
    edit(pTable, 0, QStringLiteral("X轴 左"));
    edit(pTable, 1, QStringLiteral("42"));
    edit(pTable, 2, QStringLiteral("3"));
    edit(pTable, 3, QStringLiteral("-2"));
    edit(pTable, 4, QStringLiteral("+7"));
    EXPECT_EQ(x.Name, "X轴 左");
    EXPECT_EQ(axes[X]->GetName(), "X轴 左");
    EXPECT_EQ(x.ID, 42);
    EXPECT_EQ(axes[X]->GetAxisID(), 42);
    EXPECT_EQ(x.CardType, 3);
    EXPECT_EQ(x.CardIndex, -2);
    EXPECT_EQ(x.AxisIndexInCard, 7);
    EXPECT_EQ(trace.count(kInvalid), 0);
    EXPECT_EQ(x.Kp, 49.5);  // nothing else changed
}

// Edits as a user makes them: the cell's editor, typed keys or an input method's commit, then
// Return. The value lands in the record when the editor closes, and not before.
TEST_F(ParamServoPageTest, EditorEditsLandInTheRecordOnReturn) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    const ServoAxisData& x = servos[X];
    // The record's field of an identity row, as text.
    const auto recordText = [&x](int nRow) {
        return nRow == 0 ? x.Name : std::to_string(nRow == 1 ? x.ID : x.CardIndex);
    };
    const struct {
        const char* pszWhat;
        int nRow;
        const char* pszTyped;   // keys, Latin-1 only
        const char* pszCommit;  // an input method's commit string, UTF-8
        const char* pszAfter;   // the record's field and the cell once the editor has closed
    } cases[] = {
        {"name by keys", 0, "X9", nullptr, "X9"},
        {"ID by keys", 1, "42", nullptr, "42"},
        {"card number by keys", 3, "2", nullptr, "2"},
        {"ID that is no number", 1, "4x", nullptr, "42"},
        {"name by input method", 0, nullptr, "左轴 α", "左轴 α"},
    };
    for (const auto& c : cases) {
        const std::string strBefore = recordText(c.nRow);
        QLineEdit* pEditor = openEditor(pTable, c.nRow);
        ASSERT_NE(pEditor, nullptr) << c.pszWhat;
        pEditor->selectAll();
        if (c.pszTyped != nullptr) QTest::keyClicks(pEditor, QLatin1String(c.pszTyped));
        if (c.pszCommit != nullptr) {
            // Composition first, as a pinyin method shows it, then the committed characters.
            QInputMethodEvent preedit(QStringLiteral("zuozhou"), {});
            QApplication::sendEvent(pEditor, &preedit);
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUtf8(c.pszCommit));
            QApplication::sendEvent(pEditor, &commit);
        }
        EXPECT_EQ(recordText(c.nRow), strBefore) << c.pszWhat << ": before Return";
        QTest::keyClick(pEditor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits and closes the editor queued
        EXPECT_EQ(recordText(c.nRow), c.pszAfter) << c.pszWhat;
        EXPECT_EQ(cell(pTable, c.nRow, 1), QString::fromUtf8(c.pszAfter)) << c.pszWhat;
    }
    EXPECT_EQ(axes[X]->GetName(), "左轴 α");
    EXPECT_EQ(trace.count(kInvalid), 1);
}

TEST_F(ParamServoPageTest, ValueThatIsNoWholeNumberIsRefusedAndTheCellRestored) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    const struct {
        int nRow;
        const char* pszText;
    } cases[] = {
        {1, "abc"},          // not a number: never a silent 0
        {1, ""},             //
        {1, "2147483648"},   // beyond the int range
        {3, "1.5"},          // not whole
        {2, "0x3"},          // base 10 only
        {4, "-2147483649"},  //
    };
    const QString before[] = {cell(pTable, 1, 1), cell(pTable, 2, 1), cell(pTable, 3, 1), cell(pTable, 4, 1)};
    int nRefused = 0;
    for (const auto& c : cases) {
        edit(pTable, c.nRow, QLatin1String(c.pszText));
        EXPECT_EQ(trace.count(kInvalid), ++nRefused) << c.pszText;
        EXPECT_EQ(cell(pTable, c.nRow, 1), before[c.nRow - 1]) << c.pszText;
    }
    EXPECT_EQ(servos[X].ID, 1);
    EXPECT_EQ(servos[X].CardType, 0);
    EXPECT_EQ(servos[X].CardIndex, 0);
    EXPECT_EQ(servos[X].AxisIndexInCard, 1);
}

// Two records with one (ID, HeadType) would make a save overwrite both stored rows.
TEST_F(ParamServoPageTest, IdThatAnotherServoAxisHoldsIsRefused) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    edit(pTable, 1, QStringLiteral("2"));  // Y holds (2, 4)
    EXPECT_EQ(trace.count(kInvalid), 1);
    EXPECT_EQ(servos[X].ID, 1);
    EXPECT_EQ(cell(pTable, 1, 1), QStringLiteral("1"));

    // Y moved to 9 but not saved: its stored row still has ID 2.
    QTableWidget* pY = showAxis(QStringLiteral("Y轴"));
    ASSERT_NE(pY, nullptr);
    edit(pY, 1, QStringLiteral("9"));
    EXPECT_EQ(servos[Y].ID, 9);
    pTable = showAxis(QStringLiteral("X轴"));
    edit(pTable, 1, QStringLiteral("2"));
    EXPECT_EQ(trace.count(kInvalid), 2);
    edit(pTable, 1, QStringLiteral("9"));  // Y's ID now
    EXPECT_EQ(trace.count(kInvalid), 3);
    EXPECT_EQ(servos[X].ID, 1);

    // Another head type's ID, or an ID of a stepper, is free.
    edit(pTable, 1, QStringLiteral("6"));  // Minus holds (6, 4)
    EXPECT_EQ(trace.count(kInvalid), 4);
    servos[Minus].HeadType = 8;
    edit(pTable, 1, QStringLiteral("6"));
    EXPECT_EQ(trace.count(kInvalid), 4);
    EXPECT_EQ(servos[X].ID, 6);
    edit(pTable, 1, QStringLiteral("1"));  // its own stored row again
    EXPECT_EQ(servos[X].ID, 1);
    EXPECT_EQ(trace.count(kInvalid), 4);
}

// The next command of a running axis would go to another physical axis.
TEST_F(ParamServoPageTest, AddressEditsAreRefusedWhileServoOn) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(axes[X]->ServoOn(), 0);
    for (int nRow : {2, 3, 4}) edit(pTable, nRow, QStringLiteral("5"));
    EXPECT_EQ(trace.count(kInvalid), 3);
    EXPECT_EQ(servos[X].CardType, 0);
    EXPECT_EQ(servos[X].CardIndex, 0);
    EXPECT_EQ(servos[X].AxisIndexInCard, 1);
    EXPECT_EQ(cell(pTable, 4, 1), QStringLiteral("1"));
    // Name and ID do not address the hardware.
    edit(pTable, 0, QStringLiteral("X1"));
    edit(pTable, 1, QStringLiteral("11"));
    EXPECT_EQ(trace.count(kInvalid), 3);
    EXPECT_EQ(servos[X].Name, "X1");
    EXPECT_EQ(servos[X].ID, 11);

    ASSERT_EQ(axes[X]->ServoOff(), 0);
    edit(pTable, 3, QStringLiteral("5"));
    EXPECT_EQ(servos[X].CardIndex, 5);
    EXPECT_EQ(trace.count(kInvalid), 3);
}

TEST_F(ParamServoPageTest, SaveWritesTheRowTheAxisWasLoadedFrom) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    const std::string strRows = servoRowCount();
    const std::string strY = storedRow(2, 4);

    // Nothing changed: the same values again.
    save();
    EXPECT_EQ(storedRow(1, 4), "X轴|0|49.5");
    EXPECT_EQ(trace.count(QStringLiteral("change  1 \"X轴\"")), 1);

    // After an edit of the ID the save still writes the loaded row, which then has the new ID.
    edit(pTable, 0, QStringLiteral("Bob's X"));
    edit(pTable, 1, QStringLiteral("42"));
    edit(pTable, 3, QStringLiteral("3"));
    servos[X].Kp = 12.25;  // the record's value, whatever the cell shows
    save();
    EXPECT_EQ(storedRow(1, 4), "");
    EXPECT_EQ(storedRow(42, 4), "Bob's X|3|12.25");
    EXPECT_EQ(cell(pTable, 83, 1), QStringLiteral("49.5"));

    // A second save goes to the row saved last.
    edit(pTable, 0, QStringLiteral("X2"));
    save();
    EXPECT_EQ(storedRow(42, 4), "X2|3|12.25");
    EXPECT_EQ(servoRowCount(), strRows);
    EXPECT_EQ(storedRow(2, 4), strY);
    EXPECT_EQ(trace.count(kSaveFailed), 0);
}

TEST_F(ParamServoPageTest, LoadingLeavesANameThatIsNotUtf8AsItIs) {
    servos[X].Name = std::string("X\xff\xfe", 3);
    openWindow();
    click(tree()->topLevelItem(2)->child(0));
    ASSERT_EQ(shownPages().size(), 1);
    auto* pTable = shownPages().first()->findChild<QTableWidget*>(QStringLiteral("tableWidgetAxisPara"));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(servos[X].Name, std::string("X\xff\xfe", 3));
    EXPECT_FALSE(cell(pTable, 0, 1).isEmpty());
}

// A failing save is traced; the window goes on working and a later save writes the loaded row.
TEST_F(ParamServoPageTest, FailingSaveIsTracedAndTheWindowGoesOn) {
    QTableWidget* pTable = openX();
    ASSERT_NE(pTable, nullptr);
    edit(pTable, 1, QStringLiteral("42"));

    // Read-only database file. Tests run as root, whom file modes do not stop, so the file is
    // opened read-only by URI (SQLite as Debian builds it takes URI file names).
    CAxisConfigurationDB& db = CAxisConfigurationDB::GetInstance();
    db.Close();
    ASSERT_TRUE(db.Open(std::string("file:") + cfgtest::kAxisDb + "?mode=ro"));
    save();
    EXPECT_EQ(trace.count(QStringLiteral("change  42 \"X轴\"")), 1);
    EXPECT_EQ(trace.count(kSaveFailed), 1);
    EXPECT_EQ(storedRow(1, 4), "X轴|0|49.5");

    // Closed database.
    db.Close();
    save();
    EXPECT_EQ(trace.count(kSaveFailed), 2);

    // The window still works: another page, another edit.
    QTableWidget* pY = showAxis(QStringLiteral("Y轴"));
    ASSERT_NE(pY, nullptr);
    edit(pY, 0, QStringLiteral("Y轴 右"));
    EXPECT_EQ(servos[Y].Name, "Y轴 右");

    // The key stayed with the loaded row.
    ASSERT_TRUE(db.Open(cfgtest::kAxisDb));
    showAxis(QStringLiteral("X轴"));
    save();
    EXPECT_EQ(trace.count(kSaveFailed), 2);
    EXPECT_EQ(storedRow(1, 4), "");
    EXPECT_EQ(storedRow(42, 4), "X轴|0|49.5");
}

// A page of a record that is not a servo record shows and changes nothing.
TEST_F(ParamServoPageTest, PageOfAnotherRecordKindStaysEmpty) {
    ServoAxisParamPage page(axes[Forcer].get());
    page.loadParams();
    auto* pTable = page.findChild<QTableWidget*>(QStringLiteral("tableWidgetAxisPara"));
    ASSERT_NE(pTable, nullptr);
    for (int nRow = 0; nRow < 111; ++nRow) EXPECT_TRUE(cell(pTable, nRow, 1).isEmpty()) << nRow;
    EXPECT_FALSE(page.setParam(QStringLiteral("Name"), QStringLiteral("Z")));
    // Both changes are refused, with no record to restore the cell from.
    pTable->setItem(1, 1, new QTableWidgetItem(QStringLiteral("5")));
    pTable->item(1, 1)->setText(QStringLiteral("6"));
    EXPECT_EQ(trace.count(kInvalid), 2);
    EXPECT_EQ(forcers[0].ID, 1);
    EXPECT_EQ(forcers[0].Name, "压力头");
    EXPECT_FALSE(page.saveParams());
}

}  // namespace
}  // namespace paramtest

namespace paramtest {
namespace {

// The page on a servo axis of the simulated GTS card, which Init leaves with its drive on.
class GtsServoParamPageTest : public gtstest::GtsAxisTest {
protected:
    void SetUp() override {
        GtsAxisTest::SetUp();
        page = std::make_unique<ServoAxisParamPage>(&axis);
        page->loadParams();
        table = page->findChild<QTableWidget*>(QStringLiteral("tableWidgetAxisPara"));
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override { page.reset(); }

    QString valueCell(int nRow) const {
        const QTableWidgetItem* pItem = table->item(nRow, 1);
        return pItem ? pItem->text() : QString();
    }
    void edit(int nRow, const QString& strText) { table->item(nRow, 1)->setText(strText); }

    orvtest::TraceCapture trace;
    std::unique_ptr<ServoAxisParamPage> page;
    QTableWidget* table = nullptr;
};

// A new card type, card or axis number would send the next command of a running drive to
// another physical axis.
TEST_F(GtsServoParamPageTest, AddressEditsAreRefusedWhileTheDriveIsOn) {
    ASSERT_TRUE(axis.IsServoOn());
    ASSERT_TRUE(State().servoOn);
    for (int nRow : {2, 3, 4}) edit(nRow, QStringLiteral("1"));
    EXPECT_EQ(trace.count(kInvalid), 3);
    EXPECT_EQ(record.CardType, 0);
    EXPECT_EQ(record.CardIndex, 0);
    EXPECT_EQ(record.AxisIndexInCard, 2);
    EXPECT_EQ(valueCell(4), QStringLiteral("2"));

    ASSERT_EQ(axis.ServoOff(), 0);
    EXPECT_FALSE(State().servoOn);
    edit(4, QStringLiteral("1"));
    EXPECT_EQ(record.AxisIndexInCard, 1);
    EXPECT_EQ(trace.count(kInvalid), 3);
}

}  // namespace
}  // namespace paramtest
